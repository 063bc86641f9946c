#include "base/appsetup.h"
#include "base/scripteddialogs.h"
#include "editor/buttonpanel.h"
#include "problems/form3.h"
#include "shell/storage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Room around a label in which ink that spills out of it shows.
constexpr int kSpill = 24;

bool inked(const QImage &image, int x, int y)
{
    return image.valid(x, y) && qAlpha(image.pixel(x, y)) > 0;
}

// The bounding box of everything drawn on `image`, moved by `offset`.
QRect inkBox(const QImage &image, QPoint offset = {})
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box.translated(offset);
}

// Where the label's text puts ink on the page, clipped by nothing: a
// twin of the label with the same text area and room around it.
QImage labelInk(const QLabel *label, QSize page)
{
    QLabel twin(label->text());
    twin.setFont(label->font());
    twin.setAlignment(label->alignment());
    twin.setWordWrap(label->wordWrap());
    twin.setIndent(label->indent());
    twin.setMargin(label->margin());
    const QRect text = label->contentsRect();
    twin.setContentsMargins(text.left() + kSpill, text.top() + kSpill, label->width() - text.right() - 1 + kSpill,
                            label->height() - text.bottom() - 1 + kSpill);
    twin.setFixedSize(label->size() + QSize(2 * kSpill, 2 * kSpill));
    QImage image(page, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    twin.render(&image, label->pos() - QPoint(kSpill, kSpill), {}, QWidget::DrawChildren);
    return image;
}

// The lines of a wrapped label as the label breaks them.
QStringList wrappedLines(const QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = label->contentsRect().width() - 2 * label->margin();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << label->text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// What a widget draws, on a transparent page-sized image.
QImage drawnOnPage(QWidget *widget, QSize page)
{
    QImage image(page, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, widget->pos(), {}, QWidget::DrawChildren);
    return image;
}

bool anyInk(const QImage &image, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (inked(image, x, y))
                return true;
    return false;
}

// Text on text, pixel by pixel: one label's words may sit in another's box.
bool anyInkOnBoth(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (inked(a, x, y) && inked(b, x, y))
                return true;
    return false;
}

// The frame's border surrounds `box`: every row of the box meets the border
// on both sides of it, and every column above and below it.
bool surrounds(const QImage &frame, const QRect &box)
{
    const auto meets = [&](int x, int y, int dx, int dy) {
        for (; frame.valid(x, y); x += dx, y += dy)
            if (inked(frame, x, y))
                return true;
        return false;
    };
    for (int y = box.top(); y <= box.bottom(); ++y)
        if (!meets(box.left() - 1, y, -1, 0) || !meets(box.right() + 1, y, 1, 0))
            return false;
    for (int x = box.left(); x <= box.right(); ++x)
        if (!meets(x, box.top() - 1, 0, -1) || !meets(x, box.bottom() + 1, 0, 1))
            return false;
    return true;
}

QString show(const QRect &r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestForm3Layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerJapaneseFaces(); }
    void textStaysClear();
};

// Rendered as the learner sees it: every label's ink inside the label, no
// mark, frame, field, figure or other label on any label's text, and each
// question's text inside its frame.
void TestForm3Layout::textStaysClear()
{
    QTemporaryDir dir;
    StorageState state;
    state.ProgramFolder = dir.filePath(u"prog"_s);
    state.UserDataRoot = dir.filePath(u"user"_s);
    QDir().mkpath(state.UserDataRoot);
    const QString data = QStringLiteral(TESMAL_SOURCE_DIR "/content/data");
    QDir().mkpath(state.ProgramFolder + u"/data"_s);
    for (const QString &name : QDir(data).entryList(QDir::Files))
        QVERIFY(QFile::copy(data + u'/' + name, state.ProgramFolder + u"/data/"_s + name));
    StorageServices services;
    ScriptedDialogs dialogs;
    services.dialogs = &dialogs;
    Storage storage{state, services};
    ButtonEditorPanel panel{nullptr, QString()};
    Form3 form(storage, dialogs, panel, u"Peskar"_s);
    form.show();
    form.Form_Load();
    form.Command3_Click();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dialogs.shown().isEmpty());
    const QSize page = form.size();

    QStringList faults;
    QList<QLabel *> texts;
    QList<QLabel *> marks;
    for (int i = 0; i < 3; ++i)
        marks << form.mark(i);
    for (QLabel *label : form.findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!marks.contains(label) && !label->text().isEmpty())
            texts << label;
    }
    QVERIFY(texts.size() >= 14);

    QHash<QLabel *, QImage> inkImage;
    QHash<QLabel *, QRect> ink;
    for (QLabel *label : texts + marks) {
        inkImage[label] = labelInk(label, page);
        ink[label] = inkBox(inkImage[label]);
        if (!label->geometry().contains(ink[label]))
            faults << label->objectName() + u": ink "_s + show(ink[label]) + u" outside "_s + show(label->geometry());
    }

    // What must stay off the text: marks and frames as they show, the answer
    // fields and the figures; and the other labels' ink.
    QList<std::pair<QString, QImage>> others;
    for (QLabel *mark : marks) {
        QImage image(page, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(ink[mark], Qt::red);
        others.push_back({mark->objectName(), image});
    }
    QList<QImage> frameImages;
    for (int i = 0; i < 3; ++i) {
        QuestionFrame *frame = form.questionFrame(i);
        frame->setBorderVisible(true);
        frameImages << drawnOnPage(frame, page);
        frame->setBorderVisible(false);
        others.push_back({frame->objectName(), frameImages.last()});
    }
    for (const char16_t *name : {u"Picture1_0", u"Picture1_1", u"Picture1_2", u"Image2", u"Image3"}) {
        QWidget *widget = form.findChild<QWidget *>(QString::fromUtf16(name));
        QVERIFY(widget);
        QImage image(page, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(widget->geometry(), Qt::black);
        others.push_back({widget->objectName(), image});
    }
    for (QLabel *label : texts) {
        // A pixel of air around the text: touching counts as overlapping.
        const QRect text = ink[label].adjusted(-1, -1, 1, 1);
        for (const auto &[name, image] : others)
            if (anyInk(image, text))
                faults << name + u" on the text of "_s + label->objectName() + u' ' + show(ink[label]);
        for (QLabel *other : texts)
            if (label->objectName() < other->objectName() && anyInkOnBoth(inkImage[label], inkImage[other]))
                faults << label->objectName() + u" and "_s + other->objectName() + u" overlap"_s;
        if (label->wordWrap()) {
            const QStringList lines = wrappedLines(label);
            for (const QString &line : lines)
                if (line.trimmed().endsWith(u'∠'))
                    faults << label->objectName() + u" parts ∠ from its letter: "_s + lines.join(u'|');
        }
    }

    const QList<QStringList> questions = {{u"Label3"_s, u"Label4"_s, u"Label5"_s, u"Label6"_s},
                                          {u"Label10"_s, u"Label11"_s},
                                          {u"Label13"_s}};
    for (int i = 0; i < 3; ++i) {
        for (const QString &name : questions[i]) {
            QLabel *label = form.findChild<QLabel *>(name);
            QVERIFY(label);
            if (!surrounds(frameImages[i], ink[label].adjusted(-1, -1, 1, 1)))
                faults << u"Shape1_%1 does not enclose "_s.arg(i) + name + u' ' + show(ink[label]);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

QTEST_MAIN(TestForm3Layout)
#include "tst_form3layout.moc"
