/*
 * Drives the two programs' real start-up through ProgramRun, with PeskarSession supplying the
 * problem page, against an installed copy of the bundled course in a temporary folder. Dialogs,
 * volumes and the learner-number window are answered by scripted helpers. The tests then check
 * four things: the page a returning learner lands on, that every early end of start-up tears down
 * without a crash, how commits behave when the disk misbehaves, and where the keyboard focus goes
 * around the item list. Each test builds its own folders, so no state is shared between them.
 */
#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "base/testing/filesizelimit.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "explain/kensa.h"
#include "problems/form3.h"
#include "problems/learnerstart.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"
#include "shell/testing/learnernumberanswer.h"

#include <QApplication>
#include <QAction>
#include <QDirIterator>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

// Registers the enum and Program with the meta-type system, which QTest::addColumn and QFETCH need
// for these column types.
Q_DECLARE_METATYPE(StartupOutcome)
Q_DECLARE_METATYPE(Program)
using Snapshot = QMap<QString, QByteArray>;

namespace {

// Creates any missing parent folders first, then opens WriteOnly, which truncates an existing
// file, so every call leaves exactly these bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the learner-number window with each number in turn; when the
// window is still open after the last one, Cancel.
class LearnerNumbers
{
public:
    // The timer fires every 5 ms and acts only while a frmUsName is the active modal widget, so it
    // does nothing during other dialogs and between windows.
    explicit LearnerNumbers(QStringList numbers)
    {
        // The numbers are captured by value, so the lambda owns the list; the timer is the
        // connection's context, so the handler stops with it.
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this, numbers] {
            auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget());
            if (!window)
                return;
            // For example, with {"12", "13"} the window gets 12, then 13, and on a third
            // appearance it is closed through Command2.
            if (next_ >= numbers.size()) {
                window->findChild<QPushButton *>(u"Command2"_s)->click();
                return;
            }
            auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
            text->setText(numbers[next_++]);
            // Return submits the number as a learner would; next_ was already advanced, so a
            // refused number is not typed again.
            QTest::keyClick(text, Qt::Key_Return);
        });
        poll_.start(5);
    }

private:
    // Lives as long as the helper; tests scope the helper around Main() so it answers only
    // start-up windows.
    QTimer poll_;
    qsizetype next_ = 0;
};

// Every regular file below `root` with its bytes, by path relative to it.
Snapshot snapshot(const QString &root)
{
    // Files that cannot be opened are left out. For root "/t/documents", the file
    // "/t/documents/QelSoft2/kaitou/a.dat" is stored as "QelSoft2/kaitou/a.dat".
    Snapshot files;
    // Hidden includes dot files, and NoSymLinks skips linked entries, so a link planted by a test
    // is not followed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path.mid(root.size() + 1), f.readAll());
    }
    return files;
}

// An installed copy of the bundled course in a temporary folder.
struct Installed
{
    // Must stay the first member: the two paths below are built from it, and members initialise in
    // declaration order.
    QTemporaryDir dir;
    QString program = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    ScriptedDialogs dialogs;
    FakeVolumes volumes;

    Installed()
    {
        // Copies the course from the source tree and drops its build file, so the program folder
        // holds only course content.
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        QFile::remove(program + u"/CMakeLists.txt"_s);
    }
    StartupEnvironment environment(Program which)
    {
        // The documents lambda captures this, so the fixture must outlive every environment and
        // run built from it. The runtime folder is only named here; tests create it themselves.
        return {which, program, dir.filePath(u"runtime"_s), &dialogs, &volumes, [this] { return documents; }};
    }
};

} // namespace

class TestPeskarSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheProblemPage();
    void everyEarlyEndIsClean_data();
    void everyEarlyEndIsClean();
    void faultMatrix_data();
    void faultMatrix();
    void itemListKeepsTheKeyboard();
};

// Checks the page a returning learner reaches through the full start-up.
void TestPeskarSession::startsOnTheProblemPage()
{
    // An installed copy of the bundled course, and a learner who has been
    // here before: two attempts at field 0, the second one right.
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString documents = dir.filePath(u"documents"_s);
    copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
    QFile::remove(program + u"/CMakeLists.txt"_s);
    // Created up front because the environment only names this folder.
    QDir().mkpath(dir.filePath(u"runtime"_s));
    // The store is per learner: d7 matches the number 7 answered below, and the page's counts are
    // read from here.
    const QString kaitou = documents + u"/QelSoft2/d7/kaitou/"_s;
    // The line "3 0 2" is the one the AttemptCount[3][0] == 2 check below reads back; "3 1 0"
    // leaves field 1 with no attempts.
    writeBytes(kaitou + u"YKNo_252.dat"_s, "1 0 0\r\n2 0 0\r\n3 0 2\r\n3 1 0\r\n3 2 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n");
    writeBytes(kaitou + u"Yk252_3_0_1.dat"_s, "7,futuu,False\r\n");
    // The three lines of attempt 2 are the three written cells the editor is expected to restore
    // for field 0.
    writeBytes(kaitou + u"Yk252_3_0_2.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");

    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    ProgramRun run({Program::Peskar, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                    [&] { return documents; }});
    // Made before Main() so the session can put its page into the run's main window.
    PeskarSession session(run);

    {
        // The inner block confines the answerer to the start-up call.
        LearnerNumberAnswer answer(u"7"_s);
        QCOMPARE(run.Main(), StartupOutcome::Running);
    }

    // Polls the event loop for up to five seconds until the main window exists and the page is
    // shown.
    QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && session.form() && session.form()->isVisible(), 5000);
    QVERIFY(!run.splash()->isVisible());
    QCOMPARE(run.mainWindow()->mdiArea()->subWindowList().size(), 1);
    auto *pageButton = run.mainWindow()->findChild<QPushButton *>(u"Command3"_s);
    QVERIFY(pageButton);
    QCOMPARE(pageButton->text(), u"Ｐ１"_s);

    // The counts came from the learner's store, and the latest attempt is back.
    Form3 &form = *session.form();
    QCOMPARE(form.page().AttemptCount[3][0], 2);
    QCOMPARE(form.editor().writtenCells(0).size(), std::size_t(3));
    QVERIFY(form.mark(0)->isVisibleTo(&form));
    QCOMPARE(form.editor().currentField(), 1);
    QVERIFY(session.panel().caretTimerEnabled());
    QVERIFY(dialogs.shown().isEmpty());

    // Writing on: the third attempt of field 1 goes to the working folder.
    QTest::keyClicks(form.field(1), u"x"_s);
    QTest::keyClick(form.field(1), Qt::Key_Return);
    // The name ends in _1 because the store recorded no attempts for field 1. The file is written
    // to the shared kaitou folder, not the d7 store.
    QVERIFY(QFile::exists(documents + u"/QelSoft2/kaitou/Yk252_3_1_1.dat"_s));
    QCOMPARE(form.editor().currentField(), 2);

    // The page button opens the page again, reading it all afresh.
    pageButton->click();
    // The cell typed earlier is read back from disk, and the cursor returns to field 1.
    QCOMPARE(form.editor().writtenCells(1)[0].Text, u"x"_s);
    QCOMPARE(form.editor().currentField(), 1);

    // An explanation open, then the quit: every window goes, in order.
    form.questionArea(0)->setFocus();
    // A synthetic left-button release on the question area stands in for a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), form.questionArea(0)->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.questionArea(0), &release);
    QVERIFY(session.viewer().firstWindow() && session.viewer().firstWindow()->isVisible());
    // The menu kensaku2 lists the course's explanations, entry 0 selected.
    run.mainWindow()->findChild<QAction *>(u"kensaku2"_s)->trigger();
    KenSa *itemList = session.itemList()->kenSa();
    QVERIFY(itemList && itemList->isVisible());
    QVERIFY(itemList->List1()->count() > 0);
    QCOMPARE(itemList->List1()->currentRow(), 0);
    QVERIFY(dialogs.shown().isEmpty());
    // Pre-answers the quit confirmation so owari closes without blocking.
    dialogs.script(DialogAnswer::Yes);
    run.mainWindow()->owari()->trigger();
    QVERIFY(!run.mainWindow()->isVisible());
    // Every window opened above must be hidden once the main window has gone.
    QVERIFY(!session.viewer().firstWindow() || !session.viewer().firstWindow()->isVisible());
    QVERIFY(!itemList->isVisible());
}

void TestPeskarSession::everyEarlyEndIsClean_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<StartupOutcome>("outcome");
    // Seven situations for each program give fourteen rows, named like "Nolva: cancel".
    for (Program program : {Program::Peskar, Program::Nolva}) {
        const char *name = program == Program::Peskar ? "Peskar" : "Nolva";
        // Captures name and program by reference; each call happens inside the same iteration.
        const auto row = [&](const char *situation, StartupOutcome outcome) {
            QTest::addRow("%s: %s", name, situation) << program << QString::fromLatin1(situation) << outcome;
        };
        row("second copy", StartupOutcome::AnotherCopyRunning);
        row("cancel", StartupOutcome::Cancelled);
        row("close box, no number", StartupOutcome::NoLearnerNumber);
        row("CDFD.dat missing", StartupOutcome::MediaConfigMissing);
        row("no disc, third question", StartupOutcome::NoContentDisc);
        row("no floppy, cancel", StartupOutcome::NoDataDisk);
        row("nothing writable", StartupOutcome::NothingWritable);
    }
}

// The objects of each program's main(), made and destroyed in its order:
// every way the start can end must leave them to go without a crash.
void TestPeskarSession::everyEarlyEndIsClean()
{
    QFETCH(Program, program);
    QFETCH(QString, situation);
    QFETCH(StartupOutcome, outcome);

    Installed fx;
    StartupEnvironment environment = fx.environment(program);
    QDir().mkpath(fx.dir.filePath(u"runtime"_s));
    std::unique_ptr<ProgramRun> running;
    // The first run is kept alive in running for the whole test, so the run under test finds
    // another copy already running.
    if (situation == u"second copy") {
        running = std::make_unique<ProgramRun>(fx.environment(program));
        LearnerNumberAnswer answer(u"1"_s, LearnerNumberAnswer::Ok);
        QCOMPARE(running->Main(), StartupOutcome::Running);
    } else if (situation == u"CDFD.dat missing") {
        QVERIFY(QFile::remove(fx.program + u"/data/CDFD.dat"_s));
    } else if (situation == u"no disc, third question") {
        // Each CDFD.dat content is paired with the answers scripted after it and with the outcome
        // listed for the row.
        writeBytes(fx.program + u"/data/CDFD.dat"_s, "Yes,No\r\n");
        fx.dialogs.script({DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry});
    } else if (situation == u"no floppy, cancel") {
        writeBytes(fx.program + u"/data/CDFD.dat"_s, "No,Yes\r\n");
        fx.dialogs.script(DialogAnswer::Cancel);
    } else if (situation == u"nothing writable") {
        // A program folder and a documents folder below a plain file.
        writeBytes(fx.dir.filePath(u"plain"_s), "x");
        // Neither folder can be created beneath a plain file.
        environment.programFolder = fx.dir.filePath(u"plain/program"_s);
        environment.documentsFolder = [] { return QString(); };
    }
    // Only the two window situations change how the learner-number window is answered; every other
    // row types 12 and accepts.
    const auto how = situation == u"cancel"                 ? LearnerNumberAnswer::Cancel
        : situation == u"close box, no number"              ? LearnerNumberAnswer::CloseBox
                                                            : LearnerNumberAnswer::Ok;
    LearnerNumberAnswer answer(how == LearnerNumberAnswer::CloseBox ? QString() : u"12"_s, how);
    QPointer<Form3> page;
    {
        ProgramRun run(std::move(environment));
        // Declared after run so it is destroyed first; it is made only for Peskar.
        std::optional<PeskarSession> session;
        if (program == Program::Peskar) {
            session.emplace(run);
            // QPointer clears itself when the Form3 is deleted, so it can be checked after this
            // block.
            page = session->form();
            QVERIFY(page);
        }
        QCOMPARE(run.Main(), outcome);
        // Every row ends before a main window exists.
        QVERIFY(!run.mainWindow());
    }
    // The page that never reached a main window went with its session.
    QVERIFY(!page);
}

void TestPeskarSession::faultMatrix_data()
{
    QTest::addColumn<QString>("fault");
    // Numbers refused at start-up lead to another prompt, so the second entry is the one accepted.
    QTest::addColumn<QStringList>("numbers");   // typed in the learner-number window, in turn
    QTest::addColumn<QStringList>("told");      // every message the learner saw
    QTest::addColumn<QStringList>("present");   // below the temporary folder, afterwards
    QTest::addColumn<QStringList>("absent");
    // Stays 0 when the commit fails and 1 when it is counted.
    QTest::addColumn<int>("secondCount");       // attempts of field 1 after its commit

    // Builds the not-saved message from its parts, with the reason between them; the helper only
    // joins the named texts.
    const auto notSaved = [](const char16_t *why) {
        return QString::fromUtf16(kAnswerNotSavedText) + u"\r\n"_s + QString::fromUtf16(why) + u"\r\n"_s
            + QString::fromUtf16(kAnswerNotCountedText) + QString::fromUtf16(kAnswerStillInBoxText);
    };
    const QString noSpace = notSaved(kNoSpaceText);
    const QString notWritable = notSaved(kNotWritableText);
    const QString askTeacher =
        u"\r\nいつもの番号で合っているか確かめてください。合っているときは、先生に知らせてください。"_s;
    const QString notAFolder =
        u"この番号のフォルダーの場所に、フォルダーではないもの（ファイルやリンク）があります。"_s + askTeacher;
    const QString installation =
        u"この番号のフォルダーは、プログラムのフォルダーと同じ名前になるため使えません。"_s + askTeacher;
    const QString work = u"documents/QelSoft2/kaitou/"_s;
    // The store of learner 12, from the number answered in most rows.
    const QString store = u"documents/QelSoft2/d12/kaitou/"_s;
    const QStringList none;

    // After a failed write, field 1's attempt file must not exist and field 0's first-run file
    // must stay.
    QTest::newRow("disk full") << u"disk full"_s << QStringList{u"12"_s} << QStringList{noSpace}
                               << QStringList{work + u"Yk252_3_0_2.dat"_s} << QStringList{work + u"Yk252_3_1_1.dat"_s}
                               << 0;
    QTest::newRow("read-only store") << u"read-only store"_s << QStringList{u"12"_s} << QStringList{notWritable}
                                     << none << QStringList{work + u"Yk252_3_1_1.dat"_s} << 0;
    QTest::newRow("kaitou a file, not a folder")
        << u"kaitou a file"_s << QStringList{u"12"_s} << QStringList{notWritable} << none
        << QStringList{work + u"Yk252_3_1_1.dat"_s} << 0;
    QTest::newRow("count file cannot be replaced")
        << u"count file a folder"_s << QStringList{u"12"_s} << QStringList{notWritable}
        << QStringList{work + u"Yk252_3_0_2.dat"_s} << QStringList{work + u"Yk252_3_1_1.dat"_s} << 0;
    // With no message expected, the commit recreates the working folder, its count file and the
    // QELTemp record.
    QTest::newRow("folder removed while running")
        << u"folder removed"_s << QStringList{u"12"_s} << none
        << QStringList{work + u"Yk252_3_1_1.dat"_s, work + u"YKNo_252.dat"_s, u"documents/QelSoft2/QELTemp/DK252_3.dat"_s}
        << none << 1;
    QTest::newRow("d12 a file") << u"d12 a file"_s << QStringList{u"12"_s, u"13"_s} << QStringList{notAFolder}
                                << QStringList{u"documents/QelSoft2/d13/kaitou"_s, work + u"Yk252_3_1_1.dat"_s}
                                << none << 1;
    // Besides choosing 13, nothing may be created through the link in the folder it points at.
    QTest::newRow("d12 a link") << u"d12 a link"_s << QStringList{u"12"_s, u"13"_s} << QStringList{notAFolder}
                                << QStringList{u"documents/QelSoft2/d13/kaitou"_s}
                                << QStringList{u"elsewhere/kaitou"_s, u"elsewhere/data"_s} << 1;
    // With "ata" the store would fall on the program's own folder; the expected state has the
    // program's data untouched and no documents folder made.
    QTest::newRow("ata in the program-folder store")
        << u"program-folder store"_s << QStringList{u"ata"_s, u"13"_s} << QStringList{installation}
        << QStringList{u"program/d13/kaitou"_s, u"program/kaitou/Yk252_3_1_1.dat"_s}
        << QStringList{u"program/data/kaitou"_s, u"program/data/Version"_s, u"documents/QelSoft2"_s} << 1;
    // A count file that does not read is made again from the answers on the
    // disk, and the learner is told: the next attempt takes a new name.
    const QStringList rebuilt{QString::fromUtf16(kCountsRebuiltText)};
    QTest::newRow("FIFO count file") << u"fifo count"_s << QStringList{u"12"_s} << rebuilt
                                     << QStringList{work + u"Yk252_3_0_2.dat"_s, work + u"Yk252_3_1_1.dat"_s}
                                     << QStringList{work + u"Yk252_3_0_1.dat"_s} << 1;
    QTest::newRow("oversized answer file") << u"oversized answer"_s << QStringList{u"12"_s} << none
                                           << QStringList{work + u"Yk252_3_0_2.dat"_s} << none << 1;
    // The store's count is 2147483647; neither a wrapped name nor a restart at 1 may be used, and
    // a rebuilt count is reported.
    QTest::newRow("overflowing count") << u"overflowing count"_s << QStringList{u"12"_s} << rebuilt
                                       << QStringList{work + u"Yk252_3_0_2.dat"_s}
                                       << QStringList{work + u"Yk252_3_0_-2147483648.dat"_s, work + u"Yk252_3_0_1.dat"_s}
                                       << 1;
    // Hour-old temporaries of data files are expected gone; the one stamped an hour ahead and the
    // one for a non-data name are expected to stay.
    QTest::newRow("stale temporary files")
        << u"stale temporary"_s << QStringList{u"12"_s} << none
        << QStringList{work + u"YKNo_252.dat.fresh1"_s, work + u"notes.txt.rbmQgZ"_s}
        << QStringList{work + u"YKNo_252.dat.rbmQgZ"_s, store + u"Yk252_3_0_1.dat.Ab3dE9"_s} << 1;
}

// A learner who has been here before (one attempt at field 0 in the store)
// starts Peskar through its real start-up, commits field 0, meets the fault,
// and commits field 1.
void TestPeskarSession::faultMatrix()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, told);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, secondCount);

    // Running as root would ignore the permission change below, so that row is skipped.
    if (fault == u"read-only store" && ::geteuid() == 0)
        QSKIP("root writes into read-only folders; the row 'kaitou a file' covers a store that refuses files");

    Installed fx;
    const QString root = fx.dir.path();
    const QString userRoot = fx.documents + u"/QelSoft2"_s;
    const QString work = userRoot + u"/kaitou"_s;
    const QString store = userRoot + u"/d12/kaitou"_s;
    QDir().mkpath(fx.dir.filePath(u"runtime"_s));
    StartupEnvironment environment = fx.environment(Program::Peskar);

    // Before the start.
    if (fault == u"d12 a file") {
        // Each of the three rows in this chain leaves the store empty; every other row gets one
        // stored attempt at field 0.
        writeBytes(userRoot + u"/d12"_s, "not a folder");
    } else if (fault == u"d12 a link") {
        QDir().mkpath(root + u"/elsewhere"_s);
        QDir().mkpath(userRoot);
        QVERIFY(QFile::link(root + u"/elsewhere"_s, userRoot + u"/d12"_s));
    } else if (fault == u"program-folder store") {
        writeBytes(root + u"/home-file"_s, "x");
        environment.documentsFolder = [root] { return root + u"/home-file/Documents"_s; };
    } else {
        writeBytes(store + u"/YKNo_252.dat"_s, "3 0 1\r\n");
        writeBytes(store + u"/Yk252_3_0_1.dat"_s, "7,futuu,False\r\n");
    }
    if (fault == u"fifo count") {
        QFile::remove(store + u"/YKNo_252.dat"_s);
        // Replaces the count file with a named pipe, which can be opened but holds no readable
        // content.
        QCOMPARE(::mkfifo(QFile::encodeName(store + u"/YKNo_252.dat"_s).constData(), 0600), 0);
    } else if (fault == u"oversized answer") {
        // Two bytes over the limit once the line ending is added.
        writeBytes(store + u"/Yk252_3_0_1.dat"_s, QByteArray(kDataFileByteLimit, 'x') + "\r\n");
    } else if (fault == u"overflowing count") {
        writeBytes(store + u"/YKNo_252.dat"_s, "3 0 2147483647\r\n");
    } else if (fault == u"stale temporary") {
        // The fresh1 file gets hourAgo plus two hours, which is one hour in the future.
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &name : {work + u"/YKNo_252.dat.rbmQgZ"_s, work + u"/notes.txt.rbmQgZ"_s,
                                    store + u"/Yk252_3_0_1.dat.Ab3dE9"_s, work + u"/YKNo_252.dat.fresh1"_s}) {
            writeBytes(name, "half");
            QFile f(name);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(name.endsWith(u"fresh1") ? hourAgo.addSecs(7200) : hourAgo,
                                  QFileDevice::FileModificationTime));
        }
    }
    // Taken before start-up, so it records the store exactly as planted.
    const Snapshot storeBefore = snapshot(fx.documents);

    ProgramRun run(std::move(environment));
    PeskarSession session(run);
    {
        LearnerNumbers answer(numbers);
        QCOMPARE(run.Main(), StartupOutcome::Running);
    }
    // What the splash's tick does, without waiting for it.
    run.loadMainWindow();
    QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && session.form() && session.form()->isVisible(), 5000);
    Form3 &form = *session.form();

    // Field 0: a commit on a sound disk.
    form.editor().SelectAnswerField(0);
    QTest::keyClicks(form.field(0), u"8"_s);
    QTest::keyClick(form.field(0), Qt::Key_Return);
    // Kept to prove the field-1 fault does not disturb field 0's count.
    const int firstCount = form.page().AttemptCount[3][0];
    // Keys are relative to QelSoft2, such as "kaitou/YKNo_252.dat".
    const Snapshot workBefore = snapshot(userRoot);

    // The fault while the program runs, then field 1.
    std::optional<FileSizeLimit> full;
    if (fault == u"disk full") {
        // The limit is held only across the field-1 commit and released just after it.
        full.emplace(8);
    } else if (fault == u"read-only store") {
        // Owner read and execute only: the folder can be listed but takes no new files.
        QVERIFY(QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (fault == u"kaitou a file") {
        QVERIFY(QDir(work).removeRecursively());
        writeBytes(work, "x");
    } else if (fault == u"count file a folder") {
        QVERIFY(QFile::remove(work + u"/YKNo_252.dat"_s));
        // The count file's path becomes a non-empty folder, which a file cannot replace.
        QVERIFY(QDir().mkpath(work + u"/YKNo_252.dat/x"_s));
    } else if (fault == u"folder removed") {
        QVERIFY(QDir(work).removeRecursively());
        QVERIFY(QDir(userRoot + u"/QELTemp"_s).removeRecursively());
    }
    form.editor().SelectAnswerField(1);
    QTest::keyClicks(form.field(1), u"x"_s);
    QTest::keyClick(form.field(1), Qt::Key_Return);
    full.reset();
    // Restores the write bit so the folder's entries can be removed when the temporary folder is
    // deleted.
    QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Every message shown, in order, must match the row exactly.
    QCOMPARE(fx.dialogs.texts(), told);
    // A write failure the learner was told of leaves the teacher a trace
    // naming the file or folder that refused it; nothing else is logged.
    const bool writeFailed = std::any_of(told.begin(), told.end(), [](const QString &text) {
        return text.startsWith(QString::fromUtf16(kAnswerNotSavedText));
    });
    const auto &failures = fx.dialogs.failures();
    // Exactly one failure record for a reported write failure, and none otherwise.
    QCOMPARE(failures.size(), writeFailed ? 1 : 0);
    if (writeFailed) {
        QVERIFY2(failures.first().file.startsWith(work), qPrintable(failures.first().file));
        QVERIFY2(failures.first().reason.startsWith(u"not written"_s), qPrintable(failures.first().reason));
    }
    QCOMPARE(form.page().AttemptCount[3][1], secondCount);
    QCOMPARE(form.page().AttemptCount[3][0], firstCount);
    // A commit not counted leaves its answer in the field for another try.
    QCOMPARE(form.editor().writtenCells(1).size(), std::size_t(1));
    for (const QString &path : present)
        QVERIFY2(QFileInfo::exists(root + u'/' + path), qPrintable(path));
    for (const QString &path : absent)
        QVERIFY2(!QFileInfo::exists(root + u'/' + path) && !QFileInfo(root + u'/' + path).isSymLink(),
                 qPrintable(path));
    // No earlier committed answer changed: the store's, and this run's own
    // (unless the fault itself took them away).
    const Snapshot storeAfter = snapshot(fx.documents);
    for (auto it = storeBefore.begin(); it != storeBefore.end(); ++it) {
        // Only the learner-12 store is checked; the stale Ab3dE9 temporary is expected to be
        // removed.
        if (it.key().contains(u"/d12/"_s) && !it.key().contains(u".Ab3dE9"_s))
            QVERIFY2(storeAfter.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    // Skipped for the faults that delete the working folder themselves.
    if (fault != u"folder removed" && fault != u"kaitou a file") {
        const Snapshot workAfter = snapshot(userRoot);
        for (auto it = workBefore.begin(); it != workBefore.end(); ++it) {
            // The count file turned into a folder by the fault cannot keep its bytes.
            const bool replacedByFault = fault == u"count file a folder" && it.key() == u"kaitou/YKNo_252.dat";
            if (!replacedByFault
                && (it.key().startsWith(u"kaitou/Yk252_"_s) || (secondCount == 0 && it.key().startsWith(u"kaitou/"_s))))
                QVERIFY2(workAfter.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // No half-written file of ours is left behind.
        for (const QString &name : QDir(work).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(u".dat."_s) || fault == u"stale temporary", qPrintable(name));
    }
}

// Supplies main(), which creates the QApplication and runs every private slot as a test.
QTEST_MAIN(TestPeskarSession)
void TestPeskarSession::itemListKeepsTheKeyboard()
{
    Installed installed;
    ProgramRun run(installed.environment(Program::Peskar));
    PeskarSession session(run);
    {
        LearnerNumberAnswer answer(u"7"_s);
        QCOMPARE(run.Main(), StartupOutcome::Running);
    }
    QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && session.form() && session.form()->isVisible(), 5000);
    Form3 &form = *session.form();
    // Focus checks need a truly active window; the answer field gets the focus on its own after
    // the page appears.
    QVERIFY(QTest::qWaitForWindowActive(run.mainWindow()));
    QTRY_COMPARE(QApplication::focusWidget(), form.field(0));

    // 検索 → 項目の検索 chosen with Return: the list comes up, and the
    // release of that Return lands in it without opening anything.
    run.mainWindow()->findChild<QAction *>(u"kensaku2"_s)->trigger();
    KenSa *list = session.itemList()->kenSa();
    QVERIFY(list && list->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(list));
    // The Return that chose the menu entry is released over the list and must not open an
    // explanation.
    QTest::keyRelease(list->List1(), Qt::Key_Return);
    QVERIFY(!session.viewer().firstWindow() || !session.viewer().firstWindow()->isVisible());
    QVERIFY(installed.dialogs.shown().isEmpty());

    // The page getting the focus while the list is shown leaves it there.
    run.mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(run.mainWindow()));
    // The page keeps the focus itself instead of passing it to the field while the list is shown.
    form.setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(QApplication::focusWidget(), &form);

    // With the list put away, the page hands the focus to the answer field.
    QTest::mouseClick(list->Command1_0(), Qt::LeftButton);
    QVERIFY(!list->isVisible());
    run.mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(run.mainWindow()));
    form.clearFocus();
    form.setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(QApplication::focusWidget(), form.field(0));

    // Pre-answers the quit confirmation so the test ends without a blocking dialog.
    installed.dialogs.script(DialogAnswer::Yes);
    run.mainWindow()->owari()->trigger();
}

#include "tst_peskarsession.moc"
