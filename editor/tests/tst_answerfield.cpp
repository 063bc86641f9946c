/*
 * Drives the answer-field editor with simulated key events and screen grabs, then checks what each
 * keystroke writes into the cells, where focus and the caret go, and what gets painted. Every test
 * builds a Bench first. A Bench shows an EditorTestWindow over three fixed field rectangles, opens
 * the page and selects field 0 before any key is sent. Its ScriptedDialogs lets a test require
 * that no dialog was shown. Answers are read back by joining a field's written cells, with
 * exponent cells prefixed by ^, so an expected string such as x^2y encodes both the text and where
 * each cell sits.
 */
#include "base/formkit.h"
#include "base/scripteddialogs.h"
#include "editor/editortestwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// The path is joined by string-literal concatenation at compile time, so TESMAL_SOURCE_DIR must
// expand to a string literal; every EditorTestWindow is given this folder.
const QString kContent = QStringLiteral(TESMAL_SOURCE_DIR "/content");

// Two narrow fields as on the problem page, and one that allows fractions.
const QList<QRect> kFields{QRect(1920, 420, 1035, 555), QRect(1980, 1400, 4215, 555), QRect(900, 2400, 3012, 855)};

// dialogs is declared before window because members are built in declaration order and window is
// constructed from dialogs; swapping the two would hand window an object not yet constructed.
struct Bench
{
    // Showing the window, opening the page and selecting field 0 happen in this order, so keys
    // sent right after construction land in field 0.
    explicit Bench(EditorVariant variant = EditorVariant::Peskar) : window(dialogs, kFields, kContent, variant)
    {
        window.show();
        window.openPage();
        window.editor().SelectAnswerField(0);
    }
    AnswerCanvasWidget *canvas(int i) { return window.canvasWidget(i); }
    // Each exponent cell adds ^ before its text, so the cells x, exponent 2, y read as x^2y; a
    // field with no written cells gives an empty string.
    QString answer(int field)
    {
        QString text;
        for (const auto &cell : window.editor().writtenCells(field))
            text += cell.IsExponent ? u"^"_s + cell.Text : cell.Text;
        return text;
    }
    ScriptedDialogs dialogs;
    EditorTestWindow window;
};

// Builds the release by hand instead of through QTest so the autoRepeat flag can be set;
// heldKeyActsOnce uses this to fake the release/press pairs of a held key.
void sendRelease(QWidget *w, Qt::Key key, bool autoRepeat, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(w, &release);
}

} // namespace

class TestAnswerField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedCharacters_data();
    void typedCharacters();
    void ctrlWithALetterWritesNothing();
    void ctrlKeysWritePanelSymbols_data();
    void ctrlKeysWritePanelSymbols();
    void tabMovesThroughTheFieldsAndOn();
    void focusedFieldShowsAMark();
    void accessibleAnswer();
    void enterRunsTheWriteCommand();
    void commandKeys();
    void modifiedUpOnFieldWithoutFractions();
    void heldKeyActsOnce();
    void drawingLandsInTheCell();
    void placeButtonsFollowTheCaret();
    void longAnswerScrollsWithTheCaret();
};

// Each row types its characters one at a time and names the expected answer; an empty written
// value means nothing at all may be written, and nolva picks EditorVariant::Nolva instead of
// Peskar.
void TestAnswerField::typedCharacters_data()
{
    QTest::addColumn<bool>("nolva");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("digits and letters") << false << u"2x+1"_s << u"2x+1"_s;
    QTest::newRow("star and slash") << false << u"3*4/5"_s << u"3×4÷5"_s;
    QTest::newRow("capital kept") << false << u"A"_s << u"A"_s;
    QTest::newRow("capital made small") << true << u"AbZ"_s << u"abz"_s;
    QTest::newRow("blank writes nothing") << false << u"1 2"_s << u"12"_s;
    QTest::newRow("bar kept as typed") << false << u"a|b"_s << u"a|b"_s;
    QTest::newRow("full-width digit ignored") << false << u"１"_s << QString();
    QTest::newRow("kana ignored") << false << u"あ"_s << QString();
    QTest::newRow("latin letter above 128 ignored") << false << u"é"_s << QString();
    QTest::newRow("angle typed as itself") << false << u"∠a+∠b"_s << u"∠a+∠b"_s;
    QTest::newRow("degree mark and parallel") << false << u"90\u309C∥"_s << u"90\u309C∥"_s;
    QTest::newRow("symbols of Peskar's panels alone ignored in Nolva") << true << u"≡∥\u309C1"_s << u"1"_s;
    QTest::newRow("Nolva's full-width colon") << true << u"1\uFF1A2"_s << u"1\uFF1A2"_s;
    QTest::newRow("full-width colon ignored in Peskar") << false << u"1\uFF1A2"_s << u"12"_s;
    QTest::newRow("times and divide typed as themselves") << false << u"2×3÷4"_s << u"2×3÷4"_s;
    // The literal is split after \x1f because a hex escape takes every following hex digit;
    // joined, \x1f3 would be read as one character and the 3 would be lost.
    QTest::newRow("control characters ignored") << false << u"1\n2\x0b\x0c\x1f" u"3\x7f"_s << u"123"_s;
}

void TestAnswerField::typedCharacters()
{
    QFETCH(bool, nolva);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Bench bench(nolva ? EditorVariant::Nolva : EditorVariant::Peskar);
    // Each character is sent as its own click with Key_unknown, so the editor has to decide from
    // the event text alone, not from the key code.
    for (QChar ch : typed)
        QTest::sendKeyEvent(QTest::Click, bench.canvas(0), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCOMPARE(bench.answer(0), written);
    QVERIFY(bench.dialogs.shown().isEmpty());
}

void TestAnswerField::ctrlWithALetterWritesNothing()
{
    // As X reports them: Ctrl+J, Ctrl+K and Ctrl+L type the controls 10 to 12.
    Bench bench;
    AnswerCanvasWidget *field = bench.canvas(0);
    auto ctrl = [&](Qt::Key key, char16_t control) {
        QTest::sendKeyEvent(QTest::Click, field, key, QString(QChar(control)), Qt::ControlModifier);
    };
    QTest::keyClicks(field, u"1"_s);
    ctrl(Qt::Key_J, 10);
    QTest::keyClicks(field, u"2"_s);
    ctrl(Qt::Key_K, 11);
    ctrl(Qt::Key_L, 12);
    QTest::keyClicks(field, u"3"_s);
    QCOMPARE(bench.answer(0), u"123"_s);
    // A CellCount of 3 shows that the control characters left no empty cells, not merely that they
    // drew nothing.
    QCOMPARE(bench.window.editor().active().CellCount, 3);
    // Ctrl+J carries a line feed (10) as its text; a count of zero shows that it was not taken as
    // Enter.
    QCOMPARE(bench.window.writeCommands(), 0);
    QVERIFY(bench.dialogs.shown().isEmpty());
}

void TestAnswerField::ctrlKeysWritePanelSymbols_data()
{
    QTest::addColumn<bool>("nolva");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("written");
    // Modifiers are kept as int to fit the int data column and are cast back in the test.
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("angle") << false << int(Qt::Key_A) << ctrl << u"∠"_s;
    QTest::newRow("less or equal, unshifted") << false << int(Qt::Key_Comma) << ctrl << u"≦"_s;
    QTest::newRow("less or equal, shifted") << false << int(Qt::Key_Less) << ctrlShift << u"≦"_s;
    QTest::newRow("greater or equal") << false << int(Qt::Key_Greater) << ctrlShift << u"≧"_s;
    QTest::newRow("plus-minus") << false << int(Qt::Key_M) << ctrl << u"±"_s;
    QTest::newRow("pi") << false << int(Qt::Key_I) << ctrl << u"π"_s;
    QTest::newRow("congruent") << false << int(Qt::Key_E) << ctrl << u"≡"_s;
    QTest::newRow("parallel") << false << int(Qt::Key_H) << ctrl << u"∥"_s;
    QTest::newRow("degrees") << false << int(Qt::Key_D) << ctrl << u"\u309C"_s;
    QTest::newRow("angle in Nolva") << true << int(Qt::Key_A) << ctrl << u"∠"_s;
    QTest::newRow("colon in Nolva") << true << int(Qt::Key_Colon) << ctrlShift << u"\uFF1A"_s;
    QTest::newRow("no congruent key in Nolva") << true << int(Qt::Key_E) << ctrl << QString();
    QTest::newRow("no colon key in Peskar") << false << int(Qt::Key_Colon) << ctrl << QString();
    // With Alt added to Ctrl, the row expects nothing written even though Ctrl+A alone gives the
    // angle.
    QTest::newRow("Alt with Ctrl is not ours") << false << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::AltModifier)
                                               << QString();
    QTest::newRow("the letter alone is the letter") << false << int(Qt::Key_A) << 0 << u"a"_s;
}

void TestAnswerField::ctrlKeysWritePanelSymbols()
{
    QFETCH(bool, nolva);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, written);
    Bench bench(nolva ? EditorVariant::Nolva : EditorVariant::Peskar);
    // X reports Ctrl with a letter as a control character, Ctrl+M as CR.
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QString text;
    // For letters, the text follows what X would send: with Ctrl, Key_A..Key_Z become codes 1..26
    // (Key_M gives 13); without Ctrl, adding 32 gives the lower-case letter, e.g. Key_A 0x41
    // becomes 'a' 0x61. Other keys get no text, so any symbol must come from key and modifiers.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        text = mods.testFlag(Qt::ControlModifier) ? QString(QChar(key - Qt::Key_A + 1)) : QString(QChar(key + 32));
    QTest::sendKeyEvent(QTest::Click, bench.canvas(0), Qt::Key(key), text, mods);
    QCOMPARE(bench.answer(0), written);
    // Ctrl+M carries CR; zero write commands shows it was taken as plus-minus and not as Return.
    QCOMPARE(bench.window.writeCommands(), 0);
    QVERIFY(bench.dialogs.shown().isEmpty());
}

void TestAnswerField::tabMovesThroughTheFieldsAndOn()
{
    Bench bench;
    // A plain button after the fields gives the focus somewhere to go past the last field.
    auto *after = new QPushButton(u"next"_s, &bench.window);
    after->show();
    bench.window.activateWindow();
    // Focus is only checked once the window is active; field 0 is selected again after that and
    // QTRY_VERIFY waits for the focus to arrive.
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.window.editor().SelectAnswerField(0);
    QTRY_VERIFY(bench.canvas(0)->hasFocus());
    QTest::keyClicks(bench.canvas(0), u"1"_s);

    // Tab chooses the next field as a click would: what is typed goes there.
    QTest::keyClick(bench.canvas(0), Qt::Key_Tab);
    QVERIFY(bench.canvas(1)->hasFocus());
    QCOMPARE(bench.window.editor().currentField(), 1);
    QTest::keyClicks(bench.canvas(1), u"2"_s);
    QTest::keyClick(bench.canvas(1), Qt::Key_Tab);
    QCOMPARE(bench.window.editor().currentField(), 2);
    QTest::keyClicks(bench.canvas(2), u"3"_s);
    QCOMPARE(bench.answer(0), u"1"_s);
    QCOMPARE(bench.answer(1), u"2"_s);
    QCOMPARE(bench.answer(2), u"3"_s);

    // The last field lets the keyboard go on; Shift+Tab comes back.
    QTest::keyClick(bench.canvas(2), Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    // Shift+Tab is sent as Key_Backtab with Shift held, the form in which Qt delivers it.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(bench.canvas(2)->hasFocus());
    QTest::keyClick(bench.canvas(2), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(bench.canvas(1)->hasFocus());
    QCOMPARE(bench.window.editor().currentField(), 1);
    QCOMPARE(bench.window.writeCommands(), 0);
}

void TestAnswerField::focusedFieldShowsAMark()
{
    // Only the top pixel row is scanned; more than half of its width in focusBlue counts as a
    // frame.
    const QColor focusBlue(0x00, 0x5F, 0xB8);
    auto markPixels = [&](QWidget *field) {
        const QImage shot = field->grab().toImage();
        int n = 0;
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, 0) == focusBlue ? 1 : 0;
        return n;
    };
    Bench bench;
    bench.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.window.editor().SelectAnswerField(1);
    QTRY_VERIFY(bench.canvas(1)->hasFocus());
    QVERIFY2(markPixels(bench.canvas(1)) > bench.canvas(1)->width() / 2, "the focused field is framed");
    QCOMPARE(markPixels(bench.canvas(0)), 0);
    // Never on paper.
    const AnswerCanvasWidget::PaperCopy paper;
    QCOMPARE(markPixels(bench.canvas(1)), 0);
}

void TestAnswerField::accessibleAnswer()
{
    Bench bench(EditorVariant::Peskar);
    AnswerCanvasWidget *field = bench.canvas(2);
    field->setAccessibleName(u"(3) の答え"_s);
    bench.window.editor().SelectAnswerField(2);
    QTest::keyClicks(field, u"x"_s);
    // F6 before and after the 2 puts only the 2 in the exponent, as the spoken text shows.
    QTest::keyClick(field, Qt::Key_F6);
    QTest::keyClicks(field, u"2"_s);
    QTest::keyClick(field, Qt::Key_F6);
    QTest::keyClicks(field, u"+1"_s);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), u"(3) の答え"_s);
    QVERIFY(iface->state().focusable && iface->state().editable);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    // The exponent cell is read as its digit inside the full-width bracketed label, so the spoken
    // string is longer than the three cells it stands for.
    const QString spoken = u"x［指数 2］+1"_s;
    QCOMPARE(text->text(0, text->characterCount()), spoken);
    QCOMPARE(text->cursorPosition(), spoken.size());
    // The caret follows the edits: two steps left stand before "+".
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Left);
    // Positions count characters of the spoken string: from the end, two steps left stop before +
    // at its index, even though the exponent label spans several characters.
    QCOMPARE(text->cursorPosition(), spoken.indexOf(u'+'));
    // Backspace removes the exponent cell just before the caret, leaving x+1.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(text->text(0, text->characterCount()), u"x+1"_s);
}

void TestAnswerField::enterRunsTheWriteCommand()
{
    Bench bench;
    QTest::keyClicks(bench.canvas(0), u"12"_s);
    QTest::keyClick(bench.canvas(0), Qt::Key_Return);
    QTest::keyClick(bench.canvas(0), Qt::Key_Enter);
    QTest::keyClick(bench.canvas(0), Qt::Key_Escape);
    // Delete is no character: the window system sends its text as 127.
    QTest::sendKeyEvent(QTest::Click, bench.canvas(0), Qt::Key_Delete, QString(QChar(127)), Qt::NoModifier);
    // Return and Enter each run one write command, giving 2; Escape and Delete (text 127) run none
    // and leave 12 unchanged.
    QCOMPARE(bench.window.writeCommands(), 2);
    QCOMPARE(bench.answer(0), u"12"_s);
    // The field must keep focus unless the window is no longer active.
    QVERIFY(bench.canvas(0)->hasFocus() || !bench.window.isActiveWindow());
}

void TestAnswerField::commandKeys()
{
    Bench bench;
    AnswerCanvasWidget *field = bench.canvas(0);
    QTest::keyClicks(field, u"x"_s);
    QTest::keyClick(field, Qt::Key_F6);
    QTest::keyClicks(field, u"2"_s);
    // Shift+Insert leaves the exponent, so the y that follows is written on the normal line.
    QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClicks(field, u"y"_s);
    QCOMPARE(bench.answer(0), u"x^2y"_s);
    // Insert alone does nothing; Ctrl+Insert raises again.
    QTest::keyClick(field, Qt::Key_Insert);
    QTest::keyClicks(field, u"z"_s);
    QTest::keyClick(field, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClicks(field, u"3"_s);
    QCOMPARE(bench.answer(0), u"x^2yz^3"_s);
    // The two backspaces remove the exponent 3 and then z, going back to x^2y.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(bench.answer(0), u"x^2y"_s);
    // One step left puts the caret between the exponent 2 and y, so w is inserted there.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, u"w"_s);
    QCOMPARE(bench.answer(0), u"x^2wy"_s);
}

void TestAnswerField::modifiedUpOnFieldWithoutFractions()
{
    Bench bench;
    bench.window.editor().SelectAnswerField(1);
    QTest::keyClicks(bench.canvas(1), u"7"_s);
    QVERIFY(!bench.window.editor().active().AllowsFractions);
    // On a field without fractions, Shift+Up neither changes field nor opens a dialog, while plain
    // Up moves to field 0.
    QTest::keyClick(bench.canvas(1), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(bench.window.editor().currentField(), 1);
    QVERIFY(bench.dialogs.shown().isEmpty());
    QTest::keyClick(bench.canvas(1), Qt::Key_Up);
    QCOMPARE(bench.window.editor().currentField(), 0);

    // On a field with fractions Shift+Down starts a denominator.
    bench.window.editor().SelectAnswerField(2);
    QVERIFY(bench.window.button("Command40")->isVisibleTo(&bench.window));
    QTest::keyClick(bench.canvas(2), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClicks(bench.canvas(2), u"4"_s);
    // The first written cell of field 2 must carry CellPlace::Bunbo after Shift+Down.
    QCOMPARE(bench.window.editor().writtenCells(2)[0].Place, CellPlace::Bunbo);
}

void TestAnswerField::heldKeyActsOnce()
{
    Bench bench;
    AnswerCanvasWidget *field = bench.canvas(0);
    QTest::keyClicks(field, u"123"_s);
    QCOMPARE(bench.window.editor().Cursor[0], 3);
    // One press followed by five autorepeat release/press pairs must leave the caret at 3; only
    // the final real release moves it one step left, to 2.
    QTest::keyPress(field, Qt::Key_Left);
    for (int i = 0; i < 5; ++i) {
        sendRelease(field, Qt::Key_Left, true);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(field, &repeat);
    }
    QCOMPARE(bench.window.editor().Cursor[0], 3);
    sendRelease(field, Qt::Key_Left, false);
    QCOMPARE(bench.window.editor().Cursor[0], 2);
}

void TestAnswerField::drawingLandsInTheCell()
{
    Bench bench;
    bench.window.editor().SelectAnswerField(2);
    QTest::keyClicks(bench.canvas(2), u"8"_s);
    const QImage image = bench.canvas(2)->image();
    const qreal ratio = image.devicePixelRatio();
    // The first cell spans x 20..46 of 320 units, y -24..26 of -70..70.
    const QSizeF size = bench.canvas(2)->size();
    auto toPixel = [&](double x, double y) {
        // Maps editor units to image pixels: x spans 320 units across the width, y from -70 to 70
        // spans the height, both scaled by the device pixel ratio. For example, at 300 px wide and
        // ratio 1, x 20 gives 20*300/320 = 18.
        return QPoint(int(x * size.width() / 320 * ratio), int((y + 70) * size.height() / 140 * ratio));
    };
    const QRect cell(toPixel(20, -24), toPixel(46, 26));
    int dark = 0, darkOutside = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Blue is tested first so the caret is never counted as dark ink; any dark pixel
            // outside the first cell fails the test.
            if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60)
                ++blue;
            else if (qGray(p) < 100)
                (cell.contains(x, y) ? dark : darkOutside) += 1;
        }
    }
    QVERIFY2(dark > 10, "the digit is drawn inside its cell");
    QCOMPARE(darkOutside, 0);
    // A missing caret is accepted while it is in its erased blink phase.
    QVERIFY2(blue > 0 || bench.window.editor().CaretErased, "the caret is drawn");
}

void TestAnswerField::placeButtonsFollowTheCaret()
{
    Bench bench;
    bench.window.editor().SelectAnswerField(2);
    QTest::keyClicks(bench.canvas(2), u"1"_s);
    bench.window.editor().SetDenominatorPlace();
    bench.window.editor().BlinkCaret();
    // Each colour check follows a BlinkCaret call, so the buttons are compared as they stand after
    // a blink step.
    QCOMPARE(buttonColour(bench.window.button("Command40")), kLightYellow);
    QCOMPARE(buttonColour(bench.window.button("Command39")), kGrey);
    bench.window.editor().SetNormalPlace();
    bench.window.editor().ToggleExponent();
    bench.window.editor().BlinkCaret();
    QVERIFY(bench.window.button("Command42")->property("tesmalPicture").toString().endsWith(u"sisuu2.bmp"));
    QCOMPARE(buttonColour(bench.window.button("Command39")), kLightYellow);
}

void TestAnswerField::longAnswerScrollsWithTheCaret()
{
    // Fifteen black symbols in Peskar's narrowest field: on screen the caret
    // (the only blue) is always inside the field, and a mark shows at the
    // edge beyond which symbols are hidden.
    const QRgb kMark = qRgb(0x59, 0x59, 0x59);
    Bench bench;
    AnswerCanvasWidget *field = bench.canvas(0);
    QTest::keyClicks(field, u"abcdefghijk1234"_s);
    QCOMPARE(bench.answer(0), u"abcdefghijk1234"_s);
    struct Seen
    {
        int caretX = -1; // leftmost blue pixel, -1 for none
        bool markLeft = false;
        bool markRight = false;
    };
    // Redraws the caret first if it is erased, so every grab has the caret to find.
    auto look = [&] {
        if (bench.window.editor().CaretErased)
            bench.window.editor().BlinkCaret();
        const QImage shot = field->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        Seen seen;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Keeps the leftmost blue pixel in device pixels; mark() below compares columns
                // against it before it is scaled.
                if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60 && (seen.caretX < 0 || x < seen.caretX))
                    seen.caretX = x;
            }
        }
        // A mark is its grey at mid height, a few pixels in from its edge;
        // where there is none, that strip holds nothing dark at all.
        const int middle = shot.height() / 2;
        // A mark is found either by its exact grey at mid height in column x, or by any pixel
        // darker than gray 200 in columns from..to, skipping 2 logical pixels at the top and
        // bottom and the caret's column.
        auto mark = [&](int x, int from, int to) {
            if (shot.pixel(x, middle) == kMark)
                return true;
            for (int px = from; px <= to; ++px) {
                for (int y = int(2 * ratio); y < shot.height() - int(2 * ratio); ++y)
                    if (qGray(shot.pixel(px, y)) < 200 && px != seen.caretX)
                        return true;
            }
            return false;
        };
        const int w = shot.width();
        // Both strips are placed in logical pixels scaled by ratio; at ratio 2 the left probe is x
        // 10 and its strip covers 4..14, and the right strip mirrors it.
        seen.markLeft = mark(int(5 * ratio), int(2 * ratio), int(7 * ratio));
        seen.markRight = mark(w - 1 - int(4 * ratio), w - int(8 * ratio), w - 1 - int(2 * ratio));
        // Converted to logical pixels only after mark() has used it, since mark() works in device
        // pixels.
        seen.caretX = seen.caretX < 0 ? -1 : int(seen.caretX / ratio);
        return seen;
    };
    const Seen atEnd = look();
    // At the end of the answer, the caret must be in the right half, at least 2 pixels short of
    // the edge, with hidden symbols marked on the left only.
    QVERIFY2(atEnd.caretX > field->width() / 2 && atEnd.caretX < field->width() - 2, qPrintable(QString::number(atEnd.caretX)));
    QVERIFY(atEnd.markLeft);
    QVERIFY(!atEnd.markRight);
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(bench.window.editor().Cursor[0], 0);
    const Seen atStart = look();
    QVERIFY2(atStart.caretX > 1 && atStart.caretX < field->width() / 2, qPrintable(QString::number(atStart.caretX)));
    QVERIFY(!atStart.markLeft);
    QVERIFY(atStart.markRight);
    // The whole answer is still drawn, for the page print.
    const QImage whole = field->wholeAnswerImage();
    // The full answer image must be more than three times the field's width, so the scrolled-off
    // symbols are still drawn in it.
    QVERIFY(whole.deviceIndependentSize().width() > 3 * field->width());
}

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAnswerField)
#include "tst_answerfield.moc"
