#include "base/scripteddialogs.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "problems/form3.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"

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

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(StartupOutcome)
Q_DECLARE_METATYPE(Program)

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the learner-number window whenever it shows: types `number` and
// presses OK, or Cancel, or closes it by its close box.
class LearnerNumberAnswer
{
public:
    enum How { Ok, Cancel, CloseBox };
    LearnerNumberAnswer(QString number, How how)
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [number, how] {
            auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget());
            if (!window)
                return;
            auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
            text->setText(number);
            if (how == Ok)
                QTest::keyClick(text, Qt::Key_Return);
            else if (how == Cancel)
                window->findChild<QPushButton *>(u"Command2"_s)->click();
            else
                window->close();
        });
        poll_.start(5);
    }

private:
    QTimer poll_;
};

// An installed copy of the bundled course in a temporary folder.
struct Installed
{
    QTemporaryDir dir;
    QString program = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    ScriptedDialogs dialogs;
    FakeVolumes volumes;

    Installed()
    {
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        QFile::remove(program + u"/CMakeLists.txt"_s);
    }
    StartupEnvironment environment(Program which)
    {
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
};

void TestPeskarSession::startsOnTheProblemPage()
{
    // An installed copy of the bundled course, and a learner who has been
    // here before: two attempts at field 0, the second one right.
    QTemporaryDir dir;
    const QString program = dir.filePath(u"program"_s);
    const QString documents = dir.filePath(u"documents"_s);
    copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
    QFile::remove(program + u"/CMakeLists.txt"_s);
    QDir().mkpath(dir.filePath(u"runtime"_s));
    const QString kaitou = documents + u"/QelSoft2/d7/kaitou/"_s;
    writeBytes(kaitou + u"YKNo_252.dat"_s, "1 0 0\r\n2 0 0\r\n3 0 2\r\n3 1 0\r\n3 2 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n");
    writeBytes(kaitou + u"Yk252_3_0_1.dat"_s, "7,futuu,False\r\n");
    writeBytes(kaitou + u"Yk252_3_0_2.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");

    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    ProgramRun run({Program::Peskar, program, dir.filePath(u"runtime"_s), &dialogs, &volumes,
                    [&] { return documents; }});
    PeskarSession session(run);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        if (auto *window = qobject_cast<frmUsName *>(QApplication::activeModalWidget())) {
            auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
            text->setText(u"7"_s);
            QTest::keyClick(text, Qt::Key_Return);
        }
    });
    answer.start(5);
    QCOMPARE(run.Main(), StartupOutcome::Running);
    answer.stop();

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
    QVERIFY(QFile::exists(documents + u"/QelSoft2/kaitou/Yk252_3_1_1.dat"_s));
    QCOMPARE(form.editor().currentField(), 2);

    // The page button opens the page again, reading it all afresh.
    pageButton->click();
    QCOMPARE(form.editor().writtenCells(1)[0].Text, u"x"_s);
    QCOMPARE(form.editor().currentField(), 1);

    // An explanation open, then the quit: every window goes, in order.
    form.questionArea(0)->setFocus();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), form.questionArea(0)->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.questionArea(0), &release);
    QVERIFY(session.viewer().firstWindow() && session.viewer().firstWindow()->isVisible());
    dialogs.script(DialogAnswer::Yes);
    run.mainWindow()->owari()->trigger();
    QVERIFY(!run.mainWindow()->isVisible());
    QVERIFY(!session.viewer().firstWindow() || !session.viewer().firstWindow()->isVisible());
}

void TestPeskarSession::everyEarlyEndIsClean_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<StartupOutcome>("outcome");
    for (Program program : {Program::Peskar, Program::Nolva}) {
        const char *name = program == Program::Peskar ? "Peskar" : "Nolva";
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
    if (situation == u"second copy") {
        running = std::make_unique<ProgramRun>(fx.environment(program));
        LearnerNumberAnswer answer(u"1"_s, LearnerNumberAnswer::Ok);
        QCOMPARE(running->Main(), StartupOutcome::Running);
    } else if (situation == u"CDFD.dat missing") {
        QVERIFY(QFile::remove(fx.program + u"/data/CDFD.dat"_s));
    } else if (situation == u"no disc, third question") {
        writeBytes(fx.program + u"/data/CDFD.dat"_s, "Yes,No\r\n");
        fx.dialogs.script({DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry});
    } else if (situation == u"no floppy, cancel") {
        writeBytes(fx.program + u"/data/CDFD.dat"_s, "No,Yes\r\n");
        fx.dialogs.script(DialogAnswer::Cancel);
    } else if (situation == u"nothing writable") {
        // A program folder and a documents folder below a plain file.
        writeBytes(fx.dir.filePath(u"plain"_s), "x");
        environment.programFolder = fx.dir.filePath(u"plain/program"_s);
        environment.documentsFolder = [] { return QString(); };
    }
    const auto how = situation == u"cancel"                 ? LearnerNumberAnswer::Cancel
        : situation == u"close box, no number"              ? LearnerNumberAnswer::CloseBox
                                                            : LearnerNumberAnswer::Ok;
    LearnerNumberAnswer answer(how == LearnerNumberAnswer::CloseBox ? QString() : u"12"_s, how);
    QPointer<Form3> page;
    {
        ProgramRun run(std::move(environment));
        std::optional<PeskarSession> session;
        if (program == Program::Peskar) {
            session.emplace(run);
            page = session->form();
            QVERIFY(page);
        }
        QCOMPARE(run.Main(), outcome);
        QVERIFY(!run.mainWindow());
    }
    // The page that never reached a main window went with its session.
    QVERIFY(!page);
}

QTEST_MAIN(TestPeskarSession)
#include "tst_peskarsession.moc"
