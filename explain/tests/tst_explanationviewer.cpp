/*
 * Qt Test checks for the explanation viewer, each built on a throwaway course folder. A Course
 * copies two RTF fixtures that link to each other, a hand cursor file and a document that is not
 * RTF into a temporary folder, and fills a four-entry name table. Each test builds an
 * ExplanationViewer over that course with scripted dialogs, then drives it with real or
 * synthesized clicks, key presses and direct calls. Tests check the windows it opens, the messages
 * it asks the dialogs to show, link-chain depth, pointer shapes, printing and colours. cleanup
 * deletes every top-level window so no window carries over into the next test.
 */
#include "base/appsetup.h"
#include "base/scripteddialogs.h"
#include "base/testing/darkdesktop.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "base/formkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Message expected when a name is missing from the table or its file is absent; the viewer offers
// it with an Ok button only.
const QString kNotIncluded = u"この説明資料は収録されていません。"_s;
// Question Peskar asks, with Yes and No, when the same explanation is requested twice in a row.
const QString kShowAgain = u"今、この前に表示した説明と同じものです。再度表示しますか？"_s;
// Message expected when one more link window is asked for after the chain has reached 20; it is
// compared character for character, including the CRLF pairs.
const QString kTwenty = u"２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。"_s;

// A course in a temporary folder: two documents that link to each other,
// the hand pointer, and a name table.
struct Course
{
    // Declared first so the folder exists before state is filled, and removed with everything in
    // it when the Course goes out of scope.
    QTemporaryDir root;
    StorageState state;
    // Held by pointer and passed to each viewer as a reference, so the table outlives every viewer
    // built in the same test.
    std::unique_ptr<ExplanationNameTable> names = std::make_unique<ExplanationNameTable>();
    ScriptedDialogs dialogs;

    Course()
    {
        // The program folder gets a Qelfile subfolder for the documents; the content folder stays
        // empty, so a file missing from Qelfile is found in neither place.
        const QDir dir(root.path());
        dir.mkpath(u"program/Qelfile"_s);
        dir.mkpath(u"content"_s);
        state.ProgramFolder = dir.filePath(u"program"_s);
        state.ContentRoot = dir.filePath(u"content"_s);
        // TESMAL_SOURCE_DIR is a string literal joined to the path at compile time, so the
        // fixtures are read from the source tree and not from the build folder.
        const QString fixtures = QStringLiteral(TESMAL_SOURCE_DIR "/explain/tests/fixtures/");
        QFile::copy(fixtures + u"gaikaku.rtf"_s, dir.filePath(u"program/Qelfile/gaikaku.rtf"_s));
        QFile::copy(fixtures + u"naikaku.rtf"_s, dir.filePath(u"program/Qelfile/naikaku.rtf"_s));
        QFile::copy(QStringLiteral(TESMAL_SOURCE_DIR "/content/H_point.cur"), dir.filePath(u"program/H_point.cur"_s));
        // A regular file with plain text and no RTF header, so the viewer finds the file but
        // cannot read it as a document.
        QFile broken(dir.filePath(u"program/Qelfile/broken.rtf"_s));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a document");
        // Each entry pairs the name a caller asks for with the file name in Qelfile: entries 0 and
        // 1 exist, entry 2 names a file never copied, and entry 3 is the unreadable file.
        names->Entries[0] = {u"外角.rtf"_s, u"gaikaku.rtf"_s};
        names->Entries[1] = {u"内角.rtf"_s, u"naikaku.rtf"_s};
        names->Entries[2] = {u"欠落.rtf"_s, u"missing.rtf"_s};
        names->Entries[3] = {u"壊れ.rtf"_s, u"broken.rtf"_s};
    }
};

// Plain text of the window's main view, used to tell which fixture a window shows.
QString shownText(ExplanationWindow *window)
{
    return window->RichTextBox1()->document()->toPlainText();
}

// The middle of the viewport point over the character at `pos`, a little
// towards its end so that a click leaves the caret after it.
QPoint pointAfterCharacter(RichTextView *view, int pos)
{
    // Takes the caret rectangle before and after the character; with before.x 100 and after.x 116
    // the point lands at x 112, three quarters across, so the click falls nearer the trailing
    // edge.
    QTextCursor cursor(view->document());
    cursor.setPosition(pos);
    const QRect before = view->cursorRect(cursor);
    cursor.setPosition(pos + 1);
    const QRect after = view->cursorRect(cursor);
    return QPoint(before.x() + (after.x() - before.x()) * 3 / 4, before.center().y());
}

// Start of the first match of text in the main view's document; the tests pass words they know are
// present, and the result is used as a caret position.
int positionOf(ExplanationWindow *window, const QString &text)
{
    return window->RichTextBox1()->document()->find(text).selectionStart();
}

// The link word of each fixture that leads to the other one.
QString otherLink(ExplanationWindow *window)
{
    // A window showing the second fixture contains "外角も" and gets that word, which leads back to
    // the first fixture; any other window gets "内角の和に". This keeps a chain alternating between the
    // two documents.
    return window->RichTextBox1()->document()->toPlainText().contains(u"外角も"_s) ? u"外角も"_s : u"内角の和に"_s;
}

// A real click on the first character of `text`.
void clickOn(ExplanationWindow *window, const QString &text)
{
    RichTextView *view = window->RichTextBox1();
    // The click goes to the viewport, where the view receives mouse events, at the point three
    // quarters across the word's first character.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAfterCharacter(view, positionOf(window, text)));
}

// The same click as the view would see it, without moving a real pointer:
// the caret after the first character of `text`.
void linkClick(ExplanationViewer &viewer, ExplanationWindow *window, const QString &text)
{
    // Sets the caret one past the word's start, inside the word, and then calls LinkClicked
    // directly, so no pointer or window exposure is needed.
    QTextCursor caret(window->RichTextBox1()->document());
    caret.setPosition(positionOf(window, text) + 1);
    window->RichTextBox1()->setTextCursor(caret);
    viewer.LinkClicked(window);
}

QRect twipsToScreen(int left, int top, int width, int height)
{
    // Divides each value by 15 and rounds: 9000 becomes 600, 615 becomes 41, 200 becomes 13 and
    // 400 becomes 27.
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

} // namespace

// Each private slot is one test or one data table; QTest runs initTestCase once, then each test in
// declaration order with cleanup after it.
class TestExplanationViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void showsTheExplanation();
    void notIncluded_data();
    void notIncluded();
    void documentThatIsNoRtf();
    void documentThatIsNoRegularFile();
    void repeatedExplanation_data();
    void repeatedExplanation();
    void lastExplanationOutlivesTheWindow();
    void linkClickOpensTheFirstLinkWindow();
    void dragOverAWholeLinkWord();
    void linkWordsByKeyboard();
    void twentiethLinkWindow();
    void backOneAndEndShowing();
    void closingTheFirstWindow_data();
    void closingTheFirstWindow();
    void linkPointer();
    void pointerPullsTheWindowBackOnScreen();
    void sampleClickFocusesTheView();
    void printsToPdfWithoutPrinter();
    void printFailure();
    void paperStaysWhiteOnADarkDesktop();
};

void TestExplanationViewer::initTestCase()
{
    // Registers Japanese font faces so the fixtures lay out the same on any machine.
    registerJapaneseFaces();
    // The headless platform cannot raise windows and says so each time.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // Passes every message on except the one about raise(), which would otherwise appear each time
    // a window is raised.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(u"does not support raise()"_s))
            previous(type, context, text);
    });
}

void TestExplanationViewer::cleanup()
{
    // deleteLater only queues the deletion; the next call flushes those events so the following
    // test begins with no windows from this one.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestExplanationViewer::showsTheExplanation()
{
    // Every test builds its own Course, so each starts from freshly copied files and an empty
    // dialog script.
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);

    // firstWindow returns the window that shows the requested explanation; after a successful show
    // it is visible, read-only and raised no dialog.
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(course.dialogs.shown().isEmpty());
    QVERIFY(shownText(window).contains(u"三角形の外角は"_s));
    QVERIFY(window->RichTextBox1()->isReadOnly());
    QCOMPARE(viewer.LastExplanation(), u"外角.rtf"_s);
    QVERIFY(!viewer.ExplanationLoading());
    QCOMPARE(window->windowTitle(), u" 説明"_s);

    // Multiplying by 15 turns the screen size into the unit the layout uses; on a 1920 by 1080
    // screen that is 28800 by 16200, so the window's left is 28800 − 9100 = 19700, about 1313
    // pixels, and its height is 16200 − 600 = 15600, or 1040 pixels.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * 15;
    QCOMPARE(QRect(window->pos(), window->size()),
             twipsToScreen(screen.width() - 9100, 200, 9000, screen.height() - 600));
    // The view fills the window below the strip.
    QCOMPARE(window->Picture1()->geometry(), QRect(0, 0, window->width(), qRound(615 / 15.0)));
    // The main view starts right under Picture1, whose height is 615 / 15 = 41 pixels, and takes
    // the rest of the window.
    QCOMPARE(window->RichTextBox1()->geometry(),
             QRect(0, window->Picture1()->height(), window->width(), window->height() - window->Picture1()->height()));
    QCOMPARE(window->findChild<QPushButton *>(u"Command1"_s)->text(), u"印刷"_s);
    QCOMPARE(window->findChild<QPushButton *>(u"Command2"_s)->text(), u"もどる"_s);
}

void TestExplanationViewer::notIncluded_data()
{
    // windowOpen chooses whether a valid explanation is already shown before the missing one is
    // asked for.
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<QString>("name");
    QTest::newRow("name not in the table") << false << u"平行線.rtf"_s;
    QTest::newRow("document in neither folder") << false << u"欠落.rtf"_s;
    QTest::newRow("name not in the table, window open") << true << u"平行線.rtf"_s;
    QTest::newRow("document in neither folder, window open") << true << u"欠落.rtf"_s;
}

// For each row the viewer shows kNotIncluded with Ok only. An open window keeps its document
// object, compared by pointer, and LastExplanation keeps its earlier name; with no window open
// none is created and LastExplanation stays empty.
void TestExplanationViewer::notIncluded()
{
    QFETCH(bool, windowOpen);
    QFETCH(QString, name);

    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    QTextDocument *before = nullptr;
    if (windowOpen) {
        viewer.ShowExplanation(u"内角.rtf"_s);
        before = viewer.firstWindow()->RichTextBox1()->document();
    }
    viewer.ShowExplanation(name);
    QCOMPARE(course.dialogs.texts(), QStringList{kNotIncluded});
    QCOMPARE(course.dialogs.shown()[0].buttons, DialogButtons::Ok);
    QCOMPARE(viewer.LastExplanation(), windowOpen ? u"内角.rtf"_s : QString());
    if (windowOpen)
        QCOMPARE(viewer.firstWindow()->RichTextBox1()->document(), before);
    else
        QVERIFY(!viewer.firstWindow());
}

void TestExplanationViewer::documentThatIsNoRtf()
{
    Course course;
    // Runs as Nolva. The window still opens but stays empty, one message reports the failed read,
    // and ExplanationLoading is false again afterwards.
    ExplanationViewer viewer(Program::Nolva, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"壊れ.rtf"_s);
    QCOMPARE(course.dialogs.texts(), QStringList{u"この説明資料を読み込めませんでした。"_s});
    QVERIFY(viewer.firstWindow());
    QVERIFY(shownText(viewer.firstWindow()).isEmpty());
    QVERIFY(!viewer.ExplanationLoading());
}

void TestExplanationViewer::documentThatIsNoRegularFile()
{
    // A FIFO would block the open until a writer came; a folder has no text.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe.rtf"_s);
    // mkfifo is POSIX, so this test needs a Unix-like system; 0600 gives read and write access to
    // the owner only.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTextDocument doc;
    // Both the pipe and the folder itself are refused without blocking.
    QVERIFY(!loadExplanationDocument(fifo, doc));
    QVERIFY(!loadExplanationDocument(dir.path(), doc));
    // A link would show a file from outside the course as an explanation.
    const QString outside = dir.filePath(u"outside.rtf"_s);
    QFile file(outside);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 secret\\par}");
    file.close();
    // A regular RTF file loads even when it lies outside the course, which shows that a refusal of
    // the link below comes from its being a link and not from its content.
    QVERIFY(loadExplanationDocument(outside, doc));
    // Cleared so the emptiness check below can show that a refused link writes nothing into the
    // document.
    doc.clear();
    QVERIFY(QFile::link(outside, dir.filePath(u"link.rtf"_s)));
    QVERIFY(!loadExplanationDocument(dir.filePath(u"link.rtf"_s), doc));
    QVERIFY(doc.isEmpty());
}

void TestExplanationViewer::repeatedExplanation_data()
{
    // Each row gives the program, the scripted answer, whether the question is expected, and
    // whether a new document object is expected.
    QTest::addColumn<Program>("program");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("reloaded");
    // Peskar asks again and reloads only on Yes; Nolva reloads without asking, so its scripted No
    // is never read.
    QTest::newRow("Peskar, No") << Program::Peskar << DialogAnswer::No << true << false;
    QTest::newRow("Peskar, Yes") << Program::Peskar << DialogAnswer::Yes << true << true;
    QTest::newRow("Nolva") << Program::Nolva << DialogAnswer::No << false << true;
}

void TestExplanationViewer::repeatedExplanation()
{
    QFETCH(Program, program);
    QFETCH(DialogAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, reloaded);

    Course course;
    ExplanationViewer viewer(program, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    QTextDocument *first = viewer.firstWindow()->RichTextBox1()->document();
    // The script supplies the answer to the next dialog; with no script the tests treat the answer
    // as No.
    course.dialogs.script(answer);
    viewer.ShowExplanation(u"外角.rtf"_s);

    QCOMPARE(course.dialogs.texts(), asked ? QStringList{kShowAgain} : QStringList{});
    if (asked)
        QCOMPARE(course.dialogs.shown()[0].buttons, DialogButtons::YesNo);
    // A reload swaps in a new QTextDocument, so comparing pointers tells a reload from the kept
    // document.
    QCOMPARE(viewer.firstWindow()->RichTextBox1()->document() != first, reloaded);
    QVERIFY(shownText(viewer.firstWindow()).contains(u"三角形の外角は"_s));
    // Only Peskar records the last explanation; under Nolva it stays empty even after two shows.
    QCOMPARE(viewer.LastExplanation(), program == Program::Peskar ? u"外角.rtf"_s : QString());

    // Another explanation in between: no question.
    course.dialogs.clear();
    // The question is asked only when the same name comes twice in a row; a different name resets
    // it.
    viewer.ShowExplanation(u"内角.rtf"_s);
    QVERIFY(course.dialogs.shown().isEmpty());
    QVERIFY(shownText(viewer.firstWindow()).contains(u"内角の和は"_s));
}

void TestExplanationViewer::lastExplanationOutlivesTheWindow()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    // close leads to the window's deletion later, so the check below polls until firstWindow
    // returns null.
    viewer.firstWindow()->close();
    QTRY_VERIFY(!viewer.firstWindow());
    // The last name is kept by the viewer, so asking again after the window is gone still asks the
    // question, and Yes opens a new window.
    course.dialogs.script(DialogAnswer::Yes);
    viewer.ShowExplanation(u"外角.rtf"_s);
    QCOMPARE(course.dialogs.texts(), QStringList{kShowAgain});
    QVERIFY(viewer.firstWindow());
}

void TestExplanationViewer::linkClickOpensTheFirstLinkWindow()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    // Real clicks need the window to be mapped, so the test waits for it to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(window));

    clickOn(window, u"となり合わない"_s); // not a link word
    QVERIFY(!viewer.firstLinkWindow());
    clickOn(window, u"内角の和に"_s);
    frmRtf2 *link = viewer.firstLinkWindow();
    QVERIFY(link);
    QVERIFY(link->isVisible());
    QVERIFY(shownText(link).contains(u"内角の和は１８０°"_s));
    QVERIFY(link->RichTextBox1()->isReadOnly());
    // The link opened from the first window is firstLinkWindow itself: depth stays 0 and
    // LinkWindows, which holds only later links, stays empty.
    QCOMPARE(viewer.LinkDepth(), 0);
    QVERIFY(viewer.LinkWindows().isEmpty());
    // After the jump the caret moves to the start of the link word and no selection is left.
    QCOMPARE(window->RichTextBox1()->textCursor().position(), positionOf(window, u"内角の和に"_s));
    QVERIFY(!window->RichTextBox1()->textCursor().hasSelection());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * 15;
    // With the screen height in units of 1/15 pixel, the link window sits at 50 by 400 units,
    // about (3, 27) pixels, and is 1000 units shorter than the screen.
    QCOMPARE(QRect(link->pos(), link->size()), twipsToScreen(50, 400, 9000, screen.height() - 1000));
    QCOMPARE(link->findChild<QPushButton *>(u"Command3"_s)->text(), u"表示終了"_s);
    QCOMPARE(link->findChild<QPushButton *>(u"Command2"_s)->text(), u"一つもどる"_s);

    // The 20-character word asks for ".rtf", which the table lacks.
    clickOn(window, u"一二三四五六七八九十一二三四五六七八九十"_s);
    QCOMPARE(course.dialogs.texts(), QStringList{kNotIncluded});
    // The failed link leaves the open link window in place rather than replacing or closing it.
    QVERIFY(viewer.firstLinkWindow() == link);
}

void TestExplanationViewer::dragOverAWholeLinkWord()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    RichTextView *view = window->RichTextBox1();

    // From just inside the first character of "内角" to the end of its last.
    const int word = positionOf(window, u"内角の和に"_s);
    QTextCursor cursor(view->document());
    cursor.setPosition(word);
    // Two pixels into the first character, so the press lands inside the word and not on the
    // boundary before it.
    const QPoint from = view->cursorRect(cursor).center() + QPoint(2, 0);
    const QPoint to = pointAfterCharacter(view, word + 1);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    // While the button is still held the selection covers exactly the two characters dragged over.
    QCOMPARE(view->textCursor().selectedText(), u"内角"_s);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);

    QVERIFY(course.dialogs.shown().isEmpty());
    QVERIFY(viewer.firstLinkWindow());
    QVERIFY(shownText(viewer.firstLinkWindow()).contains(u"内角の和は１８０°"_s));
    // On release the drag opens the link as a click does and leaves no selection, with the caret
    // at the word's start.
    QCOMPARE(view->textCursor().position(), word);
}

void TestExplanationViewer::linkWordsByKeyboard()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    RichTextView *view = window->RichTextBox1();
    // Focus arrives through the event loop after activation, so it is polled.
    QTRY_VERIFY(view->hasFocus());

    // Tab marks one link word after another, each wholly in the link
    // colour, and past the last goes on to the window's buttons.
    QStringList marked;
    // At most 50 presses, so a view that never passes focus on ends the loop instead of hanging
    // it.
    for (int i = 0; i < 50 && view->hasFocus(); ++i) {
        // Sent to whichever widget has focus, because the last press moves focus out of the view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!view->hasFocus())
            break;
        const QTextCursor mark = view->textCursor();
        QVERIFY(mark.hasSelection());
        // Each marked range must be wholly in kLinkColour, so every Tab stop is a complete link
        // word.
        QCOMPARE(selectionColour(*view->document(), mark.selectionStart(), mark.selectionEnd()), kLinkColour);
        marked << mark.selectedText();
    }
    QVERIFY2(marked.contains(u"内角"_s), qPrintable(marked.join(u'|')));
    QVERIFY(marked.contains(u"一二三四五六七八九十一二三四五六七八九十"_s));
    // Past the last word, focus leaves the view but stays inside the same window.
    QVERIFY(QApplication::focusWidget() != view && window->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(course.dialogs.shown().isEmpty());

    // Shift+Tab comes back to the last word; Enter opens the marked word
    // as a click does: the 20-character word is not included.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(view->textCursor().selectedText(), marked.last());
    // Shift+Tab walks back through the words until the 20-character one is marked; this relies on
    // the forward pass having marked it.
    while (view->textCursor().selectedText() != u"一二三四五六七八九十一二三四五六七八九十"_s)
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    // Return on the marked word acts as a click, so the missing document gives the same message
    // and opens nothing.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(course.dialogs.texts(), QStringList{kNotIncluded});
    QVERIFY(!viewer.firstLinkWindow());

    while (view->textCursor().selectedText() != u"内角"_s)
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    // Enter on the keypad opens the link as Return does.
    QTest::keyClick(view, Qt::Key_Enter);
    frmRtf2 *link = viewer.firstLinkWindow();
    QVERIFY(link);
    QVERIFY(shownText(link).contains(u"内角の和は１８０°"_s));

    // In a link window the keys go on piling windows up.
    RichTextView *linkView = link->RichTextBox1();
    QTRY_VERIFY(linkView->hasFocus());
    // Tabs forward until "外角" is marked, or until focus leaves the view.
    do
        QTest::keyClick(linkView, Qt::Key_Tab);
    while (linkView->hasFocus() && linkView->textCursor().selectedText() != u"外角"_s);
    QTest::keyClick(linkView, Qt::Key_Return);
    // A link from a link window starts the chain: depth becomes 1 and LinkWindows holds that one
    // window.
    QCOMPARE(viewer.LinkDepth(), 1);
    QCOMPARE(viewer.LinkWindows().size(), 1);
}

void TestExplanationViewer::twentiethLinkWindow()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    linkClick(viewer, viewer.firstWindow(), u"内角の和に"_s);
    ExplanationWindow *current = viewer.firstLinkWindow();
    QVERIFY(current);

    // Each pass opens one more window from the current one, so after pass i both the depth and the
    // list size are i.
    for (int i = 1; i <= 20; ++i) {
        linkClick(viewer, current, otherLink(current));
        QCOMPARE(viewer.LinkDepth(), i);
        QCOMPARE(viewer.LinkWindows().size(), i);
        current = viewer.LinkWindows().last();
        QVERIFY(current->isVisible());
        // Closing some on the way lowers nothing.
        if (i % 5 == 0) {
            current->Command2()->click();
            QVERIFY(!current->isVisible());
            current = viewer.LinkWindows()[i - 2];
        }
    }
    QVERIFY(course.dialogs.shown().isEmpty());
    // The 21st link is refused with kTwenty, shown with no icon, and the list stays at 20 windows.
    linkClick(viewer, current, otherLink(current));
    QCOMPARE(course.dialogs.texts(), QStringList{kTwenty});
    QCOMPARE(course.dialogs.shown()[0].icon, DialogIcon::None);
    QCOMPARE(viewer.LinkWindows().size(), 20);

    // A link in the first window begins a new chain.
    linkClick(viewer, viewer.firstWindow(), u"内角の和に"_s);
    QCOMPARE(viewer.LinkDepth(), 0);
    QVERIFY(viewer.LinkWindows().isEmpty());
    QVERIFY(viewer.firstLinkWindow()->isVisible());
    linkClick(viewer, viewer.firstLinkWindow(), u"外角も"_s);
    QCOMPARE(viewer.LinkDepth(), 1);
}

void TestExplanationViewer::backOneAndEndShowing()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    linkClick(viewer, viewer.firstWindow(), u"内角の和に"_s);
    frmRtf2 *first = viewer.firstLinkWindow();
    linkClick(viewer, first, u"外角も"_s);
    // Two more links past firstLinkWindow give a list of two; a copy is kept so the windows can be
    // checked after the viewer changes its list.
    linkClick(viewer, viewer.LinkWindows().last(), u"外角は"_s);
    const QList<QPointer<frmRtf2>> later = viewer.LinkWindows();
    QCOMPARE(later.size(), 2);

    // "一つもどる" in the first link window closes only it.
    first->Command2()->click();
    QVERIFY(!first->isVisible());
    QVERIFY(later[0]->isVisible());
    QVERIFY(later[1]->isVisible());
    // After the back step in the first link window, Command2 of the last link window shows kGrey.
    QCOMPARE(buttonColour(later[1]->Command2()), kGrey);

    // "表示終了" in any link window closes them all.
    later[0]->Command3()->click();
    QVERIFY(!later[0] || !later[0]->isVisible());
    QVERIFY(!later[1] || !later[1]->isVisible());
    QVERIFY(viewer.LinkWindows().isEmpty());
    QVERIFY(viewer.firstWindow()->isVisible());

    // And in the first link window as well.
    linkClick(viewer, viewer.firstWindow(), u"内角の和に"_s);
    linkClick(viewer, viewer.firstLinkWindow(), u"外角も"_s);
    const QPointer<frmRtf2> second = viewer.LinkWindows().last();
    // Command3 in firstLinkWindow also ends the whole chain, the later window included.
    viewer.firstLinkWindow()->Command3()->click();
    QVERIFY(!viewer.firstLinkWindow() || !viewer.firstLinkWindow()->isVisible());
    QVERIFY(!second || !second->isVisible());
}

void TestExplanationViewer::closingTheFirstWindow_data()
{
    // Runs the same checks twice: once with the window's Command2 button and once with close().
    QTest::addColumn<bool>("withButton");
    QTest::newRow("もどる") << true;
    QTest::newRow("close box") << false;
}

void TestExplanationViewer::closingTheFirstWindow()
{
    QFETCH(bool, withButton);

    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    int focused = 0;
    // The callback counts how often the viewer asks to focus the answer field; it must run exactly
    // once per close.
    viewer.setFocusAnswerField([&] { ++focused; });
    viewer.ShowExplanation(u"外角.rtf"_s);
    linkClick(viewer, viewer.firstWindow(), u"内角の和に"_s);
    linkClick(viewer, viewer.firstLinkWindow(), u"外角も"_s);
    const QPointer<frmRtf2> firstLink = viewer.firstLinkWindow();
    const QPointer<frmRtf2> later = viewer.LinkWindows().last();

    if (withButton)
        viewer.firstWindow()->Command2()->click();
    else
        viewer.firstWindow()->close();
    // Both ways of closing hide every link window and then delete all of them along with the first
    // window; the deletions happen later, so they are polled.
    QCOMPARE(focused, 1);
    QVERIFY(!firstLink || !firstLink->isVisible());
    QVERIFY(!later || !later->isVisible());
    QTRY_VERIFY(!viewer.firstWindow());
    QTRY_VERIFY(!firstLink && !later);
}

void TestExplanationViewer::linkPointer()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    RichTextView *view = window->RichTextBox1();

    // The move goes to the view itself: windows overlap, and the headless
    // platform may not put the newest on top.
    const auto pointerOver = [&](ExplanationWindow *w, const QString &text) {
        // The move event is sent to the viewport directly, so the shape read back comes from this
        // window even when another covers it.
        QWidget *viewport = w->RichTextBox1()->viewport();
        const QPoint at = pointAfterCharacter(w->RichTextBox1(), positionOf(w, text));
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor();
    };
    QCursor cursor = pointerOver(window, u"外角は"_s);
    // The colour read from the first window's document is 128; the pixel check in
    // paperStaysWhiteOnADarkDesktop expects link ink at 0x800000, whose red part is also 128.
    QCOMPARE(viewer.ReferenceLinkColour(), 128);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // A bitmap cursor from H_point.cur with its hot spot at (6, 0).
    QCOMPARE(cursor.hotSpot(), QPoint(6, 0)); // the fingertip of H_point.cur
    QCOMPARE(pointerOver(window, u"となり合わない"_s).shape(), Qt::ArrowCursor);
    // The two look-alike words get different pointers: the arrow on "収録なし", the hand on "未収録".
    QCOMPARE(pointerOver(window, u"収録なし"_s).shape(), Qt::ArrowCursor);
    QCOMPARE(pointerOver(window, u"未収録"_s).shape(), Qt::BitmapCursor);
    // The viewport keeps the last shape set, the hand from the word just before.
    QCOMPARE(view->viewport()->cursor().shape(), Qt::BitmapCursor);

    // Link windows go by the colour read in the first window.
    linkClick(viewer, window, u"内角の和に"_s);
    frmRtf2 *link = viewer.firstLinkWindow();
    QVERIFY(QTest::qWaitForWindowExposed(link));
    // A link window uses the colour read in the first window, so its link word also gets the hand
    // and ordinary text the arrow.
    QCOMPARE(pointerOver(link, u"外角も"_s).shape(), Qt::BitmapCursor);
    QCOMPARE(pointerOver(link, u"三角形の内角"_s).shape(), Qt::ArrowCursor);

    // Without the cursor file, the system's hand.
    QFile::remove(QDir(course.state.ProgramFolder).filePath(u"H_point.cur"_s));
    ExplanationViewer plain(Program::Nolva, course.state, *course.names, course.dialogs);
    plain.ShowExplanation(u"外角.rtf"_s);
    QVERIFY(QTest::qWaitForWindowExposed(plain.firstWindow()));
    QCOMPARE(pointerOver(plain.firstWindow(), u"外角は"_s).shape(), Qt::PointingHandCursor);
}

void TestExplanationViewer::pointerPullsTheWindowBackOnScreen()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half the window hangs past the right edge of the screen, 40 pixels from the top.
    window->move(screen.right() - window->width() / 2, 40);
    // Any pointer update pulls the window back so its frame's right edge meets the screen's,
    // without moving it up or down.
    viewer.UpdateLinkPointer(window, QPoint(10, 10));
    QCOMPARE(window->frameGeometry().right(), screen.right());
    QCOMPARE(window->y(), 40);
}

void TestExplanationViewer::sampleClickFocusesTheView()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // RichTextBox2 is the small sample view; clicking it moves focus to the main view even when a
    // button held it before.
    QCOMPARE(window->RichTextBox2()->toolTip(), u"パソコン動作自動設定の窓です。"_s);
    window->Command1()->setFocus();
    QTest::mouseClick(window->RichTextBox2()->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), window->RichTextBox1());
}

void TestExplanationViewer::printsToPdfWithoutPrinter()
{
    Course course;
    QTemporaryDir out;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    // The first service reports no printer and the second gives the folder for the PDF, so
    // printing falls back to a file in out.
    viewer.setPrintServices({[] { return false; }, [&] { return out.path(); }});
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();

    course.dialogs.script(DialogAnswer::Yes);
    window->Command1()->click();
    const QStringList pdfs = QDir(out.path()).entryList({u"*.pdf"_s}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    QFile pdf(QDir(out.path()).filePath(pdfs[0]));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF starts with the bytes "%PDF-", which shows the file is a real PDF and not an empty
    // one.
    QVERIFY(pdf.read(5) == "%PDF-");
    // Two dialogs: the Yes/No question before saving, then a message that names the saved file
    // with native separators.
    QCOMPARE(course.dialogs.shown().size(), 2);
    QCOMPARE(course.dialogs.shown()[0].buttons, DialogButtons::YesNo);
    QVERIFY(course.dialogs.lastText().contains(QDir::toNativeSeparators(pdf.fileName())));
    // In the first window the print button is grey again as soon as printing ends.
    QCOMPARE(buttonColour(window->Command1()), kGrey);

    // A link window keeps its button lit until its timer fires.
    linkClick(viewer, window, u"内角の和に"_s);
    frmRtf2 *link = viewer.firstLinkWindow();
    course.dialogs.clear();
    // With the script empty the question is answered No, so no second PDF appears.
    link->Command1()->click(); // the script is empty: No, nothing saved
    QCOMPARE(QDir(out.path()).entryList({u"*.pdf"_s}, QDir::Files).size(), 1);
    // The link window keeps the print button light yellow while Timer1, set to 3000 ms, runs.
    QCOMPARE(buttonColour(link->Command1()), kLightYellow);
    QVERIFY(link->Timer1()->isActive());
    QCOMPARE(link->Timer1()->interval(), 3000);
    // Stopping the timer and emitting timeout by hand runs its handler at once instead of waiting
    // three seconds; both buttons then turn grey.
    link->Timer1()->stop();
    QMetaObject::invokeMethod(link->Timer1(), "timeout");
    QCOMPARE(buttonColour(link->Command1()), kGrey);
    QCOMPARE(buttonColour(link->Command2()), kGrey);
}

void TestExplanationViewer::printFailure()
{
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    // The save folder does not exist, so opening the PDF fails.
    viewer.setPrintServices({[] { return false; }, [&] { return course.root.filePath(u"no/such/folder"_s); }});
    viewer.ShowExplanation(u"外角.rtf"_s);
    course.dialogs.script(DialogAnswer::Yes);
    // QPainter warns when it cannot begin on the file; the test declares that warning as expected
    // so the test does not fail on it.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    viewer.firstWindow()->Command1()->click();
    // The failure message carries the system error number; 2 is ENOENT on POSIX, which matches the
    // missing folder.
    QCOMPARE(course.dialogs.lastText(), u"印刷失敗です。Err no=2"_s);
    // Even after a failure the print button goes back to grey.
    QCOMPARE(buttonColour(viewer.firstWindow()->Command1()), kGrey);
}

QTEST_MAIN(TestExplanationViewer)
void TestExplanationViewer::paperStaysWhiteOnADarkDesktop()
{
    // The dark palette holds while dark is in scope and is put back when the test ends.
    const PaletteGuard dark(darkPalette());
    Course course;
    ExplanationViewer viewer(Program::Peskar, course.state, *course.names, course.dialogs);
    viewer.ShowExplanation(u"外角.rtf"_s);
    frmRtf1 *window = viewer.firstWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The document's dark red link words and black text stay on white.
    const QImage page = renderedInside(window, window->RichTextBox1());
    // The most common pixel in the rendered view is pure white, so the page keeps a white
    // background under a dark palette.
    QCOMPARE(commonestColour(page), 0xFFFFFFu);
    int linkInk = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            linkInk += (page.pixel(x, y) & 0xFFFFFF) == 0x800000;
    QVERIFY(linkInk > 0);
    // 4.5 is the WCAG minimum contrast ratio for normal text.
    QVERIFY(renderedContrast(window, window->RichTextBox1()) >= 4.5);
}

#include "tst_explanationviewer.moc"
