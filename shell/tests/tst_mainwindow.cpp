/*
 * Checks the main window of the two programs, Peskar and Nolva, with Qt Test: what its key buttons
 * write, which signals its buttons and menus send, how its panels hide and restack, its About
 * window, printing to PDF, page images, input-method handling, placement on the screen, caption
 * wrapping and contrast. Frame wires a real MDIForm1 to an EditorRig's editor through a
 * ButtonEditorPanel, so clicking a window button ends up as cells in the rig's active answer
 * field. writtenBy builds the right Frame for a program, clicks a list of buttons and reads back
 * the cell texts. Each slot ending in _data fills the rows that QFETCH reads in the slot of the
 * same name. PrintablePage and the local bluePixels support the printing and page-image tests.
 */
#include "base/formkit.h"
#include "base/scripteddialogs.h"
#include "base/testing/darkdesktop.h"
#include "base/twips.h"
#include "editor/answercanvaswidget.h"
#include "editor/buttonpanel.h"
#include "editor/editortestwindow.h"
#include "editor/symbolroutes.h"
#include "editor/tests/editorrig.h"
#include "shell/endform.h"
#include "shell/frmabout.h"
#include "shell/frmusname.h"
#include "shell/storagestate.h"
#include "shell/inputmodecomponent.h"
#include "shell/mainbuttons.h"
#include "shell/mdiform1.h"
#include "shell/printing.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

// Lets Program values go into QTest data columns and come back out through QFETCH.
Q_DECLARE_METATYPE(Program)

namespace {

// Size of each of the rig's two answer canvases, the same 6000 by 555 used for the printable
// pages' fields further down.
const QSize kCanvas(6000, 555);

// A main window whose buttons drive an editor on fake windows.
template <class Editor>
struct Frame
{
    // The initializer order matches the members' declaration order. The panel is bound to the
    // rig's editor before the window gets the panel, so button clicks reach that editor from the
    // first click on.
    explicit Frame(Program program) : window(program), rig({kCanvas, kCanvas}), panel(nullptr, QString())
    {
        panel.setEditor(rig.editor, rig.host, &owner);
        window.setEditorPanel(&panel);
    }

    // A missing button fails the test with its name as the message. QVERIFY2 returns only from
    // this helper, so a caller's loop goes on.
    void click(const QString &name)
    {
        QPushButton *b = window.button(name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }

    // Joins the Text of the active field's first CellCount cells in cell order; an empty field
    // gives an empty string.
    QString written() const
    {
        QString text;
        const auto &field = rig.editor.active();
        for (int k = 0; k < field.CellCount; ++k)
            text += field.Cells[k].Text;
        return text;
    }

    // The window whose buttons and menus the tests press.
    MDIForm1 window;
    // Holds the editor the panel writes into and the host that counts the editor's requests.
    EditorRig<Editor> rig;
    // Passed to setEditor as its third argument; it lives exactly as long as the frame.
    QObject owner;
    // Carries the window's key clicks to rig.editor.
    ButtonEditorPanel panel;
};

// Peskar gets an AnswerEditor and every other program a NolvaAnswerEditor. The generic lambda lets
// both Frame types share one click-and-read loop. For example, Peskar with Command7 then Command8
// reads back "ab".
QString writtenBy(Program program, const QStringList &clicks)
{
    auto run = [&](auto &frame) {
        for (const QString &name : clicks)
            frame.click(name);
        return frame.written();
    };
    if (program == Program::Peskar) {
        Frame<AnswerEditor> frame(program);
        return run(frame);
    }
    Frame<NolvaAnswerEditor> frame(program);
    return run(frame);
}

// Turns a brace list of widgets into a QList so it can be compared with visiblePanels() in
// QCOMPARE.
QList<QWidget *> panels(std::initializer_list<QWidget *> list)
{
    return QList<QWidget *>(list);
}

} // namespace

// Every data-driven slot is declared right after its _data partner, which QtTest needs in order to
// pair them.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyButtonWritesItsSymbol_data();
    void keyButtonWritesItsSymbol();
    void editingButtonsReachTheEditor_data();
    void editingButtonsReachTheEditor();
    void writeButtonAndMenuCommit();
    void clearAllTurnsOrangeThenGrey();
    void nolvaLetterAFlashes();
    void mainButtonsAndMenusSignal();
    void peskarPanelToggles();
    void nolvaPanelTogglesRestack();
    void framesStayCentred();
    void maximisingReturnsToNormal();
    void everyPanelSymbolHasAKeyboardRoute_data();
    void everyPanelSymbolHasAKeyboardRoute();
    void menuShortcuts_data();
    void menuShortcuts();
    void menusInBarOrder_data();
    void menusInBarOrder();
    void aboutWindow_data();
    void aboutWindow();
    void pagePrintWithoutPrinterOffersPdf();
    void printerSetupCancelledChangesNothing();
    void pageImageShowsAnswersWithoutBorders();
    void pageImageShowsALongAnswerWhole();
    void outsideComponentKeepsFieldsPlain();
    void windowFitsTheFreePartOfTheScreen_data();
    void windowFitsTheFreePartOfTheScreen();
    void writeButtonBreaksBetweenItsWords();
    void captionsReadableOnADarkDesktop_data();
    void captionsReadableOnADarkDesktop();
    void contrastRatios_data();
    void contrastRatios();
};

// Each row is named by program and button, such as "Peskar Command7", and holds the text one click
// on that button must write.
void TestMainWindow::keyButtonWritesItsSymbol_data()
{
    // Column types must match the QFETCH types in keyButtonWritesItsSymbol.
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("symbol");

    // Builds a row's name from the program and the button name, then appends the row's three
    // values.
    auto add = [](Program program, const QString &name, const QString &symbol) {
        const char *which = program == Program::Peskar ? "Peskar" : "Nolva";
        QTest::addRow("%s %s", which, qPrintable(name)) << program << name << symbol;
    };
    // The upper-case panel: I, J, U, V and W have no key.
    const QString upper = u"ABCDEFGHKLMNOPQRSTXYZ"_s;
    for (int i = 0; i < upper.size(); ++i)
        add(Program::Peskar, u"Command70_%1"_s.arg(i), upper.mid(i, 1));

    // Keys common to both programs: lower-case letters on 7 to 18, digits 0 to 9 on 25 to 34, and
    // the point on 35.
    const QList<std::pair<int, QString>> letters = {
        {7, u"a"_s}, {8, u"b"_s}, {9, u"c"_s}, {10, u"d"_s}, {11, u"e"_s}, {12, u"f"_s}, {13, u"g"_s},
        {14, u"m"_s}, {15, u"n"_s}, {16, u"x"_s}, {17, u"y"_s}, {18, u"z"_s}, {25, u"0"_s}, {26, u"1"_s},
        {27, u"2"_s}, {28, u"3"_s}, {29, u"4"_s}, {30, u"5"_s}, {31, u"6"_s}, {32, u"7"_s}, {33, u"8"_s},
        {34, u"9"_s}, {35, u"."_s},
    };
    // Symbol keys that also write the same thing in both programs.
    const QList<std::pair<int, QString>> symbols = {
        {37, u"{"_s}, {38, u"}"_s}, {50, u"\u2266"_s}, {49, u"\u2267"_s}, {57, u"\u2220"_s}, {44, u"\u00B1"_s},
        {51, u"\u03C0"_s}, {19, u"("_s}, {20, u")"_s}, {47, u"<"_s}, {48, u">"_s}, {36, u"="_s},
        {21, u"+"_s}, {22, u"-"_s}, {23, u"\u00D7"_s}, {24, u"\u00F7"_s},
    };
    // Each shared pair becomes one row for Peskar and one for Nolva.
    for (Program program : {Program::Peskar, Program::Nolva}) {
        for (const auto &[number, symbol] : letters + symbols)
            add(program, u"Command%1"_s.arg(number), symbol);
    }
    // Peskar-only keys from here down to the degree key.
    add(Program::Peskar, u"Command60"_s, u"o"_s);
    add(Program::Peskar, u"Command58"_s, u"p"_s);
    add(Program::Peskar, u"Command59"_s, u"q"_s);
    add(Program::Peskar, u"Command52"_s, u":"_s);
    add(Program::Peskar, u"Command61"_s, u"\u2261"_s);
    add(Program::Peskar, u"Command62"_s, u"\u2225"_s);
    // The degree key is captioned "度" but writes the handakuten mark.
    add(Program::Peskar, u"Command63"_s, u"\u309C"_s);
    // Nolva's Command52 writes a different character from Peskar's colon.
    add(Program::Nolva, u"Command52"_s, u"\uFF1A"_s);
    // Nolva's keys that write nothing.
    for (const QString &name : {u"Command58"_s, u"Command59"_s, u"Command60"_s, u"Command61"_s, u"Command62"_s,
                                u"Command63"_s})
        add(Program::Nolva, name, QString());
}

// A row with an empty symbol passes only when the click writes nothing at all.
void TestMainWindow::keyButtonWritesItsSymbol()
{
    QFETCH(Program, program);
    QFETCH(QString, button);
    QFETCH(QString, symbol);
    // Each row starts from a new frame, so nothing written by an earlier row is carried over.
    QCOMPARE(writtenBy(program, {button}), symbol);
}

// Rows pair a click sequence with the full text the active field must hold afterwards.
void TestMainWindow::editingButtonsReachTheEditor_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("written");

    // Command70(21) writes again what was chosen last, by any key.
    QTest::newRow("again after K") << QStringList{u"Command70_8"_s, u"Command70_21"_s} << u"KK"_s;
    // Two repeats after the digit key give three ones in all.
    QTest::newRow("again after a digit")
        << QStringList{u"Command26"_s, u"Command70_21"_s, u"Command70_21"_s} << u"111"_s;
    // Command45 takes off the last symbol: "ab" becomes "a".
    QTest::newRow("delete one") << QStringList{u"Command7"_s, u"Command8"_s, u"Command45"_s} << u"a"_s;
    // Left, then a key: the symbol goes before the last one.
    QTest::newRow("left then write")
        << QStringList{u"Command7"_s, u"Command8"_s, u"Command54"_s, u"Command9"_s} << u"acb"_s;
    // Right undoes the left move, so "c" lands after "b" instead of before it.
    QTest::newRow("left, right, write")
        << QStringList{u"Command7"_s, u"Command8"_s, u"Command54"_s, u"Command55"_s, u"Command9"_s} << u"abc"_s;
}

// All rows run on Peskar's editor and buttons.
void TestMainWindow::editingButtonsReachTheEditor()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, written);
    // Only the cell texts are compared; the caret's final position is not checked.
    QCOMPARE(writtenBy(Program::Peskar, clicks), written);
}

// A Frame<AnswerEditor> is used for Nolva too; only the count of write commands reaching the host
// is checked for it.
void TestMainWindow::writeButtonAndMenuCommit()
{
    for (Program program : {Program::Peskar, Program::Nolva}) {
        Frame<AnswerEditor> frame(program);
        frame.click(u"Command43"_s);
        QCOMPARE(frame.rig.host.writeCommands, 1);
        if (program == Program::Peskar) {
            // Only Peskar's window is asked for the kakikomi_1 menu item here; its second commit
            // must raise the count to 2.
            frame.window.action(u"kakikomi_1"_s)->trigger();
            QCOMPARE(frame.rig.host.writeCommands, 2);
        }
    }

    // Fraction places and the exponent reach the editor too.
    Frame<AnswerEditor> frame(Program::Peskar);
    // After Command40 the next symbol, "2", becomes cell 0 with Place Bunbo.
    frame.click(u"Command40"_s);
    frame.click(u"Command27"_s);
    // After Command41 the "1" becomes cell 1 with Place Bunsi, so the text reads "21".
    frame.click(u"Command41"_s);
    frame.click(u"Command26"_s);
    QCOMPARE(frame.written(), u"21"_s);
    QCOMPARE(frame.rig.cell(0).Place, CellPlace::Bunbo);
    QCOMPARE(frame.rig.cell(1).Place, CellPlace::Bunsi);
    // Command39 then Command42 make the next symbol, x from Command16, a Futuu cell marked as
    // exponent.
    frame.click(u"Command39"_s);
    frame.click(u"Command42"_s);
    frame.click(u"Command16"_s);
    QCOMPARE(frame.rig.cell(2).Place, CellPlace::Futuu);
    QVERIFY(frame.rig.cell(2).IsExponent);

    // With no editor in use the buttons do nothing.
    frame.panel.clearEditor();
    // With the editor cleared from the panel, the "a" key leaves the text at "21x".
    frame.click(u"Command7"_s);
    QCOMPARE(frame.written(), u"21x"_s);
}

// The clear button stays orange after clearing until the panel is told to reset it. The host
// counts the editor's requests for that reset.
void TestMainWindow::clearAllTurnsOrangeThenGrey()
{
    Frame<AnswerEditor> frame(Program::Peskar);
    frame.click(u"Command7"_s);
    QPushButton *clear = frame.window.button(u"Command46"_s);
    // Yes is queued before the click, so any question the clear raises is answered with it.
    frame.rig.host.dialogsFake.script(DialogAnswer::Yes);
    frame.click(u"Command46"_s);
    QCOMPARE(frame.written(), QString());
    // Orange while it clears; the editor then asks its panel for grey.
    QCOMPARE(buttonColour(clear), kLightOrange);
    QCOMPARE(frame.rig.host.clearButtonResets, 1);
    frame.panel.resetClearButtonColour();
    QCOMPARE(buttonColour(clear), kGrey);
}

// On Nolva, the "a" key writes and lights its button orange. Timer2, at 300 ms, turns it back to
// grey and then stops.
void TestMainWindow::nolvaLetterAFlashes()
{
    Frame<NolvaAnswerEditor> frame(Program::Nolva);
    QPushButton *a = frame.window.button(u"Command7"_s);
    QCOMPARE(buttonColour(a), kGrey);
    frame.click(u"Command7"_s);
    QCOMPARE(frame.written(), u"a"_s);
    QCOMPARE(buttonColour(a), kLightOrange);
    QVERIFY(frame.window.Timer2()->isActive());
    QCOMPARE(frame.window.Timer2()->interval(), 300);
    // QTRY_COMPARE keeps the event loop running until the timer has fired, for at most Qt Test's
    // default timeout.
    QTRY_COMPARE(buttonColour(a), kGrey);
    QVERIFY(!frame.window.Timer2()->isActive());

    // Peskar's "a" only writes.
    Frame<AnswerEditor> peskar(Program::Peskar);
    peskar.click(u"Command7"_s);
    QCOMPARE(buttonColour(peskar.window.button(u"Command7"_s)), kGrey);
    QVERIFY(!peskar.window.Timer2()->isActive());
}

// Peskar's page signal comes from both the mondai3 menu item and the Command3 button, so it counts
// 2. keika_1, syokika and kensaku2 each map to one signal.
void TestMainWindow::mainButtonsAndMenusSignal()
{
    MDIForm1 peskar(Program::Peskar);
    QSignalSpy page(&peskar, &MDIForm1::Command3_Click);
    QSignalSpy progress(&peskar, &MDIForm1::Command5_Click);
    QSignalSpy reset(&peskar, &MDIForm1::syokika_Click);
    QSignalSpy items(&peskar, &MDIForm1::itemListRequested);
    QSignalSpy results(&peskar, &MDIForm1::resultsRequested);
    peskar.action(u"seiseki"_s)->trigger();
    QCOMPARE(results.size(), 1);
    QCOMPARE(peskar.action(u"seiseki"_s)->text(), u"成績表"_s);
    peskar.action(u"mondai3"_s)->trigger();
    peskar.button(u"Command3"_s)->click();
    peskar.action(u"keika_1"_s)->trigger();
    peskar.action(u"syokika"_s)->trigger();
    peskar.action(u"kensaku2"_s)->trigger();
    QCOMPARE(page.size(), 2);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(items.size(), 1);
    QCOMPARE(peskar.button(u"Command5"_s)->text(), u"経過"_s);
    QCOMPARE(buttonColour(peskar.button(u"Command3"_s)), kLightYellow);
    // Peskar's unused buttons are disabled, have no caption and stay grey.
    for (const QString &name : {u"Command1"_s, u"Command2"_s, u"Command4"_s, u"Command64"_s, u"Command65"_s}) {
        QVERIFY(!peskar.button(name)->isEnabled());
        QVERIFY(peskar.button(name)->text().isEmpty());
        QCOMPARE(buttonColour(peskar.button(name)), kGrey);
    }

    MDIForm1 nolva(Program::Nolva);
    // QSignalSpy is a QObject and cannot be copied or moved, so the spies are kept through
    // unique_ptr.
    std::vector<std::unique_ptr<QSignalSpy>> guide;
    for (auto signal : {&MDIForm1::Command1_Click, &MDIForm1::Command2_Click, &MDIForm1::Command3_Click,
                        &MDIForm1::Command4_Click})
        guide.push_back(std::make_unique<QSignalSpy>(&nolva, signal));
    QSignalSpy search(&nolva, &MDIForm1::itemListRequested);
    const QStringList menuItems = {u"mondai1"_s, u"monndai2"_s, u"mondai3"_s, u"monndai4"_s};
    // Menu items are paired by index with Command1_Click to Command4_Click; the item names are
    // spelt as the window registers them.
    for (int i = 0; i < 4; ++i) {
        nolva.action(menuItems[i])->trigger();
        QCOMPARE(guide[i]->size(), 1);
    }
    // The search menu item and the Command5 button both send itemListRequested, giving 2.
    nolva.action(u"subKensa2"_s)->trigger();
    nolva.button(u"Command5"_s)->click();
    QCOMPARE(search.size(), 2);
    // action() returns null for items Nolva's window does not have.
    QVERIFY(!nolva.action(u"kensaku2"_s));
    QVERIFY(!nolva.action(u"syokika"_s));
    QVERIFY(!nolva.action(u"seiseki"_s));
}

// The checks below show which menu item drives which panel: aruph3 drives Picture1, arupha
// Picture2, Oomoji Picture5 and graph4 Picture3. At load all four are shown in the order p1, p5,
// p2, p3.
void TestMainWindow::peskarPanelToggles()
{
    MDIForm1 w(Program::Peskar);
    w.show();
    QWidget *p1 = w.Picture1(), *p2 = w.Picture2(), *p3 = w.Picture3(), *p5 = w.Picture5();
    QCOMPARE(w.visiblePanels(), panels({p1, p5, p2, p3}));
    QAction *aruph3 = w.action(u"aruph3"_s);
    QAction *arupha = w.action(u"arupha"_s);
    QAction *oomoji = w.action(u"Oomoji"_s);
    QAction *graph4 = w.action(u"graph4"_s);
    for (QAction *item : {aruph3, arupha, oomoji, graph4})
        QVERIFY(item->isChecked());

    // Hide the main buttons, then the letters again: they go to the very top.
    aruph3->trigger();
    QVERIFY(!aruph3->isChecked());
    arupha->trigger();
    QVERIFY(!p2->isVisible());
    arupha->trigger();
    QCOMPARE(w.visiblePanels(), panels({p2, p5, p3}));
    // Positions settle only after events are handled, so the y value is polled.
    QTRY_COMPARE(p2->y(), 0);
    // p5 now sits directly below p2, at panelTop 540.
    QCOMPARE(w.panelTop(p5), 540);

    // With the main buttons shown, a re-shown panel joins directly below them.
    aruph3->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p2, p5, p3}));
    oomoji->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p2, p3}));
    // p5 goes back under p1, at twipsToPixels(555), and p2 follows it.
    oomoji->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p5, p2, p3}));
    QTRY_COMPARE(p5->y(), twipsToPixels(555));

    // Hiding p3 also clears graph4's check mark; showing it again puts p3 last.
    graph4->trigger();
    QVERIFY(!graph4->isChecked());
    QCOMPARE(w.visiblePanels(), panels({p1, p5, p2}));
    graph4->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p5, p2, p3}));
}

// Nolva has no Picture5 and no Oomoji item. After show only p1 is visible, although the three menu
// items stay checked.
void TestMainWindow::nolvaPanelTogglesRestack()
{
    MDIForm1 w(Program::Nolva);
    QWidget *p1 = w.Picture1(), *p2 = w.Picture2(), *p3 = w.Picture3();
    QVERIFY(!w.Picture5());
    QVERIFY(!w.action(u"Oomoji"_s));
    // The key panels are hidden at load; the marks stay set.
    w.show();
    for (const char *item : {"aruph3", "arupha", "graph4"})
        QVERIFY(w.action(QString::fromLatin1(item))->isChecked());
    QCOMPARE(w.visiblePanels(), panels({p1}));

    // A panel shown out of order is put back in order by the next toggle.
    w.showPanelAt(p2, 5000);
    w.showPanelAt(p3, 0);
    QCOMPARE(w.visiblePanels(), panels({p3, p1, p2}));
    w.GraphPos();
    QCOMPARE(w.visiblePanels(), panels({p1, p2, p3}));

    QAction *aruph3 = w.action(u"aruph3"_s);
    aruph3->trigger();
    QCOMPARE(w.visiblePanels(), panels({p2, p3}));
    aruph3->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p2, p3}));
    // p3 is stacked under p1 and p2 by their heights rather than left where showPanelAt put it.
    QTRY_COMPARE(p3->y(), twipsToPixels(555 + 510));

    QAction *arupha = w.action(u"arupha"_s);
    arupha->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p3}));
    arupha->trigger();
    QCOMPARE(w.visiblePanels(), panels({p1, p2, p3}));
}

// At a window 12000 twips wide each frame is 9435 twips wide, at x = (12000 - 9435) / 2 = 1282
// twips by integer division, then converted to pixels. Picture1's actual width is used, because
// pixel rounding can shift it.
void TestMainWindow::framesStayCentred()
{
    MDIForm1 w(Program::Peskar);
    w.show();
    w.resize(twipsToPixels(12000), w.height());
    // Waits until layout has stretched Picture1 across the resized window.
    QTRY_COMPARE(w.Picture1()->width(), w.width());
    for (const char *frame : {"Frame1", "Frame2", "Frame3", "Frame5"}) {
        QWidget *f = w.findChild<QWidget *>(QString::fromLatin1(frame));
        QCOMPARE(f->x(), twipsToPixels((pixelsToTwips(w.Picture1()->width()) - 9435) / 2));
        QCOMPARE(f->width(), twipsToPixels(9435));
    }
}

// The Nolva window refuses maximising: it is not maximised straight after the request and returns
// to its earlier size.
void TestMainWindow::maximisingReturnsToNormal()
{
    MDIForm1 w(Program::Nolva);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize before = w.size();
    w.setWindowState(Qt::WindowMaximized);
    // This is read before any event is handled, so the refusal must already have taken effect.
    QVERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), before);
}

void TestMainWindow::everyPanelSymbolHasAKeyboardRoute_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("Peskar") << Program::Peskar;
    QTest::newRow("Nolva") << Program::Nolva;
}

// Only keys whose action is Write are checked. The field is cleared before each key, so exactly
// one cell must come from the route.
void TestMainWindow::everyPanelSymbolHasAKeyboardRoute()
{
    // Each key that writes a symbol names a keyboard route in its tooltip,
    // and that route, typed into an answer field, writes what the key writes.
    QFETCH(Program, program);
    // The bench editor follows the same program as the window whose tooltips are read.
    const EditorVariant variant = program == Program::Peskar ? EditorVariant::Peskar : EditorVariant::Nolva;
    MDIForm1 window(program);
    ScriptedDialogs dialogs;
    EditorTestWindow bench(dialogs, {QRect(900, 400, 9000, 855)}, QString(), variant);
    bench.show();
    bench.openPage();
    AnswerCanvasWidget *field = bench.canvasWidget(0);

    // Peskar also has the upper-case panel, so its keys are checked as well.
    QList<KeyButton> keys = letterKeys(program) + symbolKeys(program);
    if (program == Program::Peskar)
        keys += upperCaseKeys();
    int checked = 0;
    for (const KeyButton &key : std::as_const(keys)) {
        if (key.action != KeyAction::Write)
            continue;
        const QString route = keyboardRoute(variant, key.symbol);
        QVERIFY2(!route.isEmpty(), qPrintable(key.name));
        QPushButton *b = window.button(key.name);
        QVERIFY2(b && b->toolTip().contains(route), qPrintable(key.name));

        bench.editor().ClearAnswer();
        QCOMPARE(bench.editor().active().CellCount, 0);
        // The loop keeps the last route whose key name equals the tooltip's route, or null when
        // none does.
        const SymbolRoute *ours = nullptr;
        for (const SymbolRoute &r : kSymbolRoutes)
            ours = QString::fromUtf16(r.keyName) == route ? &r : ours;
        // A named route is sent as Ctrl with its key; any other route is typed as plain text.
        if (ours)
            QTest::sendKeyEvent(QTest::Click, field, ours->key, QString(), Qt::ControlModifier);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, route, Qt::NoModifier);
        QCOMPARE(bench.editor().active().CellCount, 1);
        QCOMPARE(bench.editor().active().Cells[0].Text, key.symbol);
        ++checked;
    }
    // The symbols without a plain key are among them.
    QVERIFY(checked > 30);
    // Fails if any keystroke made a dialog appear.
    QVERIFY(dialogs.shown().isEmpty());
}

// Rows give a menu item's object name and the shortcut it must carry.
void TestMainWindow::menuShortcuts_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Peskar write") << Program::Peskar << u"kakikomi_1"_s << QKeySequence(u"Ctrl+S"_s);
    QTest::newRow("Peskar quit") << Program::Peskar << u"owari"_s << QKeySequence(u"Ctrl+Q"_s);
    QTest::newRow("Peskar print") << Program::Peskar << u"pri1"_s << QKeySequence(u"Ctrl+P"_s);
    QTest::newRow("Peskar item list") << Program::Peskar << u"kensaku2"_s << QKeySequence(u"Ctrl+F"_s);
    QTest::newRow("Peskar progress") << Program::Peskar << u"keika_1"_s << QKeySequence(u"Ctrl+K"_s);
    QTest::newRow("Peskar page") << Program::Peskar << u"mondai3"_s << QKeySequence(u"Ctrl+1"_s);
    QTest::newRow("Peskar results") << Program::Peskar << u"seiseki"_s << QKeySequence(u"Ctrl+R"_s);
    QTest::newRow("Nolva quit") << Program::Nolva << u"owari"_s << QKeySequence(u"Ctrl+Q"_s);
    QTest::newRow("Nolva item list") << Program::Nolva << u"subKensa2"_s << QKeySequence(u"Ctrl+F"_s);
    QTest::newRow("Nolva practice") << Program::Nolva << u"monndai4"_s << QKeySequence(u"Ctrl+4"_s);
}

// Checks the shortcut setting, then presses it on the active window and expects exactly one
// trigger.
void TestMainWindow::menuShortcuts()
{
    QFETCH(Program, program);
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    MDIForm1 w(program);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction *a = w.action(item);
    QVERIFY(a);
    QCOMPARE(a->shortcut(), keys);
    // Quitting would end the test's window: the key is seen, not obeyed.
    if (item == u"owari")
        QObject::disconnect(a, &QAction::triggered, &w, nullptr);
    QSignalSpy triggered(a, &QAction::triggered);
    // Shortcuts only fire in the active window, so activation is awaited first.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keySequence(&w, keys);
    QCOMPARE(triggered.size(), 1);

    // No menu key takes one of the keys that write a panel symbol.
    for (QAction *other : w.findChildren<QAction *>()) {
        for (const QKeySequence &seq : other->shortcuts()) {
            for (const SymbolRoute &r : kSymbolRoutes) {
                for (Qt::Key k : {r.key, r.shiftedKey})
                    QVERIFY2(!k || seq != QKeySequence(Qt::CTRL | k), qPrintable(other->objectName()));
            }
        }
    }
}

// In the bar row, titles alternate with empty spacer entries. The view row lists the view menu's
// items, with "-" for a separator.
void TestMainWindow::menusInBarOrder_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QStringList>("view");
    QTest::newRow("Peskar") << Program::Peskar
                            << QStringList{u"目　次"_s, {}, u"表示"_s, {}, u"印刷"_s, {}, u"検索"_s, {},
                                           u"バージョン情報"_s}
                            << QStringList{u"-"_s, u"主ボタン"_s, u"-"_s, u"文字数字ボタン"_s, u"-"_s,
                                           u"大文字ボタン"_s, u"-"_s, u"特殊文字類入力"_s, u"-"_s};
    QTest::newRow("Nolva") << Program::Nolva
                           << QStringList{u"目　次"_s, {}, u"表示"_s, {}, u"印刷"_s, {}, u"検索"_s, {},
                                          u"バージョン情報"_s}
                           << QStringList{u"-"_s, u"主ボタン"_s, u"-"_s, u"文字数字ボタン"_s, u"-"_s,
                                          u"特殊文字類入力"_s, u"-"_s};
}

// The bar's actions are read in order, and each action's menu is kept at the same index as its
// title.
void TestMainWindow::menusInBarOrder()
{
    QFETCH(Program, program);
    QFETCH(QStringList, bar);
    QFETCH(QStringList, view);
    MDIForm1 w(program);
    QStringList titles;
    QList<QMenu *> menus;
    for (QAction *a : w.menuBar()->actions()) {
        titles << a->text();
        menus << a->menu();
    }
    QCOMPARE(titles, bar);
    // The spacers hold nothing and are not shown: the keyboard passes them
    // and assistive technology does not read them out.
    for (int i = 1; i < menus.size(); i += 2) {
        QVERIFY(menus[i]->actions().isEmpty());
        QVERIFY(!w.menuBar()->actions()[i]->isVisible());
    }
    QStringList items;
    // Index 2 is the view menu; separators become "-".
    for (QAction *a : menus[2]->actions())
        items << (a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(items, view);
    // The index menu: no leading separator, one after every item.
    const QList<QAction *> index = menus[0]->actions();
    QVERIFY(!index.first()->isSeparator());
    for (int i = 0; i < index.size(); ++i)
        QCOMPARE(index[i]->isSeparator(), i % 2 == 1);
    QCOMPARE(index[index.size() - 2], w.owari());
}

void TestMainWindow::aboutWindow_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::newRow("Peskar") << Program::Peskar << u"Verjyon2"_s << u"Peskarのﾊﾞｰｼﾞｮﾝ情報"_s
                            << u"ﾊﾞｰｼﾞｮﾝ 1.1.84"_s;
    QTest::newRow("Nolva") << Program::Nolva << u"ver11"_s << u"Nolvaのﾊﾞｰｼﾞｮﾝ情報"_s << u"ﾊﾞｰｼﾞｮﾝ 1.1.72"_s;
}

// The About window is non-modal, is reused, and is hidden by Esc, by Return and by closing the
// main window.
void TestMainWindow::aboutWindow()
{
    QFETCH(Program, program);
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, version);
    MDIForm1 w(program);
    w.show();
    w.action(item)->trigger();
    frmAbout *about = w.about();
    QVERIFY(about && about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), title);
    QCOMPARE(about->lblVersion()->text(), version);
    QCOMPARE(about->lblTitle()->text(), programTitle(program));
    QCOMPARE(about->lblDescription()->text(),
             programTitle(program) + u"です。\n\n各自ノートに計算して、答えてください。"_s);
    QVERIFY(!about->lblDisclaimer()->text().isEmpty());
    // Every line of every label shows: nothing is cut off at a label's or
    // the window's edge (the credit is the notice's last line).
    for (const QLabel *label : about->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        // A wrapped label needs its height for its current width; any other label needs its size
        // hint's height.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), qPrintable(label->objectName()));
        // Each label must also lie wholly inside the About window.
        QVERIFY2(about->rect().contains(label->geometry()), qPrintable(label->objectName()));
    }
    // The window's size is fixed at 5730 by 3555 twips, converted to pixels.
    QCOMPARE(about->size(), QSize(twipsToPixels(5730), twipsToPixels(3555)));
    // Esc closes it like OK; a second call shows the same window again.
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    w.action(item)->trigger();
    QCOMPARE(w.about(), about);
    QVERIFY(about->isVisible());
    QTest::keyClick(about, Qt::Key_Return);
    QVERIFY(!about->isVisible());
    // Unloaded with the main window.
    w.action(item)->trigger();
    w.close();
    QVERIFY(!about->isVisible());
}

namespace {

// A problem page stand-in: named as the page, with answer fields written
// through the main window's keys.
struct PrintablePage
{
    // A white page of 9000 by 3000 twips, shown frameless as an MDI child with the object name
    // Form3, holding one answer field with a line of text already drawn.
    explicit PrintablePage(MDIForm1 &window)
    {
        page = new QWidget;
        page->setObjectName(u"Form3"_s);
        page->setFixedSize(twipsToPixels(9000), twipsToPixels(3000));
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::white);
        page->setPalette(pal);
        // Without auto-fill a child widget does not paint its Window colour, and the white
        // background would not show.
        page->setAutoFillBackground(true);
        field = new AnswerCanvasWidget(0, page);
        field->setGeometry(twipsRect(600, 600, 6000, 555));
        QMdiSubWindow *sub = window.addChildWindow(page);
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->resize(page->size());
        sub->show();
        // The scale is set before drawText, and the text is drawn in the colour bluePixels counts.
        field->setScale(CanvasScale{600, 60, -40});
        field->drawText(10, -35, u"\u2220x+1=7"_s, 16, 0xff0000ff);
    }
    QWidget *page;
    AnswerCanvasWidget *field;
};

// Counts only strongly blue pixels. (0,0,255) counts, but white, grey and anti-aliased edges with
// red or green at 90 or more do not.
int bluePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 180 && c.red() < 90 && c.green() < 90;
        }
    return n;
}

} // namespace

// The first print service returns false, which leads to the no-printer offer. The second names the
// folder where the PDF is written.
void TestMainWindow::pagePrintWithoutPrinterOffersPdf()
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    MDIForm1 w(Program::Peskar);
    w.setDialogs(&dialogs);
    w.setPrintServices(PrintServices{[] { return false; }, [&] { return folder.path(); }});

    // No page shown: nothing is printed and nothing asked.
    w.action(u"pri1"_s)->trigger();
    QVERIFY(dialogs.shown().isEmpty());

    w.show();
    PrintablePage page(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // No to the offer: nothing is written.
    dialogs.script(DialogAnswer::No);
    w.action(u"pri1"_s)->trigger();
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].text, QString::fromUtf16(kNoPrinterOfferPdf));
    QCOMPARE(dialogs.shown()[0].buttons, DialogButtons::YesNo);
    // Answering No leaves the folder without any file.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    dialogs.script(DialogAnswer::Yes);
    w.action(u"pri1"_s)->trigger();
    const QStringList pdfs = QDir(folder.path()).entryList({u"*.pdf"_s}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    const QString path = QDir(folder.path()).filePath(pdfs[0]);
    // The saved message ends with the PDF's path in native separators.
    QCOMPARE(dialogs.lastText(), QString::fromUtf16(kPdfSaved) + QDir::toNativeSeparators(path));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The file must start with the PDF header and be over 1000 bytes, so it is more than an empty
    // shell.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 1000);

    // A folder that cannot be written says so instead of claiming a save.
    dialogs.clear();
    // The folder lies under a missing subfolder, so the save cannot happen and the failure
    // message, with its code, is shown instead.
    w.setPrintServices(PrintServices{[] { return false; }, [&] { return folder.filePath(u"missing/deeper"_s); }});
    dialogs.script(DialogAnswer::Yes);
    w.action(u"pri1"_s)->trigger();
    QCOMPARE(dialogs.lastText(), QString::fromUtf16(kPrintFailed) + u"2"_s);
}

// A cancelled printer setup must leave the landscape orientation set before it.
void TestMainWindow::printerSetupCancelledChangesNothing()
{
    MDIForm1 w(Program::Nolva);
    w.show();
    w.printer().setPageOrientation(QPageLayout::Landscape);
    bool shown = false;
    QTimer poll;
    // The timer keeps firing inside the dialog's modal loop; it rejects the print dialog as soon
    // as it is the active modal widget.
    connect(&poll, &QTimer::timeout, &w, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    poll.start(10);
    w.action(u"setPrinter"_s)->trigger();
    // Checked right after trigger, so trigger must return only once the dialog has closed.
    QVERIFY(shown);
    QCOMPARE(w.printer().pageLayout().orientation(), QPageLayout::Landscape);
}

void TestMainWindow::pageImageShowsAnswersWithoutBorders()
{
    MDIForm1 w(Program::Peskar);
    w.show();
    PrintablePage page(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The second argument picks the printed look, without the field borders.
    const QImage onScreen = windowImage(page.page, false);
    const QImage printed = windowImage(page.page, true);
    QCOMPARE(printed.size(), onScreen.size());
    // The written answer is there, in its colour.
    const QRect field = page.field->geometry();
    const qreal ratio = printed.devicePixelRatio();
    // Maps the field from widget pixels to image pixels. With ratio 2, a field at (40, 40) sized
    // 400 by 37 becomes (80, 80) sized 800 by 74.
    const QRect inImage(field.topLeft() * ratio, field.size() * ratio);
    QVERIFY(bluePixels(printed.copy(inImage)) > 20);
    // The field's grey edge is gone on paper and still there on screen.
    const QColor edge = onScreen.pixelColor(inImage.topLeft());
    QVERIFY(edge != QColor(Qt::white));
    QCOMPARE(printed.pixelColor(inImage.topLeft()), QColor(Qt::white));
    // A fresh screen image taken after printing still has the edge, so taking the printed image
    // leaves the screen look intact.
    const QImage after = windowImage(page.page, false);
    QCOMPARE(after.pixelColor(inImage.topLeft()), edge);
}

// "+2" is drawn past the field's end, and the view is set to show that end. On screen neither the
// start nor anything right of the field is blue.
void TestMainWindow::pageImageShowsALongAnswerWhole()
{
    // An answer past the field's right end, the field scrolled to show its
    // end: on paper it runs on to the right of the field, in either program.
    MDIForm1 w(Program::Peskar);
    w.show();
    PrintablePage page(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    page.field->drawText(640, -35, u"+2"_s, 16, 0xff0000ff);
    page.field->setView(CanvasView{200, true, false, 690});
    const QRect field = page.field->geometry();
    // Measures from one pixel right of the field to the image's right edge, across the field's
    // height, in image pixels.
    auto blueRightOfField = [&](const QImage &image) {
        const qreal ratio = image.devicePixelRatio();
        return bluePixels(image.copy(QRect(QPoint(field.right() + 1, field.top()) * ratio,
                                           QSize(image.width() - int((field.right() + 1) * ratio), int(field.height() * ratio)))));
    };
    // Measures the first third of the field's width.
    auto blueInFieldStart = [&](const QImage &image) {
        const qreal ratio = image.devicePixelRatio();
        return bluePixels(image.copy(QRect(field.topLeft() * ratio, QSize(field.width() / 3, field.height()) * ratio)));
    };
    // On screen the start is scrolled out of the field.
    const QImage screen = page.page->grab().toImage();
    QCOMPARE(blueInFieldStart(screen), 0);
    QCOMPARE(blueRightOfField(screen), 0);
    // Both printed looks must show the answer inside and beyond the field. The messages name the
    // program each look belongs to.
    for (bool withoutBorder : {true, false}) {
        const QImage printed = windowImage(page.page, withoutBorder);
        QVERIFY2(blueRightOfField(printed) > 20, withoutBorder ? "Peskar" : "Nolva");
        QVERIFY2(blueInFieldStart(printed) > 20, withoutBorder ? "Peskar" : "Nolva");
    }
}

// A null id gives no component. A Nolva window makes one whose switch is on, and while it exists,
// focusing an answer field turns input methods off for that field only.
void TestMainWindow::outsideComponentKeepsFieldsPlain()
{
    QVERIFY(!createOutsideComponent(QUuid()));
    QWidget page;
    auto *field = new AnswerCanvasWidget(0, &page);
    auto *text = new QLineEdit(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    {
        MDIForm1 nolva(Program::Nolva);
        QVERIFY(nolva.outsideComponent());
        QVERIFY(nolva.outsideComponent()->Switch()->isOn());
        // Something turned input methods on for the field; focus turns them off.
        QApplication::setActiveWindow(&page);
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        field->setAttribute(Qt::WA_InputMethodEnabled, true);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Focus on the field has cleared the attribute set just before.
        QVERIFY(!field->testAttribute(Qt::WA_InputMethodEnabled));
        // Other controls keep theirs.
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
        nolva.releaseOutsideComponent();
        QVERIFY(!nolva.outsideComponent());
    }
    // The Nolva window, and with it its component, is gone. The field now keeps the attribute it
    // is given.
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    field->setAttribute(Qt::WA_InputMethodEnabled, true);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(field->testAttribute(Qt::WA_InputMethodEnabled));

    MDIForm1 peskar(Program::Peskar);
    // Peskar's window makes no component.
    QVERIFY(!peskar.outsideComponent());
}

// Expands to main(), which runs every slot of TestMainWindow. The slots defined below are already
// declared in the class, so this placement works.
QTEST_MAIN(TestMainWindow)
void TestMainWindow::windowFitsTheFreePartOfTheScreen_data()
{
    // Rows give the screen, its free part and the frame the window must get.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    // 9600 twips = 640 px wide, centred by 9480 (632 px); high as the screen
    // less 400 twips (27 px) unless the free part is lower still.
    QTest::newRow("1366x768, no task bar") << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768)
                                           << QRect(367, 0, 640, 741);
    QTest::newRow("1366x768, task bar below") << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 720)
                                              << QRect(367, 0, 640, 720);
    QTest::newRow("1024x768, panel above") << QRect(0, 0, 1024, 768) << QRect(0, 32, 1024, 736)
                                           << QRect(196, 32, 640, 736);
    // 60 + (740 - 632) / 2 = 114, and the height is 600 - 27 = 573, which fits the free part's
    // 600.
    QTest::newRow("800x600, dock at the left") << QRect(0, 0, 800, 600) << QRect(60, 0, 740, 600)
                                               << QRect(114, 0, 640, 573);
    QTest::newRow("second screen") << QRect(1366, 0, 1024, 768) << QRect(1366, 0, 1024, 768)
                                   << QRect(1562, 0, 640, 741);
    // A screen narrower than 640 pixels gets the full width at x 0.
    QTest::newRow("narrower than the window") << QRect(0, 0, 600, 800) << QRect(0, 0, 600, 800)
                                              << QRect(0, 0, 600, 773);
}

// The frame must match exactly and lie inside the free part.
void TestMainWindow::windowFitsTheFreePartOfTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    const QRect placed = mainWindowFrame(screen, available);
    QCOMPARE(placed, frame);
    QVERIFY(available.contains(placed));
}

// The write caption is split into 書き and 込み to fit the button's width less 4 pixels, and each line
// must fit that width.
void TestMainWindow::writeButtonBreaksBetweenItsWords()
{
    MDIForm1 w(Program::Peskar);
    QPushButton *write = w.button(u"Command43"_s);
    QCOMPARE(write->text(), u"書き込み"_s);
    const int width = write->width() - 4;
    const QStringList lines = captionLines(write->text(), write->fontMetrics(), width);
    QCOMPARE(lines, (QStringList{u"書き"_s, u"込み"_s}));
    for (const QString &line : lines)
        QVERIFY(write->fontMetrics().horizontalAdvance(line) <= width);
    // A caption that fits stays on one line.
    QCOMPARE(captionLines(u"OK"_s, write->fontMetrics(), width), QStringList{u"OK"_s});
}

void TestMainWindow::captionsReadableOnADarkDesktop_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Peskar main window") << u"Peskar"_s;
    QTest::newRow("Nolva main window") << u"Nolva"_s;
    QTest::newRow("learner-number window") << u"frmUsName"_s;
    QTest::newRow("About window") << u"frmAbout"_s;
    QTest::newRow("data failure notice") << u"EndForm"_s;
}

void TestMainWindow::captionsReadableOnADarkDesktop()
{
    QFETCH(QString, window);
    // The dark palette stays in force for the whole test.
    const PaletteGuard dark(darkPalette());
    StorageState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> top;
    if (window == u"frmUsName") {
        top = std::make_unique<frmUsName>(state, dialogs);
    } else if (window == u"frmAbout") {
        top = std::make_unique<frmAbout>(Program::Peskar);
    } else if (window == u"EndForm") {
        top = std::make_unique<EndForm>(nullptr);
    } else {
        // Any row other than the three named windows makes a main window, for Peskar or for Nolva.
        auto main = std::make_unique<MDIForm1>(window == u"Peskar" ? Program::Peskar : Program::Nolva);
        // Nolva's guide pages show these panels; every button is measured.
        main->Picture2()->show();
        main->Picture3()->show();
        top = std::move(main);
    }
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top.get()));

    QStringList faults;
    int measured = 0;
    // Skips blank captions and hidden controls. Each control measured is compared as drawn within
    // the top-level window.
    const auto measure = [&](QWidget *control, const QString &caption) {
        if (caption.trimmed().isEmpty() || !control->isVisible())
            return;
        ++measured;
        const double ratio = renderedContrast(top.get(), control);
        // 4.5 is the WCAG contrast minimum for normal text. Each fault is listed with its object
        // name, caption and ratio to two decimals.
        if (ratio < 4.5)
            faults << u"%1 \"%2\": %3"_s.arg(control->objectName(), caption).arg(ratio, 0, 'f', 2);
    };
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
        measure(button, button->text());
    // The learner-number window's own texts too: its colours are fixed.
    if (window == u"frmUsName") {
        for (QLabel *label : top->findChildren<QLabel *>())
            measure(label, label->text());
    }
    // At least one measurement guards against a window where nothing was checked.
    QVERIFY(measured > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestMainWindow::contrastRatios_data()
{
    QTest::addColumn<uint>("a");
    QTest::addColumn<uint>("b");
    QTest::addColumn<double>("ratio");
    // Values as the WCAG's own examples and common tools give them.
    QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu << 21.0;
    // Identical colours give the minimum ratio, 1.
    QTest::newRow("same colour") << 0x808080u << 0x808080u << 1.0;
    // Just under the 4.5 limit used for captions, so this grey would fail it.
    QTest::newRow("grey 777 on white") << 0x777777u << 0xFFFFFFu << 4.48;
    QTest::newRow("blue on white") << 0x0000FFu << 0xFFFFFFu << 8.59;
    QTest::newRow("red on white") << 0xFF0000u << 0xFFFFFFu << 4.0;
    QTest::newRow("white on grey C0") << 0xFFFFFFu << 0xC0C0C0u << 1.82;
}

void TestMainWindow::contrastRatios()
{
    QFETCH(uint, a);
    QFETCH(uint, b);
    QFETCH(double, ratio);
    // Allows 0.01 either way, because the expected values are rounded to two decimals.
    QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    // The order of the two colours must not change the result.
    QCOMPARE(contrastRatio(a, b), contrastRatio(b, a));
}

#include "tst_mainwindow.moc"
