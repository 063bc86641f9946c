// Whole runs of Peskar through its real start, windows and quit: a learner's
// journey, runs that end without quitting, and the quit's own windows.
#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "problems/form3.h"
#include "problems/frmdatalsave.h"
#include "problems/frmmsg.h"
#include "problems/learnerstart.h"
#include "problems/learnerwork.h"
#include "problems/problempage.h"
#include "problems/peskarsession.h"
#include "problems/frmseiseki.h"
#include "shell/printing.h"
#include "shell/fakevolumes.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder, const QString &pattern = u"*"_s)
{
    QStringList names = QDir(folder).entryList({pattern}, QDir::Files);
    names.sort();
    return names;
}

// Answers whatever modal window comes up: the learner-number window gets
// the number and OK, the all-correct notice is counted and closed.
class ModalAnswers
{
public:
    explicit ModalAnswers(QString number) : number_(std::move(number))
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *window = qobject_cast<frmUsName *>(modal)) {
                auto *text = window->findChild<QLineEdit *>(u"Text1"_s);
                text->setText(number_);
                QTest::keyClick(text, Qt::Key_Return);
            } else if (auto *notice = qobject_cast<frmMsg *>(modal)) {
                ++notices;
                noticeTexts << notice->findChild<QLabel *>(u"Label7"_s)->text();
                notice->Command1()->click();
            }
        });
        poll_.start(5);
    }
    int notices = 0;
    QStringList noticeTexts;

private:
    QString number_;
    QTimer poll_;
};

// An installed copy of the bundled course and one user's documents folder.
struct Computer
{
    Computer()
    {
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        QFile::remove(program + u"/CMakeLists.txt"_s);
        QDir().mkpath(dir.filePath(u"runtime"_s));
        QDir().mkpath(documents);
    }
    // Sets the media configuration as a teacher writes it.
    void media(const QByteArray &config)
    {
        QFile file(program + u"/data/CDFD.dat"_s);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(config);
    }
    // A folder standing for a mounted volume, with the course's content
    // copied onto it (empty: a fresh volume).
    QString volume(const QString &name, bool withCourse)
    {
        const QString root = dir.filePath(u"media/"_s + name);
        QDir().mkpath(root);
        if (withCourse)
            copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content/CDROM"), root);
        return root;
    }
    QString userData(const QString &sub = {}) const
    {
        return documents + u"/QelSoft2"_s + (sub.isEmpty() ? QString() : u'/' + sub);
    }

    QTemporaryDir dir;
    QString program = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
};

// One start of Peskar as the learner `number`, up to the problem page.
struct Start
{
    Start(Computer &computer, const QString &number)
        : answers(number),
          run({Program::Peskar, computer.program, computer.dir.filePath(u"runtime"_s), &computer.dialogs,
               &computer.volumes, [&computer] { return computer.documents; }}),
          session(run)
    {
        started = run.Main() == StartupOutcome::Running;
        // What the splash's tick does, without waiting a second for it.
        if (started)
            run.loadMainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(run.mainWindow() && session.form() && session.form()->isVisible(), 5000);
    }

    Form3 &form() { return *session.form(); }
    bool mark(int field) { return form().mark(field)->isVisibleTo(&form()); }
    QPushButton *button(const char *name) { return run.mainWindow()->findChild<QPushButton *>(QLatin1StringView(name)); }
    QString answer(int field)
    {
        QString text;
        for (const auto &cell : form().editor().writtenCells(field))
            text += cell.Text;
        return text;
    }
    // The learner clicks the field, empties it with Backspace and writes.
    void write(int field, const QString &text)
    {
        QWidget *canvas = form().field(field);
        QTest::mouseClick(canvas, Qt::LeftButton);
        while (!form().editor().writtenCells(field).empty())
            QTest::keyClick(canvas, Qt::Key_Backspace);
        for (QChar ch : text) {
            if (ch == u'∠')
                button("Command57")->click(); // the angle has a key button only
            else
                QTest::keyClick(canvas, ch.toLatin1());
        }
        QTest::keyClick(canvas, Qt::Key_Return);
    }
    // The same with the key buttons alone, the write button last.
    void press(int field, const QStringList &buttons)
    {
        QTest::mouseClick(form().field(field), Qt::LeftButton);
        for (const QString &name : buttons)
            run.mainWindow()->findChild<QPushButton *>(name)->click();
        button("Command43")->click();
    }
    void quit(Computer &computer)
    {
        computer.dialogs.script(DialogAnswer::Yes);
        button("Command6")->click();
        QVERIFY(!run.mainWindow()->isVisible());
    }

    ModalAnswers answers;
    ProgramRun run;
    PeskarSession session;
    bool started = false;
};

const QString kRight[] = {u"540"_s, u"∠A+∠B+∠D+∠E+∠F"_s, u"180"_s};

// A start that must stop before the page opens: how it ended.
StartupOutcome startExpectingAnEnd(Computer &computer, const QString &number)
{
    ModalAnswers answers(number);
    ProgramRun run({Program::Peskar, computer.program, computer.dir.filePath(u"runtime"_s), &computer.dialogs,
                    &computer.volumes, [&computer] { return computer.documents; }});
    PeskarSession session(run);
    const StartupOutcome outcome = run.Main();
    // Nothing of the page was shown.
    if (run.mainWindow() || (session.form() && session.form()->isVisible()))
        return StartupOutcome::Running;
    return outcome;
}

// Every answer file below `folder` (not its subfolders) with its bytes.
QMap<QString, QByteArray> answerFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : filesIn(folder, u"Yk252_*"_s))
        files.insert(name, bytesOf(folder + u'/' + name));
    return files;
}

} // namespace

class TestPeskarRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learnersJourney();
    void killedRunIsRecoveredForTheSameLearner();
    void killedRunIsRecoveredForItsOwnerNotTheNext();
    void damagedCountFileLosesNothing_data();
    void damagedCountFileLosesNothing();
    void strandedWorkStopsAnotherLearnersStart();
    void workWithoutAnOwnerIsNobodys();
    void resetThroughTheMenu();
    void resultsWindowThroughTheMenu();
    void stickMadeTheTeachersWay();
    void wholeCourseVolumeChosen();
    void itemListWithoutTheDiscSavesBeforeTheEnd();
    void progressWindow();
    void noticeWindow();
    void activeFieldStaysInView();
};

void TestPeskarRun::learnersJourney()
{
    Computer computer;
    {
        Start start(computer, u"21"_s);
        QVERIFY(start.started);
        QCOMPARE(start.button("Command5")->text(), u"経過"_s);
        QCOMPARE(start.button("Command5")->toolTip(), u"今までの解答の経過を表示します。"_s);

        start.write(0, u"720"_s);
        QVERIFY(!start.mark(0));
        start.write(0, kRight[0]);
        // ∠A+∠B+∠D+∠E+∠F from the angle, letter and plus keys.
        QStringList keys;
        for (const QString &letter : {u"0"_s, u"1"_s, u"3"_s, u"4"_s, u"5"_s})
            keys << u"Command57"_s << u"Command70_"_s + letter << u"Command21"_s;
        keys.removeLast();
        start.press(1, keys);
        QCOMPARE(start.answer(1), kRight[1]);
        QCOMPARE(start.answers.notices, 0);
        start.write(2, kRight[2]);
        QCOMPARE(start.answers.notices, 1);
        QCOMPARE(start.answers.noticeTexts, (QStringList{u"全問正解です！ おめでとう。"_s}));
        for (int f = 0; f < 3; ++f)
            QVERIFY(start.mark(f));

        // Back through field 0: the wrong attempt, the right one, then nothing more.
        QTest::mouseClick(start.form().field(0), Qt::LeftButton);
        QCOMPARE(start.button("Command5")->text(), u"経過 0"_s);
        start.button("Command5")->click();
        QCOMPARE(start.button("Command5")->text(), u"経過 1"_s);
        QCOMPARE(start.answer(0), u"720"_s);
        QVERIFY(!start.mark(0));
        start.run.mainWindow()->findChild<QAction *>(u"keika_1"_s)->trigger();
        QCOMPARE(start.button("Command5")->text(), u"経過 2"_s);
        QCOMPARE(start.answer(0), u"540"_s);
        QVERIFY(start.mark(0));
        start.button("Command5")->click();
        QCOMPARE(start.button("Command5")->text(), u"経過 2"_s);
        QCOMPARE(start.answer(0), u"540"_s);

        start.quit(computer);
        QCOMPARE(computer.dialogs.texts(), QStringList{u"「問題」を終了してもよろしいですか？"_s});
    }
    // Everything went to the learner's store and nothing stayed behind.
    QCOMPARE(filesIn(computer.userData(u"d21/kaitou"_s)),
             (QStringList{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s, u"Yk252_3_0_2.dat"_s, u"Yk252_3_1_1.dat"_s,
                          u"Yk252_3_2_1.dat"_s}));
    QVERIFY(filesIn(computer.userData(u"kaitou"_s), u"*.dat"_s).isEmpty());
    QVERIFY(filesIn(computer.userData(u"QELTemp"_s), u"*.dat"_s).isEmpty());
    QVERIFY(QFile::exists(computer.userData(u"d21/data/DK252_3.dat"_s)));

    computer.dialogs.clear();
    {
        Start again(computer, u"21"_s);
        for (int f = 0; f < 3; ++f) {
            QCOMPARE(again.answer(f), kRight[f]);
            QVERIFY(again.mark(f));
        }
        QCOMPARE(again.form().page().AttemptCount[3][0], 2);
        QCOMPARE(again.form().page().AttemptCount[3][1], 1);
        // All three right: the page's own check shows the notice once, about two seconds in.
        QCOMPARE(again.answers.notices, 0);
        QTRY_COMPARE_WITH_TIMEOUT(again.answers.notices, 1, 4000);
        // Every history starts at attempt 1: the first press, no click before it.
        QCOMPARE(again.form().editor().currentField(), 0);
        again.button("Command5")->click();
        QCOMPARE(again.button("Command5")->text(), u"経過 1"_s);
        QCOMPARE(again.answer(0), u"720"_s);
        again.quit(computer);
    }
    computer.dialogs.clear();
    {
        Start other(computer, u"22"_s);
        for (int f = 0; f < 3; ++f) {
            QVERIFY(other.answer(f).isEmpty());
            QVERIFY(!other.mark(f));
            QCOMPARE(other.form().page().AttemptCount[3][f], 0);
        }
        QTest::qWait(2500);
        QCOMPARE(other.answers.notices, 0);
        other.quit(computer);
    }
    // Only the counts, all zero, for a learner who wrote nothing.
    QCOMPARE(filesIn(computer.userData(u"d22/kaitou"_s)), QStringList{u"YKNo_252.dat"_s});
    QCOMPARE(bytesOf(computer.userData(u"d22/kaitou/YKNo_252.dat"_s)),
             QByteArray("1 0 0\r\n2 0 0\r\n3 0 0\r\n3 1 0\r\n3 2 0\r\n4 0 0\r\n5 0 0\r\n6 0 0\r\n"));
}

void TestPeskarRun::killedRunIsRecoveredForTheSameLearner()
{
    Computer computer;
    QByteArray first;
    {
        Start start(computer, u"31"_s);
        start.write(0, u"720"_s);
        first = bytesOf(computer.userData(u"kaitou/Yk252_3_0_1.dat"_s));
        QVERIFY(!first.isEmpty());
        // Killed: the run ends here without its close request.
    }
    {
        Start again(computer, u"31"_s);
        QCOMPARE(again.form().page().AttemptCount[3][0], 1);
        QCOMPARE(again.answer(0), u"720"_s);
        again.write(0, kRight[0]);
        QCOMPARE(bytesOf(computer.userData(u"kaitou/Yk252_3_0_2.dat"_s)),
                 QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
        QCOMPARE(bytesOf(computer.userData(u"d31/kaitou/Yk252_3_0_1.dat"_s)), first);
        QVERIFY(!QFile::exists(computer.userData(u"kaitou/Yk252_3_0_1.dat"_s)));
        again.quit(computer);
    }
    QCOMPARE(bytesOf(computer.userData(u"d31/kaitou/Yk252_3_0_1.dat"_s)), first);
    QVERIFY(QFile::exists(computer.userData(u"d31/kaitou/Yk252_3_0_2.dat"_s)));
}

void TestPeskarRun::killedRunIsRecoveredForItsOwnerNotTheNext()
{
    Computer computer;
    {
        Start start(computer, u"41"_s);
        start.write(0, kRight[0]);
        start.write(1, u"∠A"_s);
    }
    {
        Start other(computer, u"42"_s);
        // The first learner's work is in that learner's store before anything is counted.
        QCOMPARE(filesIn(computer.userData(u"d41/kaitou"_s)),
                 (QStringList{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s, u"Yk252_3_1_1.dat"_s}));
        QVERIFY(QFile::exists(computer.userData(u"d41/data/DK252_3.dat"_s)));
        for (int f = 0; f < 3; ++f) {
            QVERIFY(other.answer(f).isEmpty());
            QVERIFY(!other.mark(f));
            QCOMPARE(other.form().page().AttemptCount[3][f], 0);
        }
        other.write(0, u"1"_s);
        other.quit(computer);
    }
    QCOMPARE(filesIn(computer.userData(u"d42/kaitou"_s)), (QStringList{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s}));
    QCOMPARE(bytesOf(computer.userData(u"d41/kaitou/Yk252_3_0_1.dat"_s)),
             QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
    {
        Start back(computer, u"41"_s);
        QCOMPARE(back.answer(0), kRight[0]);
        QVERIFY(back.mark(0));
        QCOMPARE(back.answer(1), u"∠A"_s);
        back.quit(computer);
    }
}

void TestPeskarRun::damagedCountFileLosesNothing_data()
{
    QTest::addColumn<bool>("inStore");  // else the working folder's, left by a killed run
    QTest::addColumn<QString>("damage");
    for (const bool inStore : {true, false}) {
        for (const char *damage : {"empty", "missing", "garbage", "over the bound", "out of range", "torn mid-line"}) {
            const QString name = (inStore ? u"store, "_s : u"working, "_s) + QString::fromLatin1(damage);
            QTest::newRow(qPrintable(name)) << inStore << QString::fromLatin1(damage);
        }
    }
}

// The count file is the newest file, the one a power cut or a pulled stick
// damages. Whatever happens to it, no committed answer is lost or written over.
void TestPeskarRun::damagedCountFileLosesNothing()
{
    QFETCH(bool, inStore);
    QFETCH(QString, damage);

    Computer computer;
    const QString store = computer.userData(u"d21/kaitou"_s);
    const QString working = computer.userData(u"kaitou"_s);
    {
        Start start(computer, u"21"_s);
        start.write(0, u"111"_s);
        start.quit(computer);
    }
    {
        Start start(computer, u"21"_s);
        start.write(0, u"222"_s);
        start.write(1, u"∠A"_s);
        if (inStore)
            start.quit(computer);
        // Otherwise killed: the run's work stays in the working folder.
    }
    QMap<QString, QByteArray> committed = answerFiles(store);
    committed.insert(answerFiles(working));
    QCOMPARE(committed.keys(), (QStringList{u"Yk252_3_0_1.dat"_s, u"Yk252_3_0_2.dat"_s, u"Yk252_3_1_1.dat"_s}));

    const QString counts = (inStore ? store : working) + u"/YKNo_252.dat"_s;
    const QByteArray whole = bytesOf(counts);
    QVERIFY(whole.contains("3 0 2\r\n"));
    const QByteArray storeCounts = bytesOf(store + u"/YKNo_252.dat"_s);
    if (damage == u"missing") {
        QVERIFY(QFile::remove(counts));
    } else {
        QFile file(counts);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == u"garbage")
            file.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        else if (damage == u"over the bound")
            file.write(QByteArray("3 0 2\r\n").repeated(int(kDataFileByteLimit / 7 + 1)));
        else if (damage == u"out of range")
            file.write("1 0 0\r\n3 0 -2\r\n3 1 4294967297\r\n");
        else if (damage == u"torn mid-line")
            file.write(whole.left(whole.indexOf("3 0 2") + 3));
    }
    computer.dialogs.clear();
    {
        Start start(computer, u"21"_s);
        // A damaged working count file is not copied over the store's.
        if (!inStore)
            QCOMPARE(bytesOf(store + u"/YKNo_252.dat"_s), storeCounts);
        QCOMPARE(start.form().page().AttemptCount[3][0], 2);
        QCOMPARE(start.form().page().AttemptCount[3][1], 1);
        QCOMPARE(start.answer(0), u"222"_s);
        QCOMPARE(start.answer(1), u"∠A"_s);
        QCOMPARE(computer.dialogs.texts(), QStringList{QString::fromUtf16(kCountsRebuiltText)});
        start.write(0, u"333"_s);
        start.write(1, u"∠B"_s);
        start.quit(computer);
    }
    const QMap<QString, QByteArray> after = answerFiles(store);
    for (auto it = committed.cbegin(); it != committed.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(after.value(u"Yk252_3_0_3.dat"_s), QByteArray("3,futuu,False\r\n3,futuu,False\r\n3,futuu,False\r\n"));
    QVERIFY(after.contains(u"Yk252_3_1_2.dat"_s));
    QVERIFY(bytesOf(store + u"/YKNo_252.dat"_s).contains("3 0 3\r\n3 1 2\r\n"));
    computer.dialogs.clear();
    {
        Start again(computer, u"21"_s);
        QCOMPARE(again.answer(0), u"333"_s);
        QVERIFY(computer.dialogs.texts().filter(QString::fromUtf16(kCountsRebuiltText)).isEmpty());
        again.quit(computer);
    }
}

void TestPeskarRun::strandedWorkStopsAnotherLearnersStart()
{
    Computer computer;
    {
        Start start(computer, u"31"_s);
        start.write(0, u"111"_s);
        // Killed.
    }
    const QMap<QString, QByteArray> work = answerFiles(computer.userData(u"kaitou"_s));
    QCOMPARE(work.size(), 1);
    // Neither 31's store nor the place for work set aside can be had.
    QVERIFY(QDir().rename(computer.userData(u"d31"_s), computer.userData(u"d31-away"_s)));
    QFile blocker(computer.userData(u"QELKeep"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    computer.dialogs.clear();
    QCOMPARE(startExpectingAnEnd(computer, u"32"_s), StartupOutcome::RecordsNotOpened);
    QCOMPARE(computer.dialogs.texts(), QStringList{QString::fromUtf16(kOthersWorkStuckText).arg(u"31"_s)});
    // Nothing of 31's went to 32, and nothing was moved.
    QVERIFY(filesIn(computer.userData(u"d32/kaitou"_s)).isEmpty());
    QCOMPARE(answerFiles(computer.userData(u"kaitou"_s)), work);
    QCOMPARE(bytesOf(computer.userData(LearnerWork::ownerFileName())), QByteArray("31\n"));

    // Once the teacher has put things right, 31 finds the work again.
    QVERIFY(QFile::remove(computer.userData(u"QELKeep"_s)));
    QVERIFY(QDir().rename(computer.userData(u"d31-away"_s), computer.userData(u"d31"_s)));
    computer.dialogs.clear();
    {
        Start back(computer, u"31"_s);
        QCOMPARE(back.answer(0), u"111"_s);
        back.quit(computer);
    }
    QCOMPARE(answerFiles(computer.userData(u"d31/kaitou"_s)), work);
}

void TestPeskarRun::workWithoutAnOwnerIsNobodys()
{
    Computer computer;
    {
        Start start(computer, u"31"_s);
        start.write(0, u"111"_s);
        start.write(1, u"∠A"_s);
        // Killed.
    }
    const QMap<QString, QByteArray> work = answerFiles(computer.userData(u"kaitou"_s));
    // The owner record is gone, and nothing can be written in its place.
    QVERIFY(QFile::remove(computer.userData(LearnerWork::ownerFileName())));
    QVERIFY(QDir().mkdir(computer.userData(LearnerWork::ownerFileName())));

    computer.dialogs.clear();
    QCOMPARE(startExpectingAnEnd(computer, u"32"_s), StartupOutcome::RecordsNotOpened);
    QCOMPARE(computer.dialogs.texts(), QStringList{QString::fromUtf16(kOwnerNotRecordedText)});
    QVERIFY(filesIn(computer.userData(u"d32/kaitou"_s)).isEmpty());
    QVERIFY(answerFiles(computer.userData(u"kaitou"_s)).isEmpty());
    // The work waits aside, whole, for the teacher to give back.
    const QString aside = computer.userData(u"QELKeep/"_s + LearnerWork::ownerUnknownFolderName() + u"/kaitou"_s);
    QCOMPARE(answerFiles(aside), work);

    // The same learner cannot start either while the record cannot be written.
    computer.dialogs.clear();
    QCOMPARE(startExpectingAnEnd(computer, u"31"_s), StartupOutcome::RecordsNotOpened);
    QCOMPARE(computer.dialogs.texts(), QStringList{QString::fromUtf16(kOwnerNotRecordedText)});
}

void TestPeskarRun::resetThroughTheMenu()
{
    Computer computer;
    {
        Start start(computer, u"61"_s);
        start.write(0, kRight[0]);
        start.write(0, kRight[0]);
        QAction *syokika = start.run.mainWindow()->findChild<QAction *>(u"syokika"_s);
        QVERIFY(syokika);
        computer.dialogs.script(DialogAnswer::Yes);
        syokika->trigger();
        QCOMPARE(computer.dialogs.shown().last().icon, DialogIcon::Warning);
        QVERIFY(start.answer(0).isEmpty());
        QVERIFY(!start.mark(0));
        QCOMPARE(start.form().editor().currentField(), 0);
        start.write(0, u"7"_s);
        QCOMPARE(bytesOf(computer.userData(u"kaitou/Yk252_3_0_1.dat"_s)), QByteArray("7,futuu,False\r\n"));
        start.quit(computer);
    }
    // After the reset and the quit the old attempts are out of the page's
    // reach, kept whole in a dated folder of the store.
    QVERIFY(bytesOf(computer.userData(u"d61/kaitou/YKNo_252.dat"_s)).contains("3 0 1\r\n"));
    const QStringList aside =
        QDir(computer.userData(u"d61/kaitou"_s)).entryList({u"syokika_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(aside.size(), 1);
    const QMap<QString, QByteArray> kept = answerFiles(computer.userData(u"d61/kaitou/"_s + aside[0]));
    QCOMPARE(kept.keys(), (QStringList{u"Yk252_3_0_1.dat"_s, u"Yk252_3_0_2.dat"_s}));
    QCOMPARE(kept.value(u"Yk252_3_0_2.dat"_s), QByteArray("5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n"));
    {
        Start again(computer, u"61"_s);
        QCOMPARE(again.answer(0), u"7"_s);
        QVERIFY(!again.mark(0));
        again.quit(computer);
    }
    {
        // Reset again and killed before any commit: the next start counts
        // from nothing, not from the attempts put aside.
        Start start(computer, u"61"_s);
        computer.dialogs.script(DialogAnswer::Yes);
        start.run.mainWindow()->findChild<QAction *>(u"syokika"_s)->trigger();
    }
    {
        Start start(computer, u"61"_s);
        QCOMPARE(start.form().page().AttemptCount[3][0], 0);
        QVERIFY(start.answer(0).isEmpty());
        start.write(0, u"8"_s);
        QCOMPARE(bytesOf(computer.userData(u"kaitou/Yk252_3_0_1.dat"_s)), QByteArray("8,futuu,False\r\n"));
        start.quit(computer);
    }
    // The second reset kept the attempt "7" in a folder of its own.
    const QDir store(computer.userData(u"d61/kaitou"_s));
    QCOMPARE(store.entryList({u"syokika_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void TestPeskarRun::resultsWindowThroughTheMenu()
{
    Computer computer;
    {
        Start start(computer, u"44"_s);
        start.write(0, u"36"_s);
        start.write(0, kRight[0]);
        start.write(2, kRight[2]);
        start.quit(computer);
    }
    Start start(computer, u"44"_s);
    // This run's attempt is still in the working folder, the others in the store.
    start.write(2, u"18"_s);
    const QStringList storeBefore = QDir(computer.userData(u"d44/kaitou"_s)).entryList(QDir::Files);
    start.run.mainWindow()->findChild<QAction *>(u"seiseki"_s)->trigger();
    frmSeiseki *window = start.session.results();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());

    const QList<FieldResult> &shown = window->shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].count, 2);
    QVERIFY(shown[0].rightNow);
    QCOMPARE(shown[0].firstRight, 2);
    QCOMPARE(shown[1].count, 0);
    QCOMPARE(shown[2].count, 2);
    QVERIFY(!shown[2].rightNow);
    QCOMPARE(shown[2].firstRight, 1);
    QCOMPARE(window->findChild<QLabel *>(u"Label2_0"_s)->text(),
             QString::fromUtf16(kResultsFieldLine).arg(2).arg(u"○"_s, u"2回目"_s));
    // Each attempt drawn at the size of its field; different answers differ.
    const QLabel *first = window->findChild<QLabel *>(u"Picture3_0_1"_s);
    const QLabel *second = window->findChild<QLabel *>(u"Picture3_0_2"_s);
    QVERIFY(first && second && window->findChild<QLabel *>(u"Picture3_2_2"_s));
    const QImage a = first->pixmap().toImage(), b = second->pixmap().toImage();
    QCOMPARE(a.deviceIndependentSize().toSize(), start.form().field(0)->size());
    QVERIFY(a != b);

    // No printer: the PDF is offered and saved, as for the page.
    const QString pdfs = computer.dir.filePath(u"pdf"_s);
    QDir().mkpath(pdfs);
    start.run.mainWindow()->setPrintServices({[] { return false; }, [pdfs] { return pdfs; }});
    computer.dialogs.script(DialogAnswer::Yes);
    window->findChild<QPushButton *>(u"Command1"_s)->click();
    const QStringList written = QDir(pdfs).entryList({u"成績表_*.pdf"_s}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY(QFileInfo(pdfs + u'/' + written[0]).size() > 0);
    QVERIFY(computer.dialogs.shown().last().text.startsWith(QString::fromUtf16(kPdfSaved)));
    // It only read.
    QCOMPARE(QDir(computer.userData(u"d44/kaitou"_s)).entryList(QDir::Files), storeBefore);
    start.quit(computer);
    QVERIFY(!window->isVisible());
}

void TestPeskarRun::stickMadeTheTeachersWay()
{
    Computer computer;
    computer.media("\"No\",\"Yes\"\r\n");
    // Labelled QEL and nothing more: the folders are the program's to make.
    const QString stick = computer.volume(u"QEL"_s, false);
    computer.volumes.set({{stick, VolumeKind::Removable, u"QEL"_s}});
    {
        Start start(computer, u"51"_s);
        start.write(0, kRight[0]);
        start.quit(computer);
        QCOMPARE(computer.dialogs.texts(), QStringList{u"「問題」を終了してもよろしいですか？"_s});
    }
    QCOMPARE(filesIn(stick + u"/kaitou"_s), (QStringList{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s}));
    QVERIFY(QFile::exists(stick + u"/data/DK252_3.dat"_s));
    QVERIFY(filesIn(computer.userData(u"kaitou"_s), u"*.dat"_s).isEmpty());
    // Nothing of the learner's went to the hard disk instead.
    QVERIFY(!QFileInfo::exists(computer.userData(u"d51"_s)));
    computer.dialogs.clear();
    {
        Start again(computer, u"51"_s);
        QCOMPARE(again.answer(0), kRight[0]);
        QVERIFY(again.mark(0));
        again.quit(computer);
    }
}

void TestPeskarRun::wholeCourseVolumeChosen()
{
    Computer computer;
    computer.media("\"Yes\",\"No\"\r\n");
    // The course is on the discs only.
    for (const QString &name : QDir(computer.program + u"/data"_s).entryList({u"D?252_*"_s}))
        QVERIFY(QFile::remove(computer.program + u"/data/"_s + name));
    // First in mount order, a copy that stopped half-way: its keys are missing.
    const QString half = computer.volume(u"a"_s, true);
    for (const QString &name : QDir(half + u"/data"_s).entryList({u"DA252_*"_s}))
        QVERIFY(QFile::remove(half + u"/data/"_s + name));
    const QString whole = computer.volume(u"b"_s, true);
    computer.volumes.set({{half, VolumeKind::Removable, u"TOKAMIR"_s}, {whole, VolumeKind::Optical, u"TOKAMIR"_s}});

    Start start(computer, u"71"_s);
    QCOMPARE(start.run.storageState().ContentRoot, whole);
    QVERIFY(!start.form().page().DataLoadFailed);
    QVERIFY(computer.dialogs.shown().isEmpty());
    start.write(0, kRight[0]);
    QVERIFY(start.mark(0));
    start.quit(computer);
}

void TestPeskarRun::itemListWithoutTheDiscSavesBeforeTheEnd()
{
    Computer computer;
    computer.media("\"Yes\",\"No\"\r\n");
    computer.volumes.set({{computer.volume(u"cd"_s, true), VolumeKind::Optical, u"TOKAMIR"_s}});
    Start start(computer, u"81"_s);
    start.write(0, kRight[0]);
    start.write(2, u"7"_s);
    // The disc is taken out; the learner opens the item list.
    computer.volumes.set({});
    QAction *kensaku2 = start.run.mainWindow()->findChild<QAction *>(u"kensaku2"_s);
    QVERIFY(kensaku2);
    // As in the program, the end leaves the application's event loop.
    QTimer::singleShot(0, kensaku2, &QAction::trigger);
    QTimer tooLong;
    tooLong.setSingleShot(true);
    QObject::connect(&tooLong, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    tooLong.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    tooLong.stop();

    // Its message, no quit question, and the work is in the store already.
    QCOMPARE(computer.dialogs.texts(), QStringList{u"正しい CD-ROM が入っていますか？"_s});
    QCOMPARE(filesIn(computer.userData(u"d81/kaitou"_s)),
             (QStringList{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s, u"Yk252_3_2_1.dat"_s}));
    QVERIFY(QFile::exists(computer.userData(u"d81/data/DK252_3.dat"_s)));
    QVERIFY(filesIn(computer.userData(u"kaitou"_s), u"*.dat"_s).isEmpty());
    QVERIFY(filesIn(computer.userData(u"QELTemp"_s), u"*.dat"_s).isEmpty());
}

void TestPeskarRun::progressWindow()
{
    frmDataLSave window;
    QCOMPARE(window.windowTitle(), u" Tesmal"_s);
    window.begin();
    QVERIFY(window.isVisible());
    window.step(33);
    QCOMPARE(window.Label1()->text(), u"33 %"_s);
    QCOMPARE(window.Picture1()->filled(), 33);
    const QImage shot = window.Picture1()->grab().toImage();
    const int edge = shot.width() * 33 / 100;
    QCOMPARE(shot.pixelColor(edge - 2, shot.height() / 2), QColor(0x00, 0x40, 0x40));
    QCOMPARE(shot.pixelColor(edge + 2, shot.height() / 2), QColor(Qt::white));
    window.step(100);
    QCOMPARE(window.Label1()->text(), u"100 %"_s);
    window.end();
    QVERIFY(!window.isVisible());
}

void TestPeskarRun::noticeWindow()
{
    frmMsg notice;
    QCOMPARE(notice.windowTitle(), u"  全問正解"_s);
    QCOMPARE(notice.findChild<QLabel *>(u"Label7"_s)->text(), u"全問正解です！ おめでとう。"_s);
    QTimer::singleShot(50, notice.Command1(), &QPushButton::click);
    QCOMPARE(notice.exec(), int(QDialog::Accepted));
}

// Run under Xvfb at the screen sizes of classroom machines as well (see the
// build file); headless, the screen is the offscreen one's.
void TestPeskarRun::activeFieldStaysInView()
{
    Computer computer;
    Start start(computer, u"24"_s);
    QVERIFY(start.started);
    MDIForm1 &window = *start.run.mainWindow();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMdiArea *client = window.mdiArea();
    QWidget *view = client->viewport();
    Form3 &form = start.form();

    // The window and its client area lie on the free part of the screen.
    const QRect free = window.screen()->availableGeometry();
    QVERIFY2(free.contains(window.frameGeometry()), qPrintable(u"%1 in %2"_s.arg(
        QDebug::toString(window.frameGeometry()), QDebug::toString(free))));
    const auto seen = [&](QWidget *widget) {
        const QRect inView(widget->mapTo(view, QPoint(0, 0)), widget->size());
        return view->rect().contains(inView)
               && free.contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };

    // Page open, then each answer committed with Enter where the keys go:
    // the field that takes the next keys is wholly in view every time.
    QTRY_COMPARE(QApplication::focusWidget(), form.field(0));
    QVERIFY(seen(form.field(0)));
    for (int f = 0; f < 3; ++f) {
        QWidget *keys = QApplication::focusWidget();
        QCOMPARE(keys, form.field(f));
        QTest::keyClicks(keys, u"1"_s);
        QTest::keyClick(keys, Qt::Key_Return);
        const int next = std::min(f + 1, 2);
        QCOMPARE(form.editor().currentField(), next);
        QTRY_COMPARE(QApplication::focusWidget(), form.field(next));
        QVERIFY2(seen(form.field(next)), qPrintable(u"field %1"_s.arg(next)));
    }

    // A click on the first field brings it back; the wheel scrolls the page.
    QScrollBar *bar = client->verticalScrollBar();
    if (form.height() > view->height()) {
        QVERIFY(bar->value() > 0);
        const int down = bar->value();
        const QPoint at = form.rect().center();
        QWheelEvent up(at, form.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        // As from the mouse: the page passes it on to the client area.
        // (sendEvent would make it a program's own event, which stays where sent.)
        QSpontaneKeyEvent::setSpontaneous(&up);
        qApp->notify(&form, &up);
        QVERIFY(bar->value() < down);
    }
    bar->setValue(bar->maximum());
    QTest::mouseClick(form.field(0), Qt::LeftButton);
    QCOMPARE(form.editor().currentField(), 0);
    QVERIFY(seen(form.field(0)));
    start.quit(computer);
}

QTEST_MAIN(TestPeskarRun)
#include "tst_peskarrun.moc"
