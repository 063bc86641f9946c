// Opens the editor's bench window with a few answers written, for a look at
// the drawing: `tesmal_editor_demo [seconds]`.
#include "base/appsetup.h"
#include "base/qtdialogs.h"
#include "editor/editortestwindow.h"

#include <QApplication>
#include <QTimer>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString title = u"Tesmal"_s;
    QtDialogs dialogs(title);
    // Left, top, width and height in twips: a short field, a wide one, and a taller one for the
    // fraction below.
    const QList<QRect> fields{QRect(1920, 420, 1035, 555), QRect(1980, 1400, 4215, 555),
                              QRect(600, 2400, 3555, 855)};
    EditorTestWindow window(dialogs, fields, QStringLiteral(TESMAL_STAGE_DIR), EditorVariant::Peskar);
    window.setWindowTitle(title);
    window.show();
    // The window is shown first, so pageVisible(3) is already true when openPage lays out the
    // fields.
    window.openPage();

    AnswerEditor &ed = window.editor();
    // Writes each symbol as a key button does: set PendingSymbol, then insert it.
    auto write = [&](const QStringList &symbols) {
        for (const QString &s : symbols) {
            ed.PendingSymbol = s;
            ed.InsertSymbol();
        }
    };
    ed.SelectAnswerField(0);
    write({u"5"_s, u"4"_s, u"0"_s});
    ed.SelectAnswerField(1);
    write({u"∠"_s, u"A"_s, u"+"_s, u"∠"_s, u"B"_s, u"×"_s, u"2"_s, u"÷"_s, u"x"_s});
    ed.SelectAnswerField(2);
    write({u"2"_s, u"x"_s});
    // Exponent on for the 3 and off again before the plus, giving 2x raised to 3.
    ed.ToggleExponent();
    write({u"3"_s});
    ed.ToggleExponent();
    write({u"+"_s});
    // The denominator √3 is written before the numerator 1, and the normal row then resumes.
    ed.SetDenominatorPlace();
    write({u"√"_s, u"3"_s});
    ed.SetNumeratorPlace();
    write({u"1"_s});
    ed.SetNormalPlace();
    write({u"−"_s, u"a"_s, u"|"_s, u"b"_s});

    // A missing or non-numeric argument gives 0, and the window stays open until it is closed; an
    // argument of 5 quits after 5000 ms.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
