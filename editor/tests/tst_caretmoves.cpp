#include "editorrig.h"

#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {
const QSize kNarrow{1035, 555};
}

class TestCaretMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walks_data();
    void walks();
    void caretShowsWhereTheNextSymbolGoes_data();
    void caretShowsWhereTheNextSymbolGoes();
    void downFromNumeratorThenUp();
    void movesPassToNeighbours_data();
    void movesPassToNeighbours();
    void upAtStartOfAnswerEnds();
    void focusReturnsToTheActiveField();
};

void TestCaretMoves::walks_data()
{
    // Each row: a script, where the caret then stands (index and stop), and
    // where a symbol written there goes.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QPoint>("stop");
    QTest::addColumn<bool>("nextIsExponent");

    const QStringList xSquared{u"x"_s, u"指数"_s, u"2"_s};
    QTest::newRow("left 1: before 2, exponent row") << xSquared + QStringList{u"←"_s} << 1 << QPoint(46, -29) << true;
    QTest::newRow("left 2: after x, normal row") << xSquared + QStringList{u"←"_s, u"←"_s} << 1 << QPoint(46, -24) << false;
    QTest::newRow("left 3: before x") << xSquared + QStringList{u"←"_s, u"←"_s, u"←"_s} << 0 << QPoint(20, -24) << false;
    const QStringList atStart = xSquared + QStringList{u"←"_s, u"←"_s, u"←"_s};
    QTest::newRow("right 1: after x, normal row") << atStart + QStringList{u"→"_s} << 1 << QPoint(46, -24) << false;
    QTest::newRow("right 2: before 2, exponent row") << atStart + QStringList{u"→"_s, u"→"_s} << 1 << QPoint(46, -29) << true;
    QTest::newRow("right 3: at the end") << atStart + QStringList{u"→"_s, u"→"_s, u"→"_s} << 2 << QPoint(62, -29) << true;
    QTest::newRow("left past the start stays") << QStringList{u"1"_s, u"←"_s, u"←"_s} << 0 << QPoint(20, -24) << false;
    // Up compares strictly: a numerator cell level with the denominator cell
    // is not above it, and the caret goes to the end.
    QTest::newRow("up from a denominator level with its numerator")
        << QStringList{u"分母"_s, u"1"_s, u"分子"_s, u"2"_s, u"←"_s, u"←"_s, u"←"_s, u"↑"_s} << 2 << QPoint(46, -57)
        << false;
    // Down from a raised caret lands on the cell it stands before, in its row.
    QTest::newRow("down from a raised caret inside")
        << QStringList{u"g"_s, u"←"_s, u"+"_s, u"指数"_s, u"↓"_s} << 1 << QPoint(46, -24) << false;
    QTest::newRow("exponent inside raises the caret")
        << QStringList{u"x"_s, u"y"_s, u"←"_s, u"指数"_s} << 1 << QPoint(46, -29) << true;
    // After a deletion the caret stands right after the symbol before it.
    QTest::newRow("delete the last symbol") << QStringList{u"Q"_s, u"1"_s, u"消"_s} << 1 << QPoint(46, -24) << false;
    QTest::newRow("delete the first numerator symbol")
        << QStringList{u"分母"_s, u"1"_s, u"分子"_s, u"2"_s, u"3"_s, u"←"_s, u"消"_s} << 1 << QPoint(46, 12) << false;
    // A right half step taken before the start was reached by a deletion:
    // Left at the start ends it, so the next Right crosses the border.
    QTest::newRow("right after a half step ended at the start")
        << QStringList{u"a"_s, u"分母"_s, u"3"_s, u"分子"_s, u"4"_s, u"←"_s, u"←"_s, u"←"_s, u"←"_s, u"←"_s,
                       u"→"_s, u"消"_s, u"←"_s, u"→"_s}
        << 1 << QPoint(46, 12) << false;
}

void TestCaretMoves::walks()
{
    QFETCH(QStringList, script);
    QFETCH(int, cursor);
    QFETCH(QPoint, stop);
    QFETCH(bool, nextIsExponent);
    EditorRig rig({kWideCanvas});
    rig.run(script);
    QCOMPARE(rig.cursor(), cursor);
    const auto s = rig.editor.stop(cursor);
    QCOMPARE(QPoint(s.X, s.Y), stop);
    QCOMPARE(s.Height, nextIsExponent ? 32 : 50);
    rig.run({u"y"_s});
    QCOMPARE(rig.cell(cursor).Text, u"y"_s);
    QCOMPARE(rig.cell(cursor).IsExponent, nextIsExponent);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
}

namespace {

// The place a symbol takes from the row of the caret; false for no row.
bool placeOfRow(int y, int baseY, CellPlace &place, bool &exponent)
{
    const QList<std::tuple<int, CellPlace, bool>> rows{
        {baseY, CellPlace::Futuu, false}, {baseY - 5, CellPlace::Futuu, true},
        {12, CellPlace::Bunbo, false},    {7, CellPlace::Bunbo, true},
        {-57, CellPlace::Bunsi, false},   {-62, CellPlace::Bunsi, true},
    };
    for (const auto &[rowY, rowPlace, rowExponent] : rows) {
        if (y == rowY) {
            place = rowPlace;
            exponent = rowExponent;
            return true;
        }
    }
    return false;
}

} // namespace

void TestCaretMoves::caretShowsWhereTheNextSymbolGoes_data()
{
    // Each row: a script, and the place of a symbol written next ("^" for
    // an exponent), which the caret's row must show.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("firstField");
    QTest::addColumn<QString>("place");
    const QStringList xSquared{u"x"_s, u"指数"_s, u"2"_s};
    QTest::newRow("inside, after two left presses") << xSquared + QStringList{u"←"_s, u"←"_s} << true << u"futuu"_s;
    QTest::newRow("end, exponent row") << xSquared << true << u"futuu^"_s;
    QTest::newRow("end, half step back from an exponent")
        << QStringList{u"度"_s, u"指数"_s, u"←"_s} << true << u"futuu"_s;
    QTest::newRow("end, exponent chosen after a half step back")
        << QStringList{u"度"_s, u"指数"_s, u"←"_s, u"指数"_s} << true << u"futuu^"_s;
    QTest::newRow("end, half step back from an empty numerator")
        << QStringList{u"分母"_s, u"3"_s, u"分子"_s, u"←"_s} << true << u"bunbo"_s;
    QTest::newRow("end, numerator chosen again after the half step")
        << QStringList{u"分母"_s, u"3"_s, u"分子"_s, u"←"_s, u"分子"_s} << true << u"bunsi"_s;
    QTest::newRow("end, half step back and forth")
        << QStringList{u"分母"_s, u"3"_s, u"分子"_s, u"←"_s, u"→"_s} << true << u"bunsi"_s;
    QTest::newRow("end, up from an empty numerator")
        << QStringList{u"分母"_s, u"3"_s, u"分子"_s, u"↑"_s} << true << u"bunbo"_s;
    QTest::newRow("empty, denominator then left") << QStringList{u"分母"_s, u"←"_s} << true << u"futuu"_s;
    QTest::newRow("end, up from an exponent place") << QStringList{u"6"_s, u"指数"_s, u"↑"_s} << true << u"futuu"_s;
    QTest::newRow("end, right half step past a new exponent place, second field")
        << QStringList{u"1"_s, u"2"_s, u"指数"_s, u"←"_s, u"←"_s, u"→"_s} << false << u"futuu"_s;
}

void TestCaretMoves::caretShowsWhereTheNextSymbolGoes()
{
    QFETCH(QStringList, script);
    QFETCH(bool, firstField);
    QFETCH(QString, place);
    EditorRig rig({kWideCanvas, kWideCanvas});
    rig.editor.SelectAnswerField(firstField ? 0 : 1);
    rig.run(script);
    const int c = rig.cursor();
    const auto s = rig.editor.stop(c);
    CellPlace shown{};
    bool exponent = false;
    QVERIFY2(placeOfRow(s.Y, rig.editor.active().BaseY, shown, exponent), qPrintable(u"caret at y %1"_s.arg(s.Y)));
    QCOMPARE(s.Height, exponent ? 32 : 50);
    QCOMPARE(placeText(shown) + (exponent ? u"^"_s : QString()), place);
    rig.editor.BlinkCaret();
    QCOMPARE(rig.host.exponentPicture, exponent);
    rig.run({u"y"_s});
    QCOMPARE(rig.cell(c).Text, u"y"_s);
    QCOMPARE(rig.cell(c).Place, shown);
    QCOMPARE(rig.cell(c).IsExponent, exponent);
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
}

void TestCaretMoves::downFromNumeratorThenUp()
{
    EditorRig rig({kNarrow, kWideCanvas, kNarrow});
    rig.editor.SelectAnswerField(1);
    rig.run({u"分母"_s, u"1"_s, u"2"_s, u"分子"_s, u"3"_s});
    QCOMPARE(rig.cell(2).X, 33); // centred over the two-symbol denominator
    rig.run({u"↓"_s});
    QCOMPARE(rig.editor.currentField(), 1);
    QCOMPARE(rig.cursor(), 1);
    QCOMPARE(rig.editor.stop(1).Y, 12);
    QCOMPARE(rig.editor.stop(1).X, 46);
    // Up from the denominator reaches the numerator.
    rig.run({u"↑"_s});
    QCOMPARE(rig.editor.currentField(), 1);
    QCOMPARE(rig.cursor(), 3);
    QCOMPARE(rig.editor.stop(3).Y, -57);
    QCOMPARE(rig.editor.stop(3).X, 59);
    QVERIFY(rig.host.clickedFields.isEmpty());
}

void TestCaretMoves::movesPassToNeighbours_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("to");
    QTest::newRow("left on an empty field") << 1 << QStringList{u"←"_s} << 0;
    QTest::newRow("left on the first empty field") << 0 << QStringList{u"←"_s} << 0;
    QTest::newRow("right on an empty field") << 1 << QStringList{u"→"_s} << 2;
    QTest::newRow("right on the last empty field") << 2 << QStringList{u"→"_s} << 2;
    QTest::newRow("left in a written field stays") << 1 << QStringList{u"5"_s, u"←"_s, u"←"_s} << 1;
    QTest::newRow("up from the normal row") << 1 << QStringList{u"5"_s, u"↑"_s} << 0;
    QTest::newRow("down from the normal row") << 1 << QStringList{u"5"_s, u"↓"_s} << 2;
    QTest::newRow("down from the last field stays") << 2 << QStringList{u"5"_s, u"↓"_s} << 2;
}

void TestCaretMoves::movesPassToNeighbours()
{
    QFETCH(int, from);
    QFETCH(QStringList, script);
    QFETCH(int, to);
    EditorRig rig({kNarrow, kNarrow, kNarrow});
    rig.editor.SelectAnswerField(from);
    rig.host.clickedFields.clear();
    rig.run(script);
    QCOMPARE(rig.editor.currentField(), to);
    QCOMPARE(rig.host.clickedFields.size(), from == to ? 0 : 1);
    QCOMPARE(rig.host.focusedField, to);
}

void TestCaretMoves::upAtStartOfAnswerEnds()
{
    // At index 0 of a written first field there is no cell before the caret
    // to compare with; the move must not fail.
    EditorRig rig({kWideCanvas});
    rig.run({u"1"_s, u"2"_s, u"←"_s, u"←"_s});
    QCOMPARE(rig.cursor(), 0);
    rig.run({u"↑"_s});
    // No cell above: the caret goes to the end, in the last cell's row.
    QCOMPARE(rig.cursor(), 2);
    QCOMPARE(QPoint(rig.editor.stop(2).X, rig.editor.stop(2).Y), QPoint(72, -24));
    QVERIFY(rig.host.dialogsFake.shown().isEmpty());
}

void TestCaretMoves::focusReturnsToTheActiveField()
{
    // Peskar leaves the focus alone while the item list is shown; Nolva
    // takes it back all the same.
    for (EditorVariant variant : {EditorVariant::Peskar, EditorVariant::Nolva}) {
        EditorRig rig({kNarrow, kNarrow}, variant);
        rig.editor.SelectAnswerField(1);
        rig.host.focusedField = -1;
        rig.host.itemListShown = true;
        rig.editor.FocusAnswerField();
        QCOMPARE(rig.host.focusedField, variant == EditorVariant::Peskar ? -1 : 1);
        rig.host.itemListShown = false;
        rig.editor.FocusAnswerField();
        QCOMPARE(rig.host.focusedField, 1);
    }
}

QTEST_GUILESS_MAIN(TestCaretMoves)
#include "tst_caretmoves.moc"
