/*
 * Drives the program's start-up and shutdown paths through test slots that build a throw-away
 * installed tree, answer the learner-number window and the scripted message boxes, and then check
 * what Main returned, which windows were shown and which files and lock files exist. Fixture
 * supplies the folders and the fake dialogs and volumes; its environment is handed to ProgramRun.
 * LearnerAnswer must be created before Main is called, because it answers the modal window from a
 * polling timer while Main waits. Hooks on ProgramRun are set before Main so the test can record
 * the order of start-up steps or inject guide pages.
 */
#include "base/cp932.h"
#include "base/scripteddialogs.h"
#include "shell/endform.h"
#include "shell/fakevolumes.h"
#include "base/formkit.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

using Answers = QList<DialogAnswer>;
// The list, outcome and answer types are registered so the data-driven slots can carry them
// through QTest columns and QFETCH.
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(StartupOutcome)
Q_DECLARE_METATYPE(DialogAnswer)

namespace {

// The order is relied on: learnerNumberWindow indexes an array of expected Closing values by the
// integer value of these answers, from Enter at 0 to CloseBox at 3.
enum class Answer { Enter, OkButton, Cancel, CloseBox };

// Creates any missing parent folders first, then replaces the whole file, so a second call on the
// same path leaves only the new bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // QVERIFY returns only from this helper, so a failed open marks the test failed while the
    // caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Types the number into the window's Text1 box, then ends the window in one of four ways: a Return
// key press in the box, a click on Command1 or Command2, or a plain close().
void answerWindow(frmUsName *window, const QString &number, Answer how)
{
    auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
    text->setText(number);
    switch (how) {
    case Answer::Enter: QTest::keyClick(text, Qt::Key_Return); break;
    case Answer::OkButton: window->findChild<QPushButton *>(u"Command1"_s)->click(); break;
    case Answer::Cancel: window->findChild<QPushButton *>(u"Command2"_s)->click(); break;
    case Answer::CloseBox: window->close(); break;
    }
}

// Answers the learner-number window of Main when it shows. A window still
// open a second later is cancelled, so a failing test cannot hang.
class LearnerAnswer : public QObject
{
public:
    // Polling starts at once, every 5 ms, so the helper must exist before the call that opens the
    // window modally, and it keeps running for as long as this object lives.
    LearnerAnswer(QString number, Answer how) : number_(std::move(number)), how_(how)
    {
        connect(&poll_, &QTimer::timeout, this, [this] { check(); });
        poll_.start(5);
    }
    int timesShown() const { return shown_; }

private:
    void check()
    {
        // Only a frmUsName that is the active modal widget counts; any other dialog, or no dialog
        // at all, is left alone.
        auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget());
        if (!window)
            return;
        // A window object not seen before is answered exactly once and counted. The same window
        // seen again after that is counted down rather than answered a second time.
        if (window != current_) {
            current_ = window;
            waited_ = 0;
            ++shown_;
            answerWindow(window, number_, how_);
        } else if (++waited_ > 200) {
            // After more than 200 polls of 5 ms, about a second, the window is cancelled through
            // its Command2 button.
            window->findChild<QPushButton *>(u"Command2"_s)->click();
        }
    }

    QString number_;
    Answer how_;
    QTimer poll_;
    // A QPointer, so it turns null when the answered window is deleted and a later window at the
    // same address still counts as new.
    QPointer<frmUsName> current_;
    int shown_ = 0;
    int waited_ = 0;
};

// An installed tree in a temporary folder: the program folder with the
// bundled course's tables, a documents folder, a runtime folder for the lock.
struct Fixture
{
    // Declared first because the path members below are built from it, and members are initialised
    // in declaration order.
    QTemporaryDir dir;
    QString programFolder = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    QString runtime = dir.filePath(u"runtime"_s);
    QString stick = dir.filePath(u"stick"_s);
    ScriptedDialogs dialogs;
    FakeVolumes volumes;

    // A null array writes no CDFD.dat, which the missing-configuration case of mainEnds depends
    // on. An empty but non-null array would still write an empty file.
    explicit Fixture(const QByteArray &mediaConfig)
    {
        for (const QString &folder : {programFolder, documents, runtime, stick})
            QDir().mkpath(folder);
        if (!mediaConfig.isNull())
            writeBytes(programFolder + u"/data/CDFD.dat"_s, mediaConfig);
        // The table is copied from the source tree, so the build has to define TESMAL_SOURCE_DIR;
        // the copy's result is not checked.
        QFile::copy(QStringLiteral(TESMAL_SOURCE_DIR "/content/data/QelData2.dat"),
                    programFolder + u"/data/QelData2.dat"_s);
    }

    // The documents folder is handed over as a callable rather than a fixed string, so a test can
    // replace it with one that returns an empty string.
    StartupEnvironment environment(Program program)
    {
        return {program, programFolder, runtime, &dialogs, &volumes, [this] { return documents; }};
    }
};

// The confirmation texts each program asks before it closes. The close tests compare the dialog's
// whole text against them.
const QString kPeskarQuestion = u"「問題」を終了してもよろしいですか？"_s;
const QString kNolvaQuestion = u"「使用法」を終了してもよろしいですか？"_s;

} // namespace

// Every slot builds its own state, dialogs and fixture, so no state is carried from one test
// function to the next.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learnerNumberWindow_data();
    void learnerNumberWindow();
    void learnerNumberTakesFiftyCharacters();
    void windowsCentreThemselves_data();
    void windowsCentreThemselves();
    void peskarStartsToItsMainWindow();
    void nolvaStartsToItsMainWindow();
    void mainEnds_data();
    void mainEnds();
    void secondCopyEndsWhileFirstRuns();
    void staleLockOfCrashedCopyIsTakenOver();
    void lockOfAnotherComputerIsAsked_data();
    void lockOfAnotherComputerIsAsked();
    void copyOfAnotherLoginIsTold();
    void quitRequestsReachTheCloseRequest_data();
    void quitRequestsReachTheCloseRequest();
    void nolvaCloseRequest();
    void endFormQuitsWithoutQuestion();
    void handPointerComesFromProgramFolder();
    void documentsFolderFollowsTheDesktopsUserFolders();
};

// Each row gives the typed text, how the window is ended, whether it stays open, the message
// expected (empty meaning none) and the learner number left in the state. Refused numbers still
// stay in the state, and only Cancel clears it.
void TestStartup::learnerNumberWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("learnerNumber");

    const QString empty = u"生徒番号を入れてください！"_s;
    const QString unusable = u"この番号はフォルダー名に使えません。\r\n"
                             u"「/」「\\」や制御文字を含まず、「.」「..」でもない番号を入れてください。"_s;
    const int enter = int(Answer::Enter);
    const int ok = int(Answer::OkButton);
    const int closeBox = int(Answer::CloseBox);
    const int cancel = int(Answer::Cancel);
    QTest::newRow("digits, Enter") << u"12"_s << enter << false << QString() << u"12"_s;
    QTest::newRow("blanks inside, OK") << u"山田 太郎"_s << ok << false << QString() << u"山田 太郎"_s;
    QTest::newRow("empty, Enter") << QString() << enter << true << empty << QString();
    QTest::newRow("empty, OK") << QString() << ok << true << empty << QString();
    QTest::newRow("slash") << u"3/4"_s << enter << true << unusable << u"3/4"_s;
    QTest::newRow("backslash") << u"3\\4"_s << ok << true << unusable << u"3\\4"_s;
    QTest::newRow("dot dot") << u".."_s << enter << true << unusable << u".."_s;
    QTest::newRow("control character") << u"1\u00072"_s << enter << true << unusable << u"1\u00072"_s;
    QTest::newRow("close box keeps the number") << u"12"_s << closeBox << false << QString() << u"12"_s;
    QTest::newRow("close box, empty") << QString() << closeBox << false << QString() << QString();
    QTest::newRow("close box, unusable") << u"."_s << closeBox << true << unusable << u"."_s;
    // The close box keeps a usable number, while Cancel leaves the learner number empty even
    // though 12 was typed.
    QTest::newRow("cancel forgets the number") << u"12"_s << cancel << false << QString() << QString();
    // The input method's forms name the same learner as the plain ones.
    QTest::newRow("full-width digits") << u"２４０７"_s << enter << false << QString() << u"2407"_s;
    QTest::newRow("half-width digits") << u"2407"_s << ok << false << QString() << u"2407"_s;
    QTest::newRow("mixed widths") << u"２4０7"_s << enter << false << QString() << u"2407"_s;
    QTest::newRow("full-width letters") << u"ｄＡ２４"_s << enter << false << QString() << u"dA24"_s;
    // Folding goes both ways: full-width letters and digits become half-width, and half-width
    // katakana with its voiced mark become full-width katakana.
    QTest::newRow("half-width kana") << u"ﾔﾏﾀﾞ"_s << enter << false << QString() << u"ヤマダ"_s;
    QTest::newRow("blanks around") << u" 2401 "_s << enter << false << QString() << u"2401"_s;
    QTest::newRow("ideographic blanks around") << u"\u30002401\u3000"_s << ok << false << QString() << u"2401"_s;
    QTest::newRow("close box, full-width") << u"２４０７ "_s << closeBox << false << QString() << u"2407"_s;
    // After trimming, an ideographic space plus an ASCII space leaves nothing, so the empty-number
    // message is shown, not the unusable one.
    QTest::newRow("only blanks") << u"\u3000 "_s << enter << true << empty << QString();
    // Folding never lets a refused number through.
    QTest::newRow("full-width slash") << u"３／４"_s << enter << true << unusable << u"3/4"_s;
    QTest::newRow("full-width dot dot") << u"．．"_s << enter << true << unusable << u".."_s;
    // The single two-dot leader character folds to two full stops, which are then refused like a
    // typed "..".
    QTest::newRow("two-dot leader") << u"\u2025"_s << enter << true << unusable << u".."_s;
}

void TestStartup::learnerNumberWindow()
{
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(bool, staysOpen);
    QFETCH(QString, message);
    QFETCH(QString, learnerNumber);

    StorageState state;
    ScriptedDialogs dialogs;
    frmUsName window(state, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The answer is given directly, with no LearnerAnswer, because the window is shown modelessly
    // here and the test drives it itself.
    answerWindow(&window, typed, Answer(how));

    QCOMPARE(window.isVisible(), staysOpen);
    QCOMPARE(state.LearnerNumber, learnerNumber);
    // At most one message box is expected per answer; ScriptedDialogs records what would have been
    // shown.
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(dialogs.shown().first().icon, DialogIcon::Exclamation);
    if (!staysOpen) {
        // Indexed by the Answer value: Enter and the OK button both count as Ok, then Cancel, then
        // CloseBox.
        const frmUsName::Closing expected[] = {frmUsName::Closing::Ok, frmUsName::Closing::Ok,
                                               frmUsName::Closing::Cancel, frmUsName::Closing::CloseBox};
        QCOMPARE(window.closing(), expected[how]);
    }
}

void TestStartup::learnerNumberTakesFiftyCharacters()
{
    StorageState state;
    ScriptedDialogs dialogs;
    frmUsName window(state, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *text = window.findChild<QLineEdit *>(u"Text1"_s);
    // Sixty key presses are sent, but both the box and the stored number stop at fifty, so the
    // limit holds while typing and not only when the number is checked.
    QTest::keyClicks(text, QString(60, QChar(u'7')));
    QCOMPARE(text->text(), QString(50, QChar(u'7')));
    QCOMPARE(state.LearnerNumber, QString(50, QChar(u'7')));
}

void TestStartup::windowsCentreThemselves_data()
{
    // Sizes are given in twips, fifteen to a pixel, as the windows lay themselves out.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::newRow("frmUsName") << u"frmUsName"_s << 5880 << 2700;
    QTest::newRow("frmFirst") << u"frmFirst"_s << 7830 << 4335;
    QTest::newRow("EndForm") << u"EndForm"_s << 6345 << 2310;
}

void TestStartup::windowsCentreThemselves()
{
    QFETCH(QString, window);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    StorageState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> w;
    if (window == u"frmUsName")
        w = std::make_unique<frmUsName>(state, dialogs);
    else if (window == u"frmFirst")
        w = std::make_unique<frmFirst>(Program::Peskar);
    else
        w = std::make_unique<EndForm>(nullptr);
    QCOMPARE(w->objectName(), window);
    // Centring is measured on the window's own screen, and the expected values come from the same
    // integer arithmetic the test assumes the windows use.
    const QRect screen = w->screen()->geometry();
    const int left = (screen.width() * 15 - widthTwips) / 2;
    const int top = (screen.height() * 15 - heightTwips) / 2;
    // Twips are rounded to the nearest pixel by adding 7 before dividing by 15. For frmUsName,
    // 5880 becomes (5880+7)/15 = 392 pixels wide and 2700 becomes 2707/15 = 180 pixels high.
    QCOMPARE(w->pos(), screen.topLeft() + QPoint((left + 7) / 15, (top + 7) / 15));
    QCOMPARE(w->size(), QSize((widthTwips + 7) / 15, (heightTwips + 7) / 15));
}

void TestStartup::peskarStartsToItsMainWindow()
{
    // Both fields are Yes, so this run looks up a content disc and a data stick through the fake
    // volumes.
    Fixture fx("\"Yes\",\"Yes\"\r\n");
    // The labels are matched against what the course expects: the optical volume labelled tokamir
    // is chosen over the AUDIO one, and the removable volume becomes the learner's place.
    fx.volumes.set({{u"/media/cd1"_s, VolumeKind::Optical, u"tokamir"_s},
                    {u"/media/cd0"_s, VolumeKind::Optical, u"AUDIO"_s},
                    {fx.stick, VolumeKind::Removable, u"QEL"_s}});
    ProgramRun run(fx.environment(Program::Peskar));
    QStringList steps;
    run.hooks().resetAttemptCounts = [&] { steps << u"reset"_s; };
    run.hooks().readAttemptCounts = [&] {
        // Records whether the splash was already up when the counts were read, so the order reset
        // → read-under-splash is checked and not just that both hooks ran.
        steps << (run.splash() && run.splash()->isVisible() ? u"read under the splash"_s : u"read"_s);
        return true;
    };

    LearnerAnswer answer(u"12"_s, Answer::Enter);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    QCOMPARE(answer.timesShown(), 1);
    QCOMPARE(steps, (QStringList{u"reset"_s, u"read under the splash"_s}));
    const StorageState &state = run.storageState();
    QCOMPARE(state.UserDataRoot, fx.documents + u"/QelSoft2"_s);
    QCOMPARE(state.ContentRoot, u"/media/cd1"_s);
    // The volume label was given in lowercase and is stored uppercased.
    QCOMPARE(state.ContentLabel, u"TOKAMIR"_s);
    QCOMPARE(state.LearnerRoot, fx.stick);
    // The stick gets the folders its copy needs, nothing more.
    QCOMPARE(QDir(fx.stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"data"_s, u"kaitou"_s}));
    // The first explanation entry names an .rtf file, which shows the explanation table was read
    // from the copied QelData2.dat.
    QVERIFY(run.explanationNames().Entries[0].Name.endsWith(u".rtf"_s));

    // The splash waits one tick of its timer before the main window loads.
    QVERIFY(run.splash()->isVisible());
    // Main returns while the splash is still waiting on its one-second timer, so the main window
    // does not exist yet.
    QCOMPARE(run.splash()->timer()->interval(), 1000);
    QVERIFY(run.splash()->timer()->isActive());
    QVERIFY(!run.mainWindow());
    // QTRY runs the event loop, which lets the splash timer fire and load the main window; five
    // seconds leaves room beyond the one-second tick.
    QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && run.mainWindow()->isVisible(), 5000);
    QCOMPARE(run.mainWindow()->objectName(), u"MDIForm1"_s);
    QCOMPARE(run.mainWindow()->windowTitle(), u"Tesmal"_s);
    QVERIFY(!run.splash()->isVisible());
    QVERIFY(!run.splash()->timer()->isActive());
    QVERIFY(fx.dialogs.shown().isEmpty());
}

void TestStartup::nolvaStartsToItsMainWindow()
{
    // Neither field asks for media, so content is taken from the program folder and the learner
    // folder from the documents folder.
    Fixture fx("\"No\",\"No\"\r\n");
    ProgramRun run(fx.environment(Program::Nolva));
    MDIForm1 *loaded = nullptr;
    // The hook gets the main window after it has loaded; a sub-window added here counts toward the
    // MDI area's list checked below.
    run.hooks().mainWindowLoaded = [&](MDIForm1 &main) {
        loaded = &main;
        // The guide pages go into the MDI area from here.
        auto *page = new QWidget;
        page->setObjectName(u"Form1"_s);
        main.addChildWindow(page)->show();
    };

    LearnerAnswer answer(u"山田 太郎"_s, Answer::OkButton);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    // Nolva shows no splash, so the main window is already there when Main returns.
    QVERIFY(!run.splash());
    QVERIFY(run.mainWindow());
    QCOMPARE(loaded, run.mainWindow());
    QVERIFY(run.mainWindow()->isVisible());
    QCOMPARE(run.mainWindow()->windowTitle(), u"Tesmal 使用法"_s);
    QCOMPARE(run.mainWindow()->mdiArea()->subWindowList().size(), 1);

    const StorageState &state = run.storageState();
    QCOMPARE(state.ContentRoot, fx.programFolder + u"/CDROM"_s);
    QCOMPARE(state.ContentLabel, u"TOKAMIR"_s);
    // The learner folder is the typed number, with a d in front, under QelSoft2 in the documents
    // folder.
    QCOMPARE(state.LearnerRoot, fx.documents + u"/QelSoft2/d山田 太郎"_s);
    for (const QString &sub : {u"data"_s, u"kaitou"_s, u"Version"_s})
        QVERIFY(QFileInfo(state.LearnerRoot + u'/' + sub).isDir());
    // With no media asked for, the volumes are never listed.
    QCOMPARE(fx.volumes.listCalls(), 0);
    QVERIFY(fx.dialogs.shown().isEmpty());
}

void TestStartup::mainEnds_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("how");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<StartupOutcome>("outcome");
    QTest::addColumn<int>("windowShown");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("searches");

    // Columns: configuration file, whether anything can be written, typed number, how the window
    // ends, scripted answers, outcome, times the number window appears, message boxes and volume
    // searches.
    const QByteArray nn = "\"No\",\"No\"\r\n";
    const int enter = int(Answer::Enter);
    QTest::newRow("cancel") << nn << true << u"12"_s << int(Answer::Cancel) << Answers{}
                            << StartupOutcome::Cancelled << 1 << 0 << 0;
    QTest::newRow("closed without a number") << nn << true << QString() << int(Answer::CloseBox) << Answers{}
                                             << StartupOutcome::NoLearnerNumber << 1 << 0 << 0;
    // With nothing writable the start stops before asking for a number, with one message.
    QTest::newRow("nothing writable") << nn << false << u"12"_s << enter << Answers{}
                                      << StartupOutcome::NothingWritable << 0 << 1 << 0;
    // A null configuration writes no CDFD.dat; the number window is still asked first, then one
    // message ends the start.
    QTest::newRow("media configuration missing") << QByteArray() << true << u"12"_s << enter << Answers{}
                                                 << StartupOutcome::MediaConfigMissing << 1 << 1 << 0;
    // Each Retry repeats the disc search, so three answers give three messages and three volume
    // listings before the start gives up.
    QTest::newRow("no disc: Retry, Retry, Retry")
        << QByteArray("\"Yes\",\"No\"\r\n") << true << u"12"_s << enter
        << Answers{DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry}
        << StartupOutcome::NoContentDisc << 1 << 3 << 3;
    // The second field asks for a data disk; a single Cancel ends after one search and one
    // message.
    QTest::newRow("no floppy: Cancel") << QByteArray("\"No\",\"Yes\"\r\n") << true << u"12"_s << enter
                                       << Answers{DialogAnswer::Cancel}
                                       << StartupOutcome::NoDataDisk << 1 << 1 << 1;
}

void TestStartup::mainEnds()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, writable);
    QFETCH(QString, number);
    QFETCH(int, how);
    QFETCH(Answers, answers);
    QFETCH(StartupOutcome, outcome);
    QFETCH(int, windowShown);
    QFETCH(int, messages);
    QFETCH(int, searches);

    Fixture fx(config);
    StartupEnvironment environment = fx.environment(Program::Peskar);
    // The program folder is placed beneath a plain file, so no folder can be made there, and the
    // documents folder comes back empty.
    if (!writable) {
        writeBytes(fx.dir.filePath(u"plain"_s), "x");
        environment.programFolder = fx.dir.filePath(u"plain/program"_s);
        environment.documentsFolder = [] { return QString(); };
    }
    // The answers are queued before Main runs, in the order the message boxes will consume them.
    for (DialogAnswer a : answers)
        fx.dialogs.script(a);
    ProgramRun run(std::move(environment));
    LearnerAnswer answer(number, Answer(how));
    QCOMPARE(run.Main(), outcome);
    QCOMPARE(answer.timesShown(), windowShown);
    QCOMPARE(fx.dialogs.shown().size(), messages);
    QCOMPARE(fx.volumes.listCalls(), searches);
    QVERIFY(!run.splash());
    // No stopped start leaves a splash or a main window behind.
    QVERIFY(!run.mainWindow());
    // Nothing was written at the root of the disk in place of a user folder,
    // and a start that stopped made no learner folder either.
    QVERIFY(!QFileInfo::exists(u"/d12"_s));
    // Only checked when a number was typed, since an empty number names no folder.
    if (!number.isEmpty())
        QVERIFY(!QFileInfo::exists(fx.documents + u"/QelSoft2/d"_s + number));
}

void TestStartup::secondCopyEndsWhileFirstRuns()
{
    Fixture fx("\"No\",\"No\"\r\n");
    // Held in a unique_ptr so it can be destroyed part-way through, which releases its lock.
    auto first = std::make_unique<ProgramRun>(fx.environment(Program::Nolva));
    {
        LearnerAnswer answer(u"1"_s, Answer::Enter);
        QCOMPARE(first->Main(), StartupOutcome::Running);
    }
    fx.dialogs.clear();
    // The learner cannot see the running copy, so starts it again.
    first->mainWindow()->showMinimized();
    QTRY_VERIFY(first->mainWindow()->isMinimized());
    {
        ProgramRun second(fx.environment(Program::Nolva));
        LearnerAnswer answer(u"2"_s, Answer::Enter);
        // The second start ends before asking for a number and without any message box.
        QCOMPARE(second.Main(), StartupOutcome::AnotherCopyRunning);
        QCOMPARE(answer.timesShown(), 0);
        QVERIFY(fx.dialogs.shown().isEmpty());
        QVERIFY(!second.mainWindow());
    }
    // The running copy heard the second start and shows itself again,
    // otherwise undisturbed; the other program is another lock.
    QTRY_VERIFY(!first->mainWindow()->isMinimized());
    // After the second start, the first copy is visible and back in front without having been
    // restarted.
    QVERIFY(first->mainWindow()->isVisible());
    {
        // A start of the other program is not blocked by the Nolva lock; it gets to the number
        // window and is cancelled there.
        ProgramRun peskar(fx.environment(Program::Peskar));
        LearnerAnswer answer(u"3"_s, Answer::Cancel);
        QCOMPARE(peskar.Main(), StartupOutcome::Cancelled);
    }
    // Once the first copy has ended, the next start runs.
    first.reset();
    // Destroying the first run freed its lock, so a new Nolva start gets through.
    ProgramRun third(fx.environment(Program::Nolva));
    LearnerAnswer answer(u"4"_s, Answer::Enter);
    QCOMPARE(third.Main(), StartupOutcome::Running);
}

void TestStartup::staleLockOfCrashedCopyIsTakenOver()
{
    Fixture fx("\"No\",\"No\"\r\n");
    // The lock of a copy whose process has gone, as that copy left it.
    QProcess gone;
    // The pid of a process that has already finished stands for a copy that crashed without
    // removing its lock.
    gone.start(u"true"_s, {});
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // The three lines are the process id, the application name and the host name, the layout
    // QLockFile reads back, with this machine as the host so the pid can be checked.
    writeBytes(fx.documents + u"/QelSoft2/.tesmal-nolva.lock"_s,
               QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n');

    ProgramRun run(fx.environment(Program::Nolva));
    LearnerAnswer answer(u"5"_s, Answer::Enter);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    QCOMPARE(answer.timesShown(), 1);
    // The lock beside the learner's working folder is ours now.
    QFile lock(fx.documents + u"/QelSoft2/.tesmal-nolva.lock"_s);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    // The first line of the lock now holds this process's id, so the lock was rewritten rather
    // than left in place.
    QCOMPARE(lock.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
}

void TestStartup::lockOfAnotherComputerIsAsked_data()
{
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<StartupOutcome>("outcome");
    QTest::newRow("yes takes the lock over") << DialogAnswer::Yes << StartupOutcome::Running;
    QTest::newRow("no ends") << DialogAnswer::No << StartupOutcome::InUseElsewhere;
}

void TestStartup::lockOfAnotherComputerIsAsked()
{
    QFETCH(DialogAnswer, answer);
    QFETCH(StartupOutcome, outcome);
    Fixture fx("\"No\",\"No\"\r\n");
    // The lock a copy on another computer of the network left behind when
    // that computer was switched off: its process number means nothing here.
    const QString lock = fx.documents + u"/QelSoft2/.tesmal-peskar.lock"_s;
    // The host name differs from this machine, so the process id cannot be checked here and the
    // program must ask.
    const QByteArray foreign = "4242\npeskar\npc-room2-17\n";
    writeBytes(lock, foreign);
    const QDateTime since(QDate(2026, 12, 10), QTime(9, 41));
    {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is set so that the question can show when the lock was taken; the
        // text is checked against it below.
        QVERIFY(file.setFileTime(since, QFileDevice::FileModificationTime));
    }

    fx.dialogs.script(answer);
    ProgramRun run(fx.environment(Program::Peskar));
    LearnerAnswer number(u"5"_s, Answer::Enter);
    QCOMPARE(run.Main(), outcome);

    // Asked before anything else, naming the computer and the lock's time.
    QCOMPARE(fx.dialogs.shown().size(), 1);
    const auto &asked = fx.dialogs.shown().first();
    QCOMPARE(asked.buttons, DialogButtons::YesNo);
    QVERIFY2(asked.text.contains(u"pc-room2-17"_s), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(u"2026/12/10 09:41"_s), qPrintable(asked.text));
    // Only a Yes leads on to the learner-number window.
    QCOMPARE(number.timesShown(), outcome == StartupOutcome::Running ? 1 : 0);

    // Read with QLockFile, so the rewritten lock has to be in its format.
    QLockFile probe(lock);
    qint64 pid = 0;
    QString host;
    QString application;
    QVERIFY(probe.getLockInfo(&pid, &host, &application));
    if (outcome == StartupOutcome::Running) {
        // The lock is this copy's now, and a next start here is a second copy.
        QCOMPARE(host, QSysInfo::machineHostName());
        QCOMPARE(pid, QCoreApplication::applicationPid());
        // A second lock attempt in this process fails, since the lock names a live process on this
        // host.
        QVERIFY(!probe.tryLock(0));
    } else {
        // Left as it was, for the copy that may still run over there.
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // After No, the file is byte for byte as it was written.
        QCOMPARE(file.readAll(), foreign);
    }
}

void TestStartup::copyOfAnotherLoginIsTold()
{
    Fixture fx("\"No\",\"No\"\r\n");
    ProgramRun first(fx.environment(Program::Peskar));
    {
        LearnerAnswer answer(u"1"_s, Answer::Enter);
        QCOMPARE(first.Main(), StartupOutcome::Running);
    }
    fx.dialogs.clear();
    // The same user logged in a second time: the same data folder, another
    // runtime folder, so the running copy cannot be called to the front.
    StartupEnvironment other = fx.environment(Program::Peskar);
    // A separate runtime folder means the running copy cannot be reached to bring it forward, yet
    // the shared data folder's lock is still held.
    other.runtimeFolder = fx.dir.filePath(u"runtime-second-login"_s);
    ProgramRun second(other);
    LearnerAnswer answer(u"2"_s, Answer::Enter);
    QCOMPARE(second.Main(), StartupOutcome::InUseElsewhere);
    QCOMPARE(answer.timesShown(), 0);
    // Exactly one message, with only an OK button, and the number window never opens.
    QCOMPARE(fx.dialogs.shown().size(), 1);
    QCOMPARE(fx.dialogs.shown().first().buttons, DialogButtons::Ok);
    QVERIFY(fx.dialogs.lastText().contains(u"すでに"_s));
    // The first copy runs on, undisturbed.
    QVERIFY(first.splash() && first.splash()->isVisible());
}

void TestStartup::quitRequestsReachTheCloseRequest_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("quit button Command6") << u"Command6"_s;
    QTest::newRow("menu item owari") << u"owari"_s;
    QTest::newRow("close box") << u"close"_s;
}

void TestStartup::quitRequestsReachTheCloseRequest()
{
    QFETCH(QString, way);
    Fixture fx("\"No\",\"No\"\r\n");
    // Windows loaded after the main window go with it, the latest first.
    QStringList closedOrder;
    ProgramRun run(fx.environment(Program::Peskar));
    LearnerAnswer answer(u"12"_s, Answer::Enter);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    // Loads the main window now instead of waiting for the splash timer to fire.
    run.loadMainWindow();
    MDIForm1 *main = run.mainWindow();
    QVERIFY(main && main->isVisible());

    // Each window deletes itself on close and records its name when destroyed, so the order of
    // teardown can be checked; child windows go into the MDI area and the rest are tracked by the
    // main window.
    const auto load = [&](const QString &name, bool child) {
        auto *w = new QWidget;
        w->setObjectName(name);
        w->setAttribute(Qt::WA_DeleteOnClose);
        connect(w, &QObject::destroyed, this, [&closedOrder, name] { closedOrder << name; });
        if (child)
            main->addChildWindow(w)->show();
        else {
            main->trackWindow(w);
            w->show();
        }
    };
    load(u"Form3"_s, true);
    load(u"frmRtf1"_s, false);
    load(u"frmAbout"_s, false);

    const auto request = [&] {
        if (way == u"Command6")
            main->Command6()->click();
        else if (way == u"owari")
            main->owari()->trigger();
        else
            main->close();
    };
    // A No keeps the main window open, leaves the quit button grey and closes none of the loaded
    // windows.
    fx.dialogs.script(DialogAnswer::No);
    request();
    QVERIFY(main->isVisible());
    QCOMPARE(fx.dialogs.texts(), QStringList{kPeskarQuestion});
    QCOMPARE(fx.dialogs.shown().first().buttons, DialogButtons::YesNo);
    QCOMPARE(fx.dialogs.shown().first().icon, DialogIcon::Question);
    QCOMPARE(buttonColour(main->Command6()), kGrey);
    QVERIFY(closedOrder.isEmpty());

    fx.dialogs.script(DialogAnswer::Yes);
    request();
    QVERIFY(!main->isVisible());
    QCOMPARE(fx.dialogs.shown().size(), 2);
    // With Yes, the tracked windows are closed latest first; QTRY is needed because deletion on
    // close happens later in the event loop.
    QTRY_COMPARE(closedOrder, (QStringList{u"frmAbout"_s, u"frmRtf1"_s, u"Form3"_s}));
}

void TestStartup::nolvaCloseRequest()
{
    Fixture fx("\"No\",\"No\"\r\n");
    ProgramRun run(fx.environment(Program::Nolva));
    int firstPageShown = 0;
    int released = 0;
    run.hooks().showFirstGuidePage = [&] { ++firstPageShown; };
    run.hooks().releaseWindows = [&] { ++released; };
    LearnerAnswer answer(u"12"_s, Answer::Enter);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    MDIForm1 *main = run.mainWindow();

    // Files here stand for several programs' working files; only own.dat is recorded as Nolva's
    // own.
    const QString temp = run.storageState().UserDataRoot + u"/QELTemp"_s;
    for (const QString &name : {u"DK252_3.dat"_s, u"OLD.DAT"_s, u"keep.txt"_s, u"sub.dat/inner.dat"_s, u"own.dat"_s})
        writeBytes(temp + u'/' + name, "x");
    run.storage().noteWorkingFile(temp + u"/own.dat"_s);

    fx.dialogs.script(DialogAnswer::No);
    main->close();
    QVERIFY(main->isVisible());
    QCOMPARE(fx.dialogs.texts(), QStringList{kNolvaQuestion});
    QCOMPARE(fx.dialogs.shown().first().icon, DialogIcon::Question);
    // The hooks count calls: the first guide page was shown once, and no release has happened
    // while the window stays open.
    QCOMPARE(firstPageShown, 1);
    QCOMPARE(released, 0);
    QCOMPARE(buttonColour(main->Command6()), kGrey);
    // Nothing in the temporary folder is removed while the close was refused.
    QVERIFY(QFile::exists(temp + u"/DK252_3.dat"_s));

    // Yes this time comes through the quit button, so both the close box and Command6 reach the
    // same question.
    fx.dialogs.script(DialogAnswer::Yes);
    main->Command6()->click();
    QVERIFY(!main->isVisible());
    QCOMPARE(firstPageShown, 1);
    QCOMPARE(released, 1);
    // Only what Nolva wrote goes: Peskar's page record and the rest stay.
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"DK252_3.dat"_s, u"OLD.DAT"_s, u"keep.txt"_s, u"sub.dat"_s}));
}

void TestStartup::endFormQuitsWithoutQuestion()
{
    Fixture fx("\"No\",\"No\"\r\n");
    ProgramRun run(fx.environment(Program::Peskar));
    // Forces the failed-load path, which is the one that shows the end notice.
    run.hooks().dataLoadFailed = [] { return true; };
    LearnerAnswer answer(u"12"_s, Answer::Enter);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    run.loadMainWindow();

    EndForm *notice = run.showEndForm();
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    // Keys of their own do nothing here.
    QTest::keyClick(notice, Qt::Key_Escape);
    QTest::keyClick(notice, Qt::Key_A);
    QVERIFY(notice->isVisible());

    // Return closes the notice and hides the main window too, with no confirmation question.
    QTest::keyClick(notice, Qt::Key_Return);
    QVERIFY(!notice->isVisible());
    QVERIFY(!run.mainWindow()->isVisible());
    QVERIFY(fx.dialogs.shown().isEmpty());
}

void TestStartup::handPointerComesFromProgramFolder()
{
    // A cursor file as drawing programs save it: an icon file of type 2
    // whose directory entry carries the hot spot.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(4, 6, 8, 20, Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(QImageWriter(&buffer, "ico").write(image));
    QByteArray cur = buffer.data();
    // The ICO header's type field is set to 2, which makes the file a cursor; the planes and
    // bit-count fields at offsets 10 and 12 then read as hot spot x and y, giving the (5,7)
    // checked below.
    cur[2] = 2;
    cur[10] = 5;
    cur[12] = 7;

    Fixture fx("\"No\",\"No\"\r\n");
    StorageState state;
    state.ProgramFolder = fx.programFolder;
    // Started from a folder that holds a pointer of that name: not ours.
    writeBytes(fx.documents + u"/H_point.cur"_s, cur);
    const QString before = QDir::currentPath();
    // The current folder is moved to one holding a pointer file, to prove the loader does not find
    // it there.
    QVERIFY(QDir::setCurrent(fx.documents));
    const std::optional<QCursor> fromCurrentFolder = loadHandPointer(state);
    writeBytes(fx.programFolder + u"/H_point.cur"_s, cur);
    // Loaded again once the program folder has the file, with the current folder unchanged.
    const std::optional<QCursor> fromProgramFolder = loadHandPointer(state);
    QDir::setCurrent(before);

    QVERIFY(!fromCurrentFolder);
    QVERIFY(fromProgramFolder);
    QCOMPARE(fromProgramFolder->hotSpot(), QPoint(5, 7));
    QCOMPARE(fromProgramFolder->pixmap().size(), QSize(32, 32));
    // An icon is no pointer, and a damaged file gives none.
    writeBytes(fx.programFolder + u"/H_point.cur"_s, buffer.data());
    QVERIFY(!loadHandPointer(state));
    writeBytes(fx.programFolder + u"/H_point.cur"_s, cur.left(30));
    QVERIFY(!loadHandPointer(state));
}

void TestStartup::documentsFolderFollowsTheDesktopsUserFolders()
{
    // A fresh account on a Japanese desktop: the user folders are named,
    // none of them made yet.
    QTemporaryDir dir;
    const QString home = dir.filePath(u"home"_s);
    writeBytes(home + u"/.config/user-dirs.dirs"_s,
               u"XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n"_s.toUtf8());
    // HOME and XDG_CONFIG_HOME are swapped in only around the environment call and put back
    // straight after, so the user-dirs file is read from the temporary home.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/.config"_s));
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    StartupEnvironment environment = systemEnvironment(Program::Nolva, dialogs, volumes);
    // Called while the temporary variables are still set; the folder it names does not exist yet.
    const QString documents = environment.documentsFolder();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(documents, home + u"/ドキュメント"_s);

    StorageState state;
    state.ProgramFolder = dir.filePath(u"program"_s);
    QDir().mkpath(state.ProgramFolder);
    Storage storage(state, {Program::Nolva, &dialogs, &volumes, [&] { return documents; }});
    QVERIFY(storage.ResolveUserDataRoot());
    QCOMPARE(state.UserDataRoot, home + u"/ドキュメント/QelSoft2"_s);
    // Resolving the data root made nothing in the program folder, so it did not fall back to it.
    QVERIFY(QDir(state.ProgramFolder).isEmpty());
}

// Creates the QApplication the widget tests need and runs every slot.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
