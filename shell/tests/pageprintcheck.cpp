// Prints a problem page through the main window's page print on the
// system's default printer, or checks a picture of what came out.
//
//   pageprintcheck print <job title>   answers written with the key buttons, then pri1
//   pageprintcheck verify <png>        the written answers are on the page
#include "base/appsetup.h"
#include "base/dialogs.h"
#include "editor/buttonpanel.h"
#include "editor/editortestwindow.h"
#include "shell/mdiform1.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRect>
#include <QTimer>

#include <cstdio>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Any message means the print did not go to the printer.
class ReportingDialogs final : public Dialogs
{
public:
    DialogAnswer ask(const QString &text, DialogButtons, DialogIcon, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++shown;
        return DialogAnswer::No;
    }
    int shown = 0;
};

// Blue is the colour of the answers' operators; nothing else on the page is.
int bluePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 160 && c.red() < 110 && c.green() < 110;
        }
    return n;
}

int print(const QString &title)
{
    ReportingDialogs dialogs;
    MDIForm1 window(Program::Peskar);
    window.setDialogs(&dialogs);
    window.show();

    auto *page = new EditorTestWindow(dialogs, {QRect(600, 600, 6000, 555), QRect(600, 1500, 6000, 555)}, QString());
    page->setObjectName(u"Form3"_s);
    QMdiSubWindow *sub = window.addChildWindow(page);
    sub->setWindowFlags(Qt::FramelessWindowHint);
    sub->resize(page->size());
    sub->show();
    ButtonEditorPanel panel(nullptr, QString());
    panel.setEditor(page->editor(), *page, page);
    window.setEditorPanel(&panel);
    page->openPage();
    page->caretTimer()->stop();

    // ∠x = 25゜ in the first field, (a + b) in the second, by the keys.
    for (const char *name : {"Command57", "Command16", "Command36", "Command27", "Command30", "Command63"})
        window.button(QString::fromLatin1(name))->click();
    page->editor().SelectAnswerField(1);
    for (const char *name : {"Command19", "Command7", "Command21", "Command8", "Command20"})
        window.button(QString::fromLatin1(name))->click();
    page->editor().BlinkEnabled = false;
    page->editor().EraseCaret(1);
    QApplication::processEvents();

    window.printer().setDocName(title);
    window.pri1_Click();
    return dialogs.shown == 0 ? 0 : 1;
}

int verify(const QString &png)
{
    const QImage image(png);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(png));
        return 1;
    }
    const int blue = bluePixels(image);
    std::printf("%d blue pixels in %dx%d\n", blue, image.width(), image.height());
    // ∠, =, ゜, (, +, ) at 100 dpi are well over this; an empty page has none.
    return blue > 150 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"print")
        return print(args[2]);
    if (args.size() == 3 && args[1] == u"verify")
        return verify(args[2]);
    std::fprintf(stderr, "usage: pageprintcheck print <title> | verify <png>\n");
    return 2;
}
