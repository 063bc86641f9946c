/*
 * Drives the answer editor end to end through EditorRig. Scripts of symbols and place commands go
 * in. The tests then read back the cells' texts, places and positions, the caret stop, the dialogs
 * shown, and the lines and texts recorded on each canvas. Each data-driven slot pairs with a _data
 * slot whose rows QTest runs one at a time. Most tests use kWideCanvas, whose first normal cell is
 * 26 by 50 at (20, -24). Expected positions there step by 26, while exponent cells are 16 wide and
 * sit 5 above their row.
 */
#include "editorrig.h"

#include "editor/spokenanswer.h"

#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

// Lets DialogIcon serve as a QTest column type fetched with QFETCH.
Q_DECLARE_METATYPE(tesmal::DialogIcon)

namespace {

// Joins the cell texts in storage order, ignoring place and exponent, for checks that care only
// about what was written.
QString answerText(const AnswerField &f)
{
    QString text;
    for (int k = 0; k < f.CellCount; ++k)
        text += f.Cells[k].Text;
    return text;
}

// Renders each cell as text:place, '^' for an exponent, then @x,y, joined by spaces, so a whole
// layout compares in one QCOMPARE and a mismatch prints readably.
QString cellsText(const AnswerField &f)
{
    QStringList parts;
    for (int k = 0; k < f.CellCount; ++k) {
        const AnswerCell &c = f.Cells[k];
        parts << u"%1:%2%3@%4,%5"_s.arg(c.Text, placeText(c.Place), c.IsExponent ? u"^"_s : QString())
                     .arg(c.X)
                     .arg(c.Y);
    }
    return parts.join(u' ');
}

} // namespace

class TestAnswerEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initGeometry_data();
    void initGeometry();
    void initLeavesEveryFieldEmpty();
    void layoutSequences_data();
    void layoutSequences();
    void refusals_data();
    void refusals();
    void holeMadeRefusedAndRefilled();
    void holeBelongsToItsField();
    void openingThePageEndsAPendingHole();
    void controlCharactersAreNoSymbols_data();
    void controlCharactersAreNoSymbols();
    void clearing();
    void fullAnswerRefusesMore();
    void seventeenthFractionStaysInTables();
    void nothingBeforeTheCaret();
    void insertInsideTakesRowFromCaret();
    void drawColours_data();
    void drawColours();
    void drawSpecialSymbols();
    void rootSignPoints();
    void fractionBar();
    void modeIndicatorsFollowCaret();
    void caretBlinks();
    void selectingAnotherFieldErasesTheCaret();
    void nolvaClearsWithoutAsking();
    void longAnswerKeepsTheCaretInView_data();
    void longAnswerKeepsTheCaretInView();
    void storedAnswerOfFiftySymbols();
    void spokenInReadingOrder_data();
    void spokenInReadingOrder();
};

// Each row gives a canvas size in twips, the expected user scale, the first cell's base and
// whether fractions fit. 770 twips of height still allows fractions and 769 does not; the base
// then moves from -21 to -27.
void TestAnswerEditor::initGeometry_data()
{
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<int>("scaleWidth");
    QTest::addColumn<int>("scaleHeight");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<bool>("fractions");
    QTest::newRow("reference 3012x855") << QSize(3012, 855) << 320 << 140 << -70.0 << 20 << -24 << true;
    QTest::newRow("peskar field 0") << QSize(1035, 555) << 110 << 91 << -45.4386 << 13 << -19 << false;
    QTest::newRow("peskar field 1") << QSize(4215, 555) << 448 << 91 << -45.4386 << 24 << -19 << false;
    QTest::newRow("peskar field 2") << QSize(1215, 555) << 129 << 91 << -45.4386 << 14 << -19 << false;
    QTest::newRow("nolva 3555x855") << QSize(3555, 855) << 378 << 140 << -70.0 << 22 << -24 << true;
    QTest::newRow("770 high allows fractions") << QSize(3012, 770) << 320 << 126 << -63.0409 << 20 << -21 << true;
    QTest::newRow("769 high does not") << QSize(3012, 769) << 320 << 126 << -62.9591 << 20 << -27 << false;
}

void TestAnswerEditor::initGeometry()
{
    QFETCH(QSize, twips);
    QFETCH(int, scaleWidth);
    QFETCH(int, scaleHeight);
    QFETCH(double, top);
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(bool, fractions);
    // Both editor types are built under both variants, and every combination must derive the same
    // scale and base from the size.
    for (EditorVariant variant : {EditorVariant::Peskar, EditorVariant::Nolva}) {
        EditorRig<NolvaAnswerEditor> nolva({twips}, variant);
        EditorRig<AnswerEditor> peskar({twips}, variant);
        for (const CanvasScale &s : {peskar.host.scales[0], nolva.host.scales[0]}) {
            QCOMPARE(s.ScaleWidth, scaleWidth);
            QCOMPARE(s.ScaleHeight, scaleHeight);
            QVERIFY(qAbs(s.ScaleTop - top) < 1e-3);
        }
        QCOMPARE(peskar.editor.field(0).BaseX, baseX);
        QCOMPARE(peskar.editor.field(0).BaseY, baseY);
        QCOMPARE(peskar.editor.field(0).AllowsFractions, fractions);
        // The Nolva field's base goes through int() so that QCOMPARE compares two ints.
        QCOMPARE(int(nolva.editor.field(0).BaseX), baseX);
        QCOMPARE(int(nolva.editor.field(0).BaseY), baseY);
    }
}

void TestAnswerEditor::initLeavesEveryFieldEmpty()
{
    // Fields 0 and 2 get symbols before the reset, so the check also covers a field that is not
    // current.
    EditorRig rig({QSize(1035, 555), QSize(4215, 555), QSize(1215, 555)});
    rig.run({u"7"_s, u"8"_s});
    rig.editor.SelectAnswerField(2);
    rig.run({u"9"_s});
    // InitAnswerFields runs again with field 0 current.
    rig.editor.page().CurrentField = 0;
    rig.editor.InitAnswerFields();
    for (int i = 0; i < 3; ++i) {
        const AnswerField &f = rig.editor.field(i);
        QCOMPARE(f.CellCount, 0);
        QCOMPARE(rig.editor.Cursor[i], 0);
        QCOMPARE(f.Cells[0].Place, CellPlace::Futuu);
        QVERIFY(!f.Cells[0].IsExponent);
        // An empty field's only caret stop is at its base, with the normal height of 50.
        QCOMPARE(f.StopX[0], f.BaseX);
        QCOMPARE(f.StopY[0], f.BaseY);
        QCOMPARE(f.StopHeight[0], 50);
    }
    QVERIFY(rig.editor.CaretErased);
}

void TestAnswerEditor::layoutSequences_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QPoint>("caret");

    // Each row gives a script, the expected cellsText, the final cursor and the caret stop it maps
    // to. Here the fraction after '1' starts at 46 with both rows one cell wide. Its right end is
    // at 72, so the next normal symbol lands 8 beyond, at 80.
    QTest::newRow("fraction written denominator first")
        << QStringList{u"1"_s, u"分母"_s, u"2"_s, u"分子"_s, u"3"_s, u"普通"_s, u"4"_s}
        << u"1:futuu@20,-24 2:bunbo@46,12 3:bunsi@46,-57 4:futuu@80,-24"_s << 4 << QPoint(106, -24);
    // The numerator spans 20 to 72, 52 wide, so the one-cell denominator is centred at 20 + (52 -
    // 26) / 2 = 33.
    QTest::newRow("numerator longer than denominator")
        << QStringList{u"分母"_s, u"2"_s, u"分子"_s, u"3"_s, u"x"_s, u"普通"_s, u"+"_s}
        << u"2:bunbo@33,12 3:bunsi@20,-57 x:bunsi@46,-57 +:futuu@80,-24"_s << 4 << QPoint(106, -24);
    // Here the denominator spans 20 to 98, so the single numerator cell sits at its centre 59
    // minus 13, that is 46.
    QTest::newRow("denominator longer, numerator centred")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"3"_s, u"分子"_s, u"x"_s}
        << u"1:bunbo@20,12 2:bunbo@46,12 3:bunbo@72,12 x:bunsi@46,-57"_s << 4 << QPoint(72, -57);
    // The exponent '2' is 16 wide and 5 above the row at (46, -29), so the '+' after it stands at
    // 62.
    QTest::newRow("exponent")
        << QStringList{u"x"_s, u"指数"_s, u"2"_s, u"指数"_s, u"+"_s}
        << u"x:futuu@20,-24 2:futuu^@46,-29 +:futuu@62,-24"_s << 3 << QPoint(88, -24);
    // Exponents sit 5 above their row in a fraction too: 12 - 5 = 7.
    QTest::newRow("exponent in a denominator")
        << QStringList{u"分母"_s, u"a"_s, u"指数"_s, u"2"_s}
        << u"a:bunbo@20,12 2:bunbo^@46,7"_s << 2 << QPoint(62, 7);
    QTest::newRow("normal after a longer denominator")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"3"_s, u"分子"_s, u"x"_s, u"普通"_s, u"+"_s}
        << u"1:bunbo@20,12 2:bunbo@46,12 3:bunbo@72,12 x:bunsi@46,-57 +:futuu@106,-24"_s << 5 << QPoint(132, -24);
    // The place buttons put the caret where the next symbol will stand.
    QTest::newRow("numerator starts centred")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"3"_s, u"分子"_s}
        << u"1:bunbo@20,12 2:bunbo@46,12 3:bunbo@72,12"_s << 3 << QPoint(59, -57);
    // With nothing written yet, the caret shows at 98, the denominator's right end, not 8 beyond
    // it where a written symbol goes (106).
    QTest::newRow("normal place at the fraction's right end")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"3"_s, u"分子"_s, u"x"_s, u"普通"_s}
        << u"1:bunbo@20,12 2:bunbo@46,12 3:bunbo@72,12 x:bunsi@46,-57"_s << 4 << QPoint(98, -24);
    // Deleting 'x' empties the numerator, and choosing 分子 again puts the caret at 59, the centre
    // of the three-cell denominator.
    QTest::newRow("numerator inside, centred over its denominator")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"3"_s, u"分子"_s, u"x"_s, u"普通"_s, u"+"_s, u"←"_s,
                       u"消"_s, u"分子"_s}
        << u"1:bunbo@20,12 2:bunbo@46,12 3:bunbo@72,12 +:futuu@98,-24"_s << 3 << QPoint(59, -57);
    // Inside the answer the caret's row decides the place of a new symbol.
    QTest::newRow("inserted in the denominator row")
        << QStringList{u"分母"_s, u"1"_s, u"分子"_s, u"2"_s, u"←"_s, u"←"_s, u"3"_s}
        << u"1:bunbo@20,12 3:bunbo@46,12 2:bunsi@33,-57"_s << 2 << QPoint(72, 12);
    // 分母 inside an answer moves the caret onto the denominator row at once, so '3' becomes a
    // one-cell fraction before '2'.
    QTest::newRow("denominator place inside")
        << QStringList{u"1"_s, u"2"_s, u"←"_s, u"分母"_s, u"3"_s}
        << u"1:futuu@20,-24 3:bunbo@46,12 2:futuu@72,-24"_s << 2 << QPoint(72, 12);
    // A deletion that would leave an exponent without base, or a numerator
    // without denominator, leaves a hole; the caret stands on it.
    QTest::newRow("hole: base of an exponent")
        << QStringList{u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"消"_s}
        << u" :futuu@20,-24 2:futuu^@46,-29"_s << 1 << QPoint(20, -24);
    // Deleting the only denominator symbol leaves a blank cell in its place, so '4' stays a
    // numerator.
    QTest::newRow("hole: the only denominator symbol at the start")
        << QStringList{u"分母"_s, u"3"_s, u"分子"_s, u"4"_s, u"←"_s, u"消"_s}
        << u" :bunbo@20,12 4:bunsi@20,-57"_s << 1 << QPoint(20, 12);
    // The last denominator cell moves too when the numerator is longer.
    QTest::newRow("longer numerator centres the whole denominator")
        << QStringList{u"分母"_s, u"1"_s, u"2"_s, u"分子"_s, u"3"_s, u"4"_s, u"5"_s}
        << u"1:bunbo@33,12 2:bunbo@59,12 3:bunsi@20,-57 4:bunsi@46,-57 5:bunsi@72,-57"_s << 5 << QPoint(98, -57);
    // A normal symbol written inside a numerator closes the fraction there;
    // the rest of the numerator follows it instead of jumping back over the
    // start of the answer.
    QTest::newRow("normal symbol inside a numerator")
        << QStringList{u"1"_s, u"分母"_s, u"2"_s, u"分子"_s, u"3"_s, u"4"_s, u"←"_s, u"普通"_s, u"+"_s}
        << u"1:futuu@20,-24 2:bunbo@46,12 3:bunsi@46,-57 +:futuu@80,-24 4:bunsi@106,-57"_s << 4 << QPoint(106, -24);
    // The '+' inserted before the numerator is normal and pushes '4' to 72, where it is still a
    // numerator.
    QTest::newRow("normal symbol between a denominator and its numerator")
        << QStringList{u"分母"_s, u"1"_s, u"分子"_s, u"4"_s, u"←"_s, u"←"_s, u"普通"_s, u"+"_s}
        << u"1:bunbo@20,12 +:futuu@46,-24 4:bunsi@72,-57"_s << 2 << QPoint(72, -24);
    // Inserted before the existing '5', the new denominator and its exponent push that '5' to 62.
    QTest::newRow("exponent inside a denominator, inserted")
        << QStringList{u"5"_s, u"←"_s, u"分母"_s, u"5"_s, u"指数"_s, u"b"_s}
        << u"5:bunbo@20,12 b:bunbo^@46,7 5:futuu@62,-24"_s << 2 << QPoint(62, 7);
    // Up finds nothing above and ends in the last cell's row, at its height.
    QTest::newRow("up from an exponent place at the end")
        << QStringList{u"6"_s, u"指数"_s, u"↑"_s} << u"6:futuu@20,-24"_s << 1 << QPoint(46, -24);
    // With a second denominator symbol left, deleting the first closes up instead of leaving a
    // hole, and cursor 0 is then on the normal row.
    QTest::newRow("no hole: the first of two denominator symbols")
        << QStringList{u"分母"_s, u"3"_s, u"5"_s, u"分子"_s, u"4"_s, u"←"_s, u"←"_s, u"←"_s, u"消"_s}
        << u"5:bunbo@20,12 4:bunsi@20,-57"_s << 0 << QPoint(20, -24);
}

void TestAnswerEditor::layoutSequences()
{
    QFETCH(QStringList, script);
    QFETCH(QString, cells);
    QFETCH(int, cursor);
    QFETCH(QPoint, caret);
    EditorRig rig({kWideCanvas});
    rig.run(script);
    QCOMPARE(cellsText(rig.editor.active()), cells);
    QCOMPARE(rig.cursor(), cursor);
    const auto stop = rig.editor.stop(cursor);
    QCOMPARE(QPoint(stop.X, stop.Y), caret);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    // The caret's height and the exponent button say the same as its row.
    const int baseY = rig.editor.active().BaseY;
    // Base minus 5, 7 and -62 are the exponent rows of the normal, denominator and numerator rows;
    // only these give the 32-unit caret.
    const bool exponentRow = stop.Y == baseY - 5 || stop.Y == 7 || stop.Y == -62;
    QCOMPARE(stop.Height, exponentRow ? 32 : 50);
    // The exponent picture is set during a blink, so one blink is needed before reading it.
    rig.editor.BlinkCaret();
    QCOMPARE(rig.host.exponentPicture, exponentRow);
}

void TestAnswerEditor::refusals_data()
{
    // In each row the last token must be refused; the tokens before it set up the state.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("message");
    QTest::addColumn<DialogIcon>("icon");
    QTest::newRow("numerator on an empty answer") << QStringList{u"分子"_s}
        << QString::fromUtf16(kDenominatorFirstWarningText) << DialogIcon::Warning;
    QTest::newRow("numerator after a normal symbol") << QStringList{u"1"_s, u"分子"_s}
        << QString::fromUtf16(kDenominatorFirstWarningText) << DialogIcon::Warning;
    QTest::newRow("denominator after a numerator")
        << QStringList{u"分母"_s, u"1"_s, u"分子"_s, u"2"_s, u"分母"_s}
        << QString::fromUtf16(kNumeratorToDenominatorText) << DialogIcon::None;
    QTest::newRow("normal before the numerator") << QStringList{u"分母"_s, u"1"_s, u"普通"_s}
        << QString::fromUtf16(kFinishFractionText) << DialogIcon::None;
    QTest::newRow("exponent on an empty answer") << QStringList{u"指数"_s}
        << QString::fromUtf16(kExponentFirstText) << DialogIcon::Warning;
    // Sixteen fractions fill the table; the seventeenth refuses as the first.
    QStringList sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen << u"分母"_s << u"1"_s << u"分子"_s << u"2"_s << u"普通"_s << u"+"_s;
    QTest::newRow("normal before the 17th numerator") << sixteen + QStringList{u"分母"_s, u"3"_s, u"普通"_s}
        << QString::fromUtf16(kFinishFractionText) << DialogIcon::None;
}

void TestAnswerEditor::refusals()
{
    QFETCH(QStringList, script);
    QFETCH(QString, message);
    QFETCH(DialogIcon, icon);
    EditorRig rig({kWideCanvas});
    // Everything but the last token runs first, so the state before the refused command can be
    // captured.
    rig.run(script.mid(0, script.size() - 1));
    const QString before = cellsText(rig.editor.active());
    const auto stopBefore = rig.editor.stop(rig.cursor());
    rig.run({script.last()});
    QCOMPARE(rig.host.dialogsFake.shown().size(), 1);
    QCOMPARE(rig.host.dialogsFake.lastText(), message);
    QCOMPARE(rig.host.dialogsFake.shown().last().icon, icon);
    QCOMPARE(rig.host.dialogsFake.shown().last().buttons, DialogButtons::Ok);
    QCOMPARE(cellsText(rig.editor.active()), before);
    // The caret's row must survive the refusal as well as the cells.
    QCOMPARE(rig.editor.stop(rig.cursor()).Y, stopBefore.Y);
}

void TestAnswerEditor::holeMadeRefusedAndRefilled()
{
    EditorRig rig({kWideCanvas});
    // After '1', a one-cell fraction and one Left press, cursor 2 sits between the denominator '2'
    // and the numerator '3'.
    rig.run({u"1"_s, u"分母"_s, u"2"_s, u"分子"_s, u"3"_s, u"←"_s});
    QCOMPARE(rig.cursor(), 2);
    // Deleting '2' would leave '3' a numerator with no denominator, so a blank denominator cell
    // stays in its place.
    rig.run({u"消"_s});
    QVERIFY(rig.editor.HolePending);
    QCOMPARE(rig.count(), 3);
    QCOMPARE(rig.cell(1).Text, u" "_s);
    QCOMPARE(rig.cell(1).Place, CellPlace::Bunbo);
    QCOMPARE(rig.editor.stop(2).Y, 12); // the caret stands on the hole

    const QString holeText = QString::fromUtf16(kHoleFirstText);
    // Every move and place command is refused while the hole waits, and the cursor does not leave
    // it.
    for (const QString &command : {u"←"_s, u"→"_s, u"↑"_s, u"↓"_s, u"普通"_s, u"分母"_s, u"分子"_s, u"指数"_s}) {
        rig.host.dialogsFake.clear();
        rig.run({command});
        QCOMPARE(rig.host.dialogsFake.texts(), QStringList{holeText});
        QCOMPARE(rig.cursor(), 2);
    }
    rig.host.dialogsFake.clear();
    // A second delete gets a message of its own, different from the one the other commands get.
    rig.run({u"消"_s});
    QCOMPARE(rig.host.dialogsFake.texts(),
             QStringList{u"いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\n"
                         u"または、「全消し」で全体を消して下さい。"_s});

    // Writing into the hole replaces the blank cell instead of inserting, so the count stays 3.
    rig.run({u"5"_s});
    QVERIFY(!rig.editor.HolePending);
    QCOMPARE(cellsText(rig.editor.active()), u"1:futuu@20,-24 5:bunbo@46,12 3:bunsi@46,-57"_s);
    QCOMPARE(rig.cursor(), 2);
}

void TestAnswerEditor::holeBelongsToItsField()
{
    EditorRig rig({kWideCanvas, kWideCanvas});
    // Field 1 gets '45' first so it has content while field 0 holds the hole.
    rig.editor.SelectAnswerField(1);
    rig.run({u"4"_s, u"5"_s});
    rig.editor.SelectAnswerField(0);
    rig.run({u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"消"_s});
    QVERIFY(rig.editor.HolePending);

    // Another field writes, deletes, moves and clears as if there were none.
    rig.editor.SelectAnswerField(1);
    QVERIFY(!rig.editor.HolePending);
    rig.run({u"9"_s});
    QCOMPARE(answerText(rig.editor.field(1)), u"459"_s);
    // '消' removes the symbol before the caret: '459' becomes '45', Left moves between '4' and '5',
    // and '7' goes there.
    rig.run({u"消"_s, u"←"_s, u"7"_s});
    QCOMPARE(answerText(rig.editor.field(1)), u"475"_s);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    // Queues Yes as the answer to the clear confirmation.
    rig.host.dialogsFake.script(DialogAnswer::Yes);
    rig.run({u"全消"_s});
    QCOMPARE(rig.count(), 0);
    QCOMPARE(answerText(rig.editor.field(0)), u" 2"_s);

    // Back in its own field the hole waits, the caret on it, until filled.
    rig.editor.SelectAnswerField(0);
    QVERIFY(rig.editor.HolePending);
    QCOMPARE(rig.cursor(), 1);
    QCOMPARE(QPoint(rig.editor.stop(1).X, rig.editor.stop(1).Y), QPoint(20, -24));
    // The last line on canvas 0 is the caret redrawn on the hole when the field is selected again.
    const auto &caret = rig.host.canvases[0].lines.last();
    QCOMPARE(caret.colour, kAnswerBlue);
    QCOMPARE(QPointF(caret.x1, caret.y1), QPointF(20, -24));
    rig.host.dialogsFake.clear();
    rig.run({u"→"_s});
    QCOMPARE(rig.host.dialogsFake.texts(), QStringList{QString::fromUtf16(kHoleFirstText)});
    rig.run({u"y"_s});
    QVERIFY(!rig.editor.HolePending);
    QCOMPARE(cellsText(rig.editor.active()), u"y:futuu@20,-24 2:futuu^@46,-29"_s);
    QCOMPARE(rig.editor.field(1).CellCount, 0);
}

void TestAnswerEditor::openingThePageEndsAPendingHole()
{
    {
        EditorRig rig({kWideCanvas, kWideCanvas});
        rig.editor.SelectAnswerField(1);
        rig.run({u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"消"_s});
        QVERIFY(rig.editor.HolePending);
        // Reinitialising the page must drop the hole flag of every field, not only the current
        // one.
        rig.editor.page().CurrentField = 0;
        rig.editor.InitAnswerFields();
        for (int i = 0; i < 2; ++i)
            QVERIFY(!rig.editor.HoleInField[i]);
        // Every field writes, moves and deletes again.
        rig.editor.SelectAnswerField(1);
        rig.run({u"1"_s, u"2"_s, u"←"_s, u"消"_s});
        QCOMPARE(answerText(rig.editor.active()), u"2"_s);
        QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    }
    // A stored answer loaded into the field replaces the hole with the rest.
    {
        EditorRig rig({kWideCanvas});
        rig.run({u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"消"_s});
        const QList<StoredCell> stored{{u"4"_s, CellPlace::Futuu, false}, {u"5"_s, CellPlace::Futuu, false}};
        rig.editor.LoadStoredAnswer(stored);
        QVERIFY(!rig.editor.HolePending);
        rig.run({u"9"_s});
        QCOMPARE(answerText(rig.editor.active()), u"459"_s);
    }
}

void TestAnswerEditor::controlCharactersAreNoSymbols_data()
{
    // A symbol between "1" and "2", typed, sent by a key button, restored.
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("restoredAs"); // empty: the cell is left out
    QTest::newRow("line feed") << u"\n"_s << false << QString();
    QTest::newRow("vertical tab") << u"\x0b"_s << false << QString();
    QTest::newRow("form feed") << u"\x0c"_s << false << QString();
    QTest::newRow("carriage return restored") << u"\r"_s << false << QString();
    QTest::newRow("31") << QString(QChar(31)) << false << QString();
    QTest::newRow("127 delete") << QString(QChar(127)) << false << QString();
    QTest::newRow("128") << QString(QChar(128)) << false << QString();
    QTest::newRow("letter and a control, restored") << u"a\x0b"_s << false << u"a"_s;
    QTest::newRow("33 !") << u"!"_s << true << u"!"_s;
    QTest::newRow("126 ~") << u"~"_s << true << u"~"_s;
    QTest::newRow("key button kanji") << u"度"_s << true << u"度"_s;
}

void TestAnswerEditor::controlCharactersAreNoSymbols()
{
    QFETCH(QString, symbol);
    QFETCH(bool, written);
    QFETCH(QString, restoredAs);
    const QString expected = written ? u"1"_s + symbol + u"2"_s : u"12"_s;
    // -1 marks symbols longer than one character, which no single key press types.
    const int code = symbol.size() == 1 ? symbol.front().unicode() : -1;
    if (code >= 0 && code <= 128 && code != 13) {
        // A key ignored leaves the symbol chosen last for the repeat button.
        EditorRig rig({kWideCanvas});
        rig.editor.KeyPress(0, '1');
        // A refused key leaves the last chosen symbol in place, so InsertSymbol repeats '1', or
        // the symbol itself when it was accepted.
        rig.editor.KeyPress(0, code);
        rig.editor.InsertSymbol();
        rig.editor.KeyPress(0, '2');
        QCOMPARE(answerText(rig.editor.active()), written ? u"1"_s + symbol + symbol + u"2"_s : u"112"_s);
        QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    }
    {
        EditorRig rig({kWideCanvas});
        rig.run({u"1"_s, symbol, u"2"_s});
        QCOMPARE(answerText(rig.editor.active()), expected);
    }
    {
        EditorRig rig({kWideCanvas});
        // Loading must apply the same filter: a cell of only control characters is dropped, and
        // 'a' followed by a control keeps its 'a'.
        const QList<StoredCell> stored{
            {u"1"_s, CellPlace::Futuu, false}, {symbol, CellPlace::Futuu, false}, {u"2"_s, CellPlace::Futuu, false}};
        rig.editor.LoadStoredAnswer(stored);
        QCOMPARE(answerText(rig.editor.active()), u"1"_s + restoredAs + u"2"_s);
        QCOMPARE(rig.count(), restoredAs.isEmpty() ? 2 : 3);
        QCOMPARE(rig.cursor(), rig.count());
    }
}

void TestAnswerEditor::clearing()
{
    {
        EditorRig rig({kWideCanvas});
        // Deleting the last symbol hides field 0's grading mark, and an ordinary delete asks
        // nothing.
        rig.run({u"1"_s, u"消"_s});
        QCOMPARE(rig.count(), 0);
        QVERIFY(rig.host.dialogsFake.shown().isEmpty());
        QCOMPARE(rig.host.hiddenMarks, QList<int>{0});
    }
    {
        EditorRig rig({kWideCanvas});
        rig.run({u"1"_s, u"2"_s});
        // With No the answer stays, but the clear button's colour is reset all the same.
        rig.host.dialogsFake.script(DialogAnswer::No);
        rig.run({u"全消"_s});
        QCOMPARE(rig.count(), 2);
        QCOMPARE(rig.host.dialogsFake.lastText(), QString::fromUtf16(kClearQuestionText));
        QCOMPARE(rig.host.dialogsFake.shown().last().buttons, DialogButtons::YesNo);
        QCOMPARE(rig.host.dialogsFake.shown().last().icon, DialogIcon::Warning);
        QCOMPARE(rig.host.clearButtonResets, 1);
        QVERIFY(rig.host.hiddenMarks.isEmpty());

        rig.host.dialogsFake.script(DialogAnswer::Yes);
        rig.run({u"全消"_s});
        QCOMPARE(rig.count(), 0);
        QCOMPARE(rig.cursor(), 0);
        QCOMPARE(rig.cell(0).Text, QString());
        QCOMPARE(rig.host.clearButtonResets, 2);
        QCOMPARE(rig.host.hiddenMarks, QList<int>{0});
    }
    // Clearing the field of a hole ends the hole.
    {
        // The field holding the hole is cleared with Yes; afterwards Left moves freely, which
        // shows the hole is gone.
        EditorRig rig({kWideCanvas});
        rig.run({u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"消"_s});
        QVERIFY(rig.editor.HolePending);
        rig.host.dialogsFake.script(DialogAnswer::Yes);
        rig.run({u"全消"_s});
        QVERIFY(!rig.editor.HolePending);
        rig.run({u"5"_s, u"←"_s});
        QCOMPARE(answerText(rig.editor.active()), u"5"_s);
        QCOMPARE(rig.cursor(), 0);
        QCOMPARE(rig.host.dialogsFake.texts(), QStringList{QString::fromUtf16(kClearQuestionText)});
    }
}

void TestAnswerEditor::nolvaClearsWithoutAsking()
{
    EditorRig<NolvaAnswerEditor> rig({QSize(3555, 855)}, EditorVariant::Nolva);
    rig.run({u"1"_s, u"2"_s, u"全消"_s});
    QCOMPARE(int(rig.count()), 0);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    QCOMPARE(rig.host.clearButtonResets, 0);
    QVERIFY(rig.host.hiddenMarks.isEmpty());
}

void TestAnswerEditor::fullAnswerRefusesMore()
{
    EditorRig rig({kWideCanvas});
    for (int i = 0; i < kMaxSymbols; ++i)
        rig.run({u"1"_s});
    QCOMPARE(rig.count(), kMaxSymbols);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    // One more at the end and one more inside are both refused with the same message, and no '1'
    // is replaced.
    rig.run({u"2"_s});
    rig.run({u"←"_s, u"3"_s});
    QCOMPARE(rig.count(), kMaxSymbols);
    QCOMPARE(rig.host.dialogsFake.texts(),
             (QStringList{QString::fromUtf16(kAnswerFullText), QString::fromUtf16(kAnswerFullText)}));
    for (int k = 0; k < kMaxSymbols; ++k)
        QCOMPARE(rig.cell(k).Text, u"1"_s);
}

void TestAnswerEditor::seventeenthFractionStaysInTables()
{
    EditorRig rig({kWideCanvas});
    // Sixteen fractions of three symbols each, one row of the table each.
    for (int i = 0; i < 16; ++i) {
        rig.run({u"分母"_s, u"1"_s, u"分子"_s, u"2"_s});
        // CurrentFraction is the table row in use, counted from 0.
        QCOMPARE(int(rig.editor.CurrentFraction[0]), i);
        const FractionExtent &row = rig.editor.active().Fractions[i];
        // Each round adds three cells (denominator, numerator and '+'), so fraction i starts at
        // 3i.
        QCOMPARE(row.DenominatorStart, 3 * i);
        QCOMPARE(row.NumeratorStart, 3 * i + 1);
        QCOMPARE(row.NumeratorWidth, 26);
        rig.run({u"普通"_s, u"+"_s});
    }
    QCOMPARE(rig.count(), 48);
    // The seventeenth reuses the last row, begun afresh.
    QCOMPARE(int(rig.editor.CurrentFraction[0]), kFractionCount - 1);
    rig.run({u"分母"_s, u"3"_s});
    const FractionExtent &last = rig.editor.active().Fractions[kFractionCount - 1];
    QCOMPARE(last.DenominatorStart, 48);
    QCOMPARE(last.DenominatorWidth, 26);
    QCOMPARE(last.NumeratorWidth, 0);
    rig.run({u"分子"_s});
    // 13 is half the one-cell denominator's width of 26.
    QCOMPARE(rig.editor.stop(49).X, rig.cell(48).X + 13); // centred over its own denominator
    rig.run({u"4"_s});
    // 48 cells plus these 2 reach kMaxSymbols, filling the answer without a dialog.
    QCOMPARE(rig.count(), kMaxSymbols);
    QCOMPARE(int(rig.editor.CurrentFraction[0]), kFractionCount - 1);
    QCOMPARE(last.NumeratorStart, 49);
    QCOMPARE(rig.cell(49).X, rig.cell(48).X);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
}

void TestAnswerEditor::nothingBeforeTheCaret()
{
    // "分子" at the start of a written answer has no cell before the caret.
    {
        EditorRig rig({kWideCanvas});
        // Two Left presses from the end of '12' put the caret at stop 0.
        rig.run({u"1"_s, u"2"_s, u"←"_s, u"←"_s});
        QCOMPARE(rig.cursor(), 0);
        const auto before = rig.editor.stop(0);
        // At the end after a normal symbol 分子 warns, but at stop 0 nothing is shown and the row is
        // kept.
        rig.run({u"分子"_s});
        QCOMPARE(rig.editor.stop(0).Y, before.Y);
        QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    }
}

void TestAnswerEditor::insertInsideTakesRowFromCaret()
{
    // "x" with exponent "2": two Left presses show the caret right after
    // "x" in the normal row; a symbol written there becomes normal.
    EditorRig rig({kWideCanvas});
    // 'x' is at 20 and the exponent '2' at 46; the new 'y' takes 46 and pushes '2' to 72.
    rig.run({u"x"_s, u"指数"_s, u"2"_s, u"←"_s, u"←"_s, u"y"_s});
    QCOMPARE(cellsText(rig.editor.active()), u"x:futuu@20,-24 y:futuu@46,-24 2:futuu^@72,-29"_s);
    QCOMPARE(rig.cursor(), 2);
    QCOMPARE(rig.editor.stop(2).X, 72);
    QCOMPARE(rig.editor.stop(2).Y, -24);
}

void TestAnswerEditor::drawColours_data()
{
    // Codes sit at the edges of the black ranges. Digits 48 to 57 and codes 65 to 122 draw black,
    // including 91 between the letters. Codes just outside those ranges, and those far above, draw
    // blue.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("blue");
    QTest::newRow("47 /") << 47 << true;
    QTest::newRow("48 0") << 48 << false;
    QTest::newRow("57 9") << 57 << false;
    QTest::newRow("58 :") << 58 << true;
    QTest::newRow("64 @") << 64 << true;
    QTest::newRow("65 A") << 65 << false;
    QTest::newRow("122 z") << 122 << false;
    QTest::newRow("123 {") << 123 << true;
    QTest::newRow("91 [") << 91 << false;
    QTest::newRow("32768 and above") << 0x8000 << true;
    QTest::newRow("kanji") << 0x5ea6 << true;
}

void TestAnswerEditor::drawColours()
{
    QFETCH(int, code);
    QFETCH(bool, blue);
    EditorRig rig({kWideCanvas});
    // One symbol is written, so it is the only text drawn.
    rig.run({QString(QChar(char16_t(code)))});
    const RecordingCanvas &canvas = rig.host.canvases[0];
    QCOMPARE(canvas.texts.size(), 1);
    QCOMPARE(canvas.texts[0].colour, blue ? kAnswerBlue : kAnswerBlack);
    // Codes above 122 are drawn 8 units left of the cell.
    const bool shifted = signedSymbolCode(QString(QChar(char16_t(code)))) > 122;
    // 20 is the first cell, and shifted symbols start at 20 - 8 = 12.
    QCOMPARE(canvas.texts[0].x, shifted ? 12.0 : 20.0);
}

void TestAnswerEditor::drawSpecialSymbols()
{
    EditorRig rig({kWideCanvas});
    // Five symbols draw five texts: × and ÷ at 14 points, '2' at 16, and the exponent × at 10 on
    // the exponent row at -29.
    rig.run({u"×"_s, u"÷"_s, u"|"_s, u"2"_s, u"指数"_s, u"×"_s});
    const auto &texts = rig.host.canvases[0].texts;
    QCOMPARE(texts.size(), 5);
    QCOMPARE(texts[0].pointSize, 14);
    QCOMPARE(texts[0].x, 20.0 - 8);
    QCOMPARE(texts[1].pointSize, 14);
    QCOMPARE(texts[1].colour, kAnswerBlue);
    QCOMPARE(texts[2].text, u","_s); // "|" shows as "," and is not shifted
    // 72 is the third cell, 20 + 2 * 26, so no shift applies even though '|' has code 124.
    QCOMPARE(texts[2].x, 72.0);
    QCOMPARE(texts[2].colour, kAnswerBlue);
    QCOMPARE(texts[3].pointSize, 16);
    QCOMPARE(texts[4].pointSize, 10);
    QCOMPARE(texts[4].y, -29.0);
}

void TestAnswerEditor::rootSignPoints()
{
    EditorRig rig({kWideCanvas});
    // Root signs draw as lines only, one sign on the normal row and one as an exponent.
    rig.run({u"√"_s, u"指数"_s, u"√"_s});
    const auto &lines = rig.host.canvases[0].lines;
    QVERIFY(rig.host.canvases[0].texts.isEmpty());
    struct Expected
    {
        double x1, y1, x2, y2;
    };
    // Normal cell at (20, -24), 26 x 50; exponent cell at (46, -29), 16 x 32.
    const double w = 26, h = 50;
    // Four strokes per sign, scaled from the cell. p1 is (20 + 26/6, -24 + 25), about (24.33, 1),
    // and the last stroke runs flat to the next cell's left edge.
    const double p1x = 20 + w / 6, p1y = -24 + h / 2, p2x = p1x + w / 6, p2y = p1y - 0.1 * h;
    const double p3x = p2x + w / 10, p3y = p2y + 0.7 * h, p4x = p3x + w / 6, p4y = p3y - 1.2 * h;
    const double ew = 16, eh = 32;
    const double e1x = 46 + ew / 6, e1y = -29 + eh / 2, e2x = e1x + ew / 6, e2y = e1y - 0.1 * eh;
    // The exponent sign differs only in its third stroke, which rises 1.1 of the height instead of
    // 1.2.
    const double e3x = e2x + ew / 10, e3y = e2y + 0.7 * eh, e4x = e3x + ew / 6, e4y = e3y - 1.1 * eh;
    const QList<Expected> expected = {
        {p1x, p1y, p2x, p2y}, {p2x, p2y, p3x, p3y}, {p3x + 1, p3y, p4x, p4y}, {p4x, p4y, 46, p4y},
        {e1x, e1y, e2x, e2y}, {e2x, e2y, e3x, e3y}, {e3x + 1, e3y, e4x, e4y}, {e4x, e4y, 62, e4y},
    };
    // The sign's strokes come first; the caret's lines follow them.
    QVERIFY(lines.size() >= expected.size());
    // Any lines after the strokes are carets, which are vertical.
    for (int i = expected.size(); i < lines.size(); ++i)
        QCOMPARE(lines[i].x1, lines[i].x2);
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(qAbs(lines[i].x1 - expected[i].x1) < 1e-3 && qAbs(lines[i].y1 - expected[i].y1) < 1e-3
                     && qAbs(lines[i].x2 - expected[i].x2) < 1e-3 && qAbs(lines[i].y2 - expected[i].y2) < 1e-3,
                 qPrintable(u"line %1"_s.arg(i)));
        QCOMPARE(lines[i].colour, kAnswerBlue);
    }
}

void TestAnswerEditor::fractionBar()
{
    // A one-symbol denominator under a two-symbol numerator: the bar spans
    // both numerator cells, drawn twice at y 0 and 1.
    EditorRig rig({kWideCanvas});
    rig.run({u"分母"_s, u"2"_s, u"分子"_s, u"3"_s, u"x"_s});
    // 20 + 13: the one-cell denominator is centred under the 52-wide numerator.
    QCOMPARE(rig.cell(0).X, 20 + 13);
    double left = 1e9, right = -1e9;
    QSet<double> ys;
    for (const auto &line : rig.host.canvases[0].lines) {
        // Only black lines belong to the bar; caret lines are blue or white.
        if (line.colour != kAnswerBlack)
            continue;
        QCOMPARE(line.y1, line.y2);
        ys.insert(line.y1);
        left = qMin(left, line.x1);
        right = qMax(right, line.x2);
    }
    QCOMPARE(ys, (QSet<double>{0, 1}));
    // 52 is two numerator cells of 26.
    QCOMPARE(right - left, 52.0);
}

void TestAnswerEditor::modeIndicatorsFollowCaret()
{
    EditorRig rig({kWideCanvas});
    rig.run({u"1"_s});
    QCOMPARE(rig.host.highlighted, PlaceButton::Normal);
    rig.run({u"分母"_s});
    // Place buttons update on the blink, so each check follows a BlinkCaret.
    rig.editor.BlinkCaret();
    QCOMPARE(rig.host.highlighted, PlaceButton::Denominator);
    rig.run({u"2"_s, u"分子"_s});
    rig.editor.BlinkCaret();
    QCOMPARE(rig.host.highlighted, PlaceButton::Numerator);
    QVERIFY(!rig.host.exponentPicture);
    rig.run({u"3"_s, u"指数"_s});
    rig.editor.BlinkCaret();
    QVERIFY(rig.host.exponentPicture);
    QCOMPARE(rig.host.highlighted, PlaceButton::Numerator); // -62 is the numerator's exponent row
    // Blinking without moving keeps the caret's height, so the picture must not reload.
    const int loads = rig.host.pictureLoads;
    rig.editor.BlinkCaret();
    rig.editor.BlinkCaret();
    QCOMPARE(rig.host.pictureLoads, loads); // loaded only when the height changes
}

void TestAnswerEditor::caretBlinks()
{
    EditorRig rig({kWideCanvas});
    rig.run({u"1"_s});
    RecordingCanvas &canvas = rig.host.canvases[0];
    // After a change the caret shows at once at its stop.
    QVERIFY(!rig.editor.CaretErased);
    QCOMPARE(canvas.lines.last().colour, kAnswerBlue);
    // 46 is stop 1, right after the 26-wide '1' at 20.
    QCOMPARE(canvas.lines.last().x1, 46.0);
    QCOMPARE(canvas.lines.last().y2 - canvas.lines.last().y1, 50.0);
    rig.editor.BlinkCaret();
    QVERIFY(rig.editor.CaretErased);
    // Erasing draws the same line again in white.
    QCOMPARE(canvas.lines.last().colour, kAnswerWhite);
    QCOMPARE(canvas.lines.last().x1, 46.0);
    rig.editor.BlinkCaret();
    QCOMPARE(canvas.lines.last().colour, kAnswerBlue);
    // Nothing blinks while stored answers are loaded.
    rig.editor.BlinkEnabled = false;
    const auto lines = canvas.lines.size();
    rig.editor.BlinkCaret();
    QCOMPARE(canvas.lines.size(), lines);
}

void TestAnswerEditor::selectingAnotherFieldErasesTheCaret()
{
    EditorRig rig({kWideCanvas, kWideCanvas});
    rig.run({u"1"_s});
    const auto &lines = rig.host.canvases[0].lines;
    QCOMPARE(lines.last().colour, kAnswerBlue);
    const auto shown = lines.size();
    rig.editor.SelectAnswerField(1);
    // One white line over the caret, nothing else on the field left.
    QCOMPARE(lines.size(), shown + 1);
    QCOMPARE(lines.last().colour, kAnswerWhite);
    // From -24 to 26: on the normal row the caret is 50 high.
    QCOMPARE(QLineF(lines.last().x1, lines.last().y1, lines.last().x2, lines.last().y2), QLineF(46, -24, 46, 26));
    QCOMPARE(rig.host.canvases[1].lines.last().colour, kAnswerBlue);
}

void TestAnswerEditor::longAnswerKeepsTheCaretInView_data()
{
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<bool>("nolva");
    QTest::addColumn<QStringList>("script");

    // Fifteen symbols of 26 each are 390 wide, far past field 0's scale width of 110, so the view
    // must scroll.
    QStringList fifteen;
    for (QChar ch : u"abcdefghijk1234"_s)
        fifteen << QString(ch);
    const QStringList back(15, u"←"_s), forth(15, u"→"_s);
    // After going back and forth, seven Left presses put the caret mid-answer. There an exponent
    // is written and deleted again, then four deletes run from the end.
    QTest::newRow("Peskar field 0: fifteen symbols, to the start and back, edits inside")
        << QSize(1035, 555) << false
        << fifteen + back + forth + back.mid(0, 7) + QStringList{u"×"_s, u"指数"_s, u"2"_s, u"消"_s, u"消"_s}
               + forth + QStringList{u"消"_s, u"消"_s, u"消"_s, u"消"_s, u"x"_s};
    QStringList full;
    for (int i = 0; i < 48; ++i)
        full << QString::number(i % 10);
    // Forty-eight cells of 26 in field 1's scale width of 448.
    QTest::newRow("Peskar field 1: forty-eight symbols") << QSize(4215, 555) << false
                                                         << full + QStringList(48, u"←"_s) + QStringList(48, u"→"_s);
    QStringList fractions;
    for (int i = 0; i < 6; ++i)
        fractions << u"分母"_s << u"1"_s << u"2"_s << u"3"_s << u"分子"_s << u"x"_s << u"普通"_s << u"+"_s;
    // Six fractions of eight tokens each in the Nolva field, 378 wide, moving up and down inside
    // them on the way back.
    QTest::newRow("Nolva practice field: six fractions, up, down, back")
        << QSize(3555, 855) << true
        << fractions + QStringList{u"←"_s, u"←"_s, u"↑"_s, u"↓"_s} + QStringList(30, u"←"_s)
               + QStringList{u"↑"_s, u"↓"_s} + QStringList(30, u"→"_s);
}

void TestAnswerEditor::longAnswerKeepsTheCaretInView()
{
    QFETCH(QSize, twips);
    QFETCH(bool, nolva);
    QFETCH(QStringList, script);
    EditorRig rig({twips}, nolva ? EditorVariant::Nolva : EditorVariant::Peskar);
    const RecordingCanvas &canvas = rig.host.canvases[0];
    const CanvasScale &scale = rig.host.scales[0];
    bool scrolled = false;
    for (int step = 0; step < script.size(); ++step) {
        rig.run({script[step]});
        // What the next tick shows: the caret at its stop, in view.
        rig.editor.BlinkCaret();
        if (rig.editor.CaretErased)
            rig.editor.BlinkCaret();
        const auto &caret = canvas.lines.last();
        QCOMPARE(caret.colour, kAnswerBlue);
        const auto stop = rig.editor.stop(rig.cursor());
        QCOMPARE(caret.x1, double(stop.X));
        // Relative to the scrolled view, the caret must lie within the scale's width and height.
        const double x = caret.x1 - canvas.view.scrollX;
        const QString where = u"step %1 (%2): caret at %3 of %4"_s.arg(step).arg(script[step]).arg(x).arg(scale.ScaleWidth);
        QVERIFY2(x >= 0 && x <= scale.ScaleWidth, qPrintable(where));
        QVERIFY2(caret.y1 >= scale.ScaleTop && caret.y2 <= scale.ScaleTop + scale.ScaleHeight, qPrintable(where));
        // The marks tell exactly whether symbols lie beyond an edge.
        int left = x + canvas.view.scrollX, right = left;
        for (int k = 0; k < rig.count(); ++k) {
            const bool shifted = signedSymbolCode(rig.cell(k).Text) > 122;
            left = qMin(left, rig.cell(k).X - (shifted ? 8 : 0));
            right = qMax(right, rig.cell(k).X + rig.cell(k).Width);
        }
        QVERIFY2(canvas.view.hiddenLeft == (left < canvas.view.scrollX), qPrintable(where));
        QVERIFY2(canvas.view.hiddenRight == (right > canvas.view.scrollX + scale.ScaleWidth), qPrintable(where));
        scrolled = scrolled || canvas.view.scrollX > 0;
    }
    // At least one step must have scrolled, or the row would not exercise scrolling.
    QVERIFY(scrolled);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
}

void TestAnswerEditor::storedAnswerOfFiftySymbols()
{
    // Both one below the limit and at it.
    for (int n : {kMaxSymbols - 1, kMaxSymbols}) {
        EditorRig rig({QSize(1035, 555)});
        QList<StoredCell> stored;
        for (int i = 0; i < n; ++i)
            stored << StoredCell{QString::number(i % 10), CellPlace::Futuu, i % 7 == 3};
        rig.editor.LoadStoredAnswer(stored);
        QCOMPARE(rig.count(), n);
        QCOMPARE(rig.cursor(), n);
        for (int k = 0; k < n; ++k) {
            QCOMPARE(rig.cell(k).Text, stored[k].Text);
            QCOMPARE(rig.cell(k).IsExponent, stored[k].IsExponent);
        }
        // Loaded with the caret at its end, which is in view.
        const auto &view = rig.host.canvases[0].view;
        // Forty-nine or fifty cells cannot fit field 0's width of 110, so the start is hidden
        // while the end, with the caret, is not.
        QVERIFY(view.hiddenLeft && !view.hiddenRight);
        const int x = rig.editor.stop(n).X - view.scrollX;
        QVERIFY(x >= 0 && x <= rig.host.scales[0].ScaleWidth);
    }
}

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestAnswerEditor)
#include "tst_answereditor.moc"

void TestAnswerEditor::spokenInReadingOrder_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("caretOffset");
    // Each row gives a script, the spoken text, a caret stop and that stop's offset in the text.
    QTest::newRow("plain") << QStringList{u"5"_s, u"4"_s, u"0"_s} << u"540"_s << 2 << 2;
    QTest::newRow("empty") << QStringList{} << QString() << 0 << 0;
    // '［分母 ' is four characters, so stop 1, after '2' and ' 分子 ', falls at 5 + 4 = 9.
    QTest::newRow("fraction: denominator first, as it is read")
        << QStringList{u"分母"_s, u"2"_s, u"分子"_s, u"1"_s, u"普通"_s, u"+"_s, u"a"_s}
        << u"［分母 2 分子 1］+a"_s << 1 << 9;
    // The '+' follows the closing bracket at 11, and stop 3 falls after the second '［分母 ' at 12 +
    // 4 = 16.
    QTest::newRow("two fractions")
        << QStringList{u"分母"_s, u"2"_s, u"分子"_s, u"1"_s, u"普通"_s, u"+"_s, u"分母"_s, u"3"_s, u"分子"_s, u"x"_s}
        << u"［分母 2 分子 1］+［分母 3 分子 x］"_s << 3 << 16;
    // Both brackets are still open after the last symbol, so the end stop 3 is at 15, before the
    // two closing brackets.
    QTest::newRow("exponent in a numerator")
        << QStringList{u"分母"_s, u"2"_s, u"分子"_s, u"x"_s, u"指数"_s, u"2"_s}
        << u"［分母 2 分子 x［指数 2］］"_s << 3 << 15;
    QTest::newRow("exponent closed before the next symbol")
        << QStringList{u"x"_s, u"指数"_s, u"2"_s, u"指数"_s, u"+"_s, u"1"_s} << u"x［指数 2］+1"_s << 1 << 5;
    QTest::newRow("exponent at the end") << QStringList{u"a"_s, u"指数"_s, u"3"_s} << u"a［指数 3］"_s << 2 << 6;
    // Stop 3 is the end stop here, equal to the text's length.
    QTest::newRow("bar read as the comma it shows") << QStringList{u"1"_s, u"|"_s, u"2"_s} << u"1,2"_s << 3 << 3;
}

void TestAnswerEditor::spokenInReadingOrder()
{
    QFETCH(QStringList, script);
    QFETCH(QString, spoken);
    QFETCH(int, stop);
    QFETCH(int, caretOffset);
    EditorRig rig({QSize(3012, 855)});
    rig.run(script);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
    const SpokenAnswer said = spokenAnswer<std::int32_t>(rig.editor.writtenCells(0));
    QCOMPARE(said.text, spoken);
    QCOMPARE(said.offsets[stop], caretOffset);
    // The caret never stands inside a word of ours.
    for (int k = 0; k <= rig.editor.active().CellCount; ++k)
        QVERIFY(said.offsets[k] <= said.text.size());
}
