/*
 * Qt Test cases for the practice page, each on a fresh GuideRig that copies the course data into a
 * temporary folder. They drive the page with simulated clicks and key presses. Then they check
 * which labels show, what the editor holds, which messages ScriptedDialogs recorded, and the bytes
 * of the answer files under the user's kaitou folder. copyModel and writeSymbol write every model
 * answer with keys alone, showing that each problem's key can be entered from the keyboard and the
 * panels.
 */
#include "guide/tests/guiderig.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "base/formkit.h"
#include "shell/mainbuttons.h"

using namespace tesmal;
using namespace tesmal::guide;
using namespace Qt::Literals::StringLiterals;

namespace {

// Whether a key button of Nolva's panels writes `symbol`.
bool panelWrites(const QString &symbol)
{
    // Both the letter and the symbol panels are searched, and only keys whose action writes count.
    for (const QList<KeyButton> &keys : {letterKeys(Program::Nolva), symbolKeys(Program::Nolva)}) {
        for (const KeyButton &key : keys) {
            if (key.action == KeyAction::Write && key.symbol == symbol)
                return true;
        }
    }
    return false;
}

QRgb textColour(const QLabel *label)
{
    // The mask drops alpha, so a colour compares equal to 0xFF0000 whatever its opacity.
    return label->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
}

class TestForm4 final : public QObject
{
    Q_OBJECT

    // Writes one symbol as a learner can: typed when the keyboard writes it
    // as it is, else with the key button that writes it.
    static void writeSymbol(GuideRig &rig, AnswerCanvasWidget *canvas, const QString &symbol)
    {
        QVERIFY2(symbol.size() == 1, qPrintable(symbol));
        const char16_t ch = symbol.at(0).unicode();
        // Printable ASCII from 33 to 126 is typed, except capital letters, '*', '/' and '|', which
        // go through a panel key. So "a" is typed and "A" is not.
        const bool typed = ch > 32 && ch < 127 && !(ch >= u'A' && ch <= u'Z') && ch != u'*' && ch != u'/'
            && ch != u'|';
        if (typed) {
            QTest::keyClicks(canvas, symbol);
            return;
        }
        QVERIFY2(panelWrites(symbol), qPrintable(u"no key writes "_s + symbol));
        // This does what a panel key does: it sets the pending symbol, then inserts it.
        rig.editor.PendingSymbol = symbol;
        rig.editor.InsertSymbol();
    }

    // Copies the model of the problem shown into the learner's field with
    // key presses alone: the place keys (Shift+arrows), F6 for exponents,
    // the symbols; then Enter.
    static void copyModel(GuideRig &rig)
    {
        AnswerCanvasWidget *canvas = rig.form.field(Form4::kLearnerField);
        // The click makes the learner's field current, so the key presses land there.
        QTest::mouseClick(canvas, Qt::LeftButton);
        for (const KeyCell &cell : rig.form.data().model(rig.form.PracticeProblem)) {
            CellPlace want = CellPlace::Futuu;
            QVERIFY(placeFromText(cell.Place, want));
            const auto &field = rig.editor.field(Form4::kLearnerField);
            // The slot at CellCount is where the next symbol goes; its place is compared with the
            // model cell's.
            const auto &slot = field.Cells[field.CellCount];
            if (slot.Place != want) {
                // Shift+Down moves to the denominator, Shift+Up to the numerator, and Shift+Left
                // back to the normal place.
                const Qt::Key key = want == CellPlace::Bunbo ? Qt::Key_Down
                    : want == CellPlace::Bunsi                ? Qt::Key_Up
                                                              : Qt::Key_Left;
                QTest::keyClick(canvas, key, Qt::ShiftModifier);
            }
            // F6 is pressed only when the exponent state differs, since each press switches it.
            if (field.Cells[field.CellCount].IsExponent != cell.IsExponent)
                QTest::keyClick(canvas, Qt::Key_F6);
            writeSymbol(rig, canvas, cell.Text);
            // A failed check inside writeSymbol leaves only that helper, so the loop stops here.
            if (QTest::currentTestFailed())
                return;
        }
        QTest::keyClick(canvas, Qt::Key_Return);
    }

private Q_SLOTS:
    void everyModelCopiedByKeysIsRight_data()
    {
        QTest::addColumn<int>("problem");
        // Rows are named from 1: "problem 1" carries 0.
        for (int p = 0; p < kPracticeCount; ++p)
            QTest::addRow("problem %d", p + 1) << p;
    }

    void everyModelCopiedByKeysIsRight()
    {
        QFETCH(int, problem);
        GuideRig rig;
        rig.open();
        // No dialog means the course data loaded.
        QVERIFY(rig.dialogs.shown().isEmpty());
        rig.form.PracticeProblem = problem;
        rig.form.ShowModelAnswer();

        // The model is drawn whole inside the left field.
        const auto model = rig.editor.writtenCells(Form4::kModelField);
        QVERIFY(!model.empty());
        QCOMPARE(model.size(), std::size_t(rig.form.data().model(problem).size()));
        const int width = rig.form.field(Form4::kModelField)->scale().ScaleWidth;
        // Every cell must lie between 0 and the field's ScaleWidth.
        for (const auto &cell : model)
            QVERIFY2(cell.X >= 0 && cell.X + cell.Width <= width, qPrintable(cell.Text));

        copyModel(rig);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(rig.form.label("Label17")->isVisible());
        QVERIFY(!rig.form.label("Label18")->isVisible());
        // The copy is stored in the key's own format: byte for byte its file.
        const int keys = rig.form.data().Records[problem].KeyCount;
        // The stored answer must equal the first key file, whose name follows the problem's
        // KeyCount.
        QCOMPARE(fileBytes(rig.answer(u"YK00_4_%1.dat"_s.arg(problem))),
                 fileBytes(rig.data(PracticeData::keyFileName(problem, 1, keys))));
        QVERIFY(rig.dialogs.shown().isEmpty());
    }

    void keyboardColonIsAcceptedForTheRatio()
    {
        GuideRig rig;
        rig.open();
        // Problem 18 is the nineteenth, whose second key is DA00_4_19_2.dat. A colon typed on the
        // keyboard must grade as right.
        rig.form.PracticeProblem = 18;
        rig.form.ShowModelAnswer();
        AnswerCanvasWidget *canvas = rig.form.field(Form4::kLearnerField);
        QTest::keyClicks(canvas, u"A:B=2:3"_s);
        QTest::keyClick(canvas, Qt::Key_Return);
        QVERIFY(rig.form.label("Label17")->isVisible());
    }

    void writeGradesTheLearnerFieldAfterAClickOnTheModel()
    {
        GuideRig rig;
        rig.open();
        QTest::keyClicks(rig.form.field(0), u"52"_s);
        // Clicking the model makes the model field current.
        QTest::mouseClick(rig.form.field(Form4::kModelField), Qt::LeftButton);
        QCOMPARE(rig.editor.currentField(), Form4::kModelField);
        // writeCommand still grades the learner's field and makes it current again.
        rig.host.writeCommand();
        QCOMPARE(rig.editor.currentField(), Form4::kLearnerField);
        QVERIFY(rig.form.label("Label18")->isVisible());
        QVERIFY(!rig.form.label("Label17")->isVisible());
        // Each cell is stored as one CRLF line holding its text, its place and its exponent flag.
        QCOMPARE(fileBytes(rig.answer(u"YK00_4_0.dat"_s)), QByteArray("5,futuu,False\r\n2,futuu,False\r\n"));

        // A second commit of the same problem replaces its file.
        QTest::keyClick(rig.form.field(0), Qt::Key_Backspace);
        QTest::keyClick(rig.form.field(0), Qt::Key_Backspace);
        QTest::keyClicks(rig.form.field(0), u"25"_s);
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QVERIFY(rig.form.label("Label17")->isVisible());
        QCOMPARE(fileBytes(rig.answer(u"YK00_4_0.dat"_s)), QByteArray("2,futuu,False\r\n5,futuu,False\r\n"));
    }

    void nextProblemCyclesAfterTwenty()
    {
        GuideRig rig;
        rig.open();
        QLabel *next = rig.form.label("Label20");
        QVERIFY(!next->isVisible());
        QVERIFY(!rig.form.label("Label21")->isVisible());
        // An empty commit is marked wrong and reveals the labels for the next problem.
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QVERIFY(next->isVisible());
        QVERIFY(rig.form.label("Label21")->isVisible());
        QVERIFY(rig.form.label("Label18")->isVisible());

        QTest::keyClicks(rig.form.field(0), u"7"_s);
        // The 7 typed just before is dropped when the page moves on.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(rig.form.label("Label4")->text(), u"第 2 問"_s);
        QCOMPARE(rig.editor.field(0).CellCount, 0);
        QVERIFY(!rig.form.label("Label18")->isVisible());
        QCOMPARE(rig.editor.field(1).Cells[0].Text, u"a"_s);
        // Eighteen clicks reach problem 20; the next one wraps to index 0.
        for (int i = 2; i < kPracticeCount; ++i)
            QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(rig.form.label("Label4")->text(), u"第 20 問"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(rig.form.PracticeProblem, 0);
        QCOMPARE(rig.form.label("Label4")->text(), u"第 1 問"_s);
        QCOMPARE(rig.editor.field(1).Cells[0].Text, u"2"_s);
        QVERIFY(next->isVisible());
    }

    void reopeningStartsAgain()
    {
        GuideRig rig;
        rig.open();
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QTest::mouseClick(rig.form.label("Label20"), Qt::LeftButton);
        QTest::keyClicks(rig.form.field(0), u"ab"_s);
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QVERIFY(rig.form.label("Label17")->isVisible());
        QTest::keyClicks(rig.form.field(0), u"c"_s);

        // Pressing the page's button again resets the problem, the labels, the learner's field and
        // the focus.
        rig.form.Command4_Click();
        QCOMPARE(rig.form.PracticeProblem, 0);
        QCOMPARE(rig.form.label("Label4")->text(), u"第１問"_s);
        for (const char *hidden : {"Label17", "Label18", "Label20", "Label21"})
            QVERIFY2(!rig.form.label(hidden)->isVisible(), hidden);
        QCOMPARE(rig.editor.field(0).CellCount, 0);
        // The model field now holds problem 1's two cells.
        QCOMPARE(rig.editor.field(1).CellCount, 2);
        QCOMPARE(rig.editor.currentField(), 0);
        QVERIFY(rig.form.field(0)->isVisible());
    }

    void missingDataIsReported_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("atLoad");
        QTest::addColumn<int>("modelCells");
        // A missing record is reported at load as well, and nothing is loaded, so the model is
        // empty.
        QTest::addRow("record") << u"DK00_4.dat"_s << QString::fromUtf16(kPracticeRecordMissingText) << true << 0;
        // Keys are read problem by problem: what came before stays.
        QTest::addRow("key of problem 5") << u"DA00_4_5.dat"_s << QString::fromUtf16(kPracticeKeyMissingText)
                                          << false << 2;
        // This row removes the second alternative of problem 19.
        QTest::addRow("alternative of the ratio")
            << u"DA00_4_19_2.dat"_s << QString::fromUtf16(kPracticeKeyMissingText) << false << 2;
    }

    void missingDataIsReported()
    {
        QFETCH(QString, removed);
        QFETCH(QString, message);
        QFETCH(bool, atLoad);
        QFETCH(int, modelCells);
        GuideRig rig;
        // The file is removed before Form_Load so that loading meets the gap.
        QVERIFY(QFile::remove(rig.data(removed)));
        rig.form.Form_Load();
        QCOMPARE(rig.dialogs.texts(), atLoad ? QStringList{message} : QStringList{});
        QVERIFY(!rig.form.isVisible());
        // Clearing the dialogs leaves only what Command4_Click reports.
        rig.dialogs.clear();
        rig.form.Command4_Click();
        QCOMPARE(rig.dialogs.texts(), QStringList{message});
        // The teacher's log names the kind of file that is missing.
        QCOMPARE(rig.dialogs.failures().size(), 1);
        // left(7) keeps the kind of file: "DA00_4_" from "DA00_4_5.dat".
        QVERIFY2(rig.dialogs.failures().first().file.startsWith(removed.left(7)),
                 qPrintable(rig.dialogs.failures().first().file));
        // Problem 1's key was read before the gap, so its two model cells show; with no record
        // there are none.
        QCOMPARE(rig.editor.field(1).CellCount, modelCells);
        // The page stays usable; nothing can be right without a key.
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QVERIFY(rig.form.label("Label18")->isVisible());
    }

    void aCopyThatCannotBeStoredIsReported()
    {
        GuideRig rig;
        // Something that is no folder stands where the answers go.
        QFile blocker(rig.state.UserDataRoot + u"/kaitou"_s);
        // A plain file named kaitou keeps the answer folder from being made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.open();
        QTest::keyClicks(rig.form.field(0), u"25"_s);
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        // Grading still happens even though storing the copy fails.
        QVERIFY(rig.form.label("Label17")->isVisible());
        QCOMPARE(rig.dialogs.texts(), QStringList{QString::fromUtf16(kPracticeNotSavedText)});
        // As the message says, the copy is still in the box for another try.
        QCOMPARE(rig.editor.writtenCells(Form4::kLearnerField).size(), std::size_t(2));
        QCOMPARE(rig.dialogs.failures().size(), 1);
        QVERIFY2(rig.dialogs.failures().first().file.startsWith(rig.state.UserDataRoot + u"/kaitou/YK00_4_"_s),
                 qPrintable(rig.dialogs.failures().first().file));
    }

    void theAnswerFolderIsMadeWhenMissing()
    {
        GuideRig rig;
        rig.open();
        QTest::keyClicks(rig.form.field(0), u"25"_s);
        QTest::keyClick(rig.form.field(0), Qt::Key_Return);
        QVERIFY(rig.dialogs.shown().isEmpty());
        // The rig makes no kaitou folder, so the commit must create it.
        QVERIFY(QFileInfo(rig.answer(u"YK00_4_0.dat"_s)).isFile());
    }

    void aHoleIsFilledBeforeWriting()
    {
        GuideRig rig;
        rig.open();
        rig.form.PracticeProblem = 10; // 2/3
        rig.form.ShowModelAnswer();
        AnswerCanvasWidget *canvas = rig.form.field(0);
        QTest::keyClicks(canvas, u"1"_s);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"3"_s);
        QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"2"_s);
        QTest::keyClick(canvas, Qt::Key_Left);
        // Left then Backspace delete a cell inside the fraction, leaving the hole that HolePending
        // marks.
        QTest::keyClick(canvas, Qt::Key_Backspace);
        QVERIFY(rig.editor.HolePending);
        QTest::keyClick(canvas, Qt::Key_Return);
        // The commit is refused with the fill-first message; nothing is stored and no mark is
        // shown, but Label20 appears.
        QCOMPARE(rig.dialogs.texts(), QStringList{QString::fromUtf16(kHoleFillFirstText)});
        QVERIFY(!QFileInfo::exists(rig.answer(u"YK00_4_10.dat"_s)));
        QVERIFY(!rig.form.label("Label17")->isVisible());
        QVERIFY(!rig.form.label("Label18")->isVisible());
        QVERIFY(rig.form.label("Label20")->isVisible());
    }

    // A long copy scrolls in the learner's field, which shows where the caret
    // is; a normal symbol written inside a numerator is laid out after the
    // fraction it closes, not back over the start.
    void longCopyScrollsAndFractionsStayApart()
    {
        GuideRig rig;
        rig.open();
        AnswerCanvasWidget *canvas = rig.form.field(Form4::kLearnerField);
        QTest::keyClicks(canvas, u"1"_s);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"2"_s);
        QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"34"_s);
        QTest::keyClick(canvas, Qt::Key_Left);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"+"_s);
        const auto cells = rig.editor.writtenCells(Form4::kLearnerField);
        QCOMPARE(int(cells.size()), 5);
        // The first cell starts at X 22 in this field.
        QCOMPARE(int(cells[0].X), 22);
        QCOMPARE(cells[3].Text, u"+"_s);
        QCOMPARE(cells[4].Place, CellPlace::Bunsi);
        // The numerator cell is laid out right after the '+', not back over the fraction's start.
        QCOMPARE(int(cells[4].X), cells[3].X + cells[3].Width);
        QVERIFY(!canvas->view().hiddenLeft && !canvas->view().hiddenRight);

        // Right and Shift+Right go to the end in the normal place; twenty letters then run past
        // the field's width.
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(canvas, u"abcdefghijklmnopqrst"_s);
        const int scaleWidth = canvas->scale().ScaleWidth;
        const auto stop = rig.editor.stop(rig.editor.Cursor[Form4::kLearnerField]);
        QVERIFY(canvas->view().hiddenLeft && !canvas->view().hiddenRight);
        // The view has scrolled so the caret lies in the right half of the visible width.
        QVERIFY(stop.X - canvas->view().scrollX > scaleWidth / 2);
        QVERIFY(stop.X - canvas->view().scrollX <= scaleWidth);
        QVERIFY(rig.dialogs.shown().isEmpty());
    }

    void nextProblemBlinksRedFirst()
    {
        GuideRig rig;
        rig.form.Form_Load();
        // Form_Load starts Timer1 with a one-second interval.
        QVERIFY(rig.form.timer1()->isActive());
        QCOMPARE(rig.form.timer1()->interval(), 1000);
        QLabel *next = rig.form.label("Label20");
        // An unrelated starting colour shows that the first tick turns the label red whatever it
        // was.
        setTextColour(next, 0x123456);
        rig.form.Timer1_Timer();
        QCOMPARE(textColour(next), QRgb(0xFF0000));
        rig.form.Timer1_Timer();
        QCOMPARE(textColour(next), QRgb(0x000000));
        rig.form.Timer1_Timer();
        QCOMPARE(textColour(next), QRgb(0xFF0000));
    }
};

} // namespace

// QTEST_MAIN provides main with an application object, and the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
