// tesmal_killdamage ROUNDS [SEED [FOLDER]]
//
// Each round: a child process starts a learner's run (the start-up's
// recovery and counts, the page) and commits answers until it is killed with
// SIGKILL at a random moment; then the newest learner file, or the count
// file, is truncated, deleted or filled with garbage; then a run of a
// learner (the same or the other of two sharing the computer) starts,
// commits and quits. Every answer whose commit returned is in a ledger; at
// the end of each round every one of them must still be found, unchanged, in
// its learner's store or working folder.
//
// The child is this program again: tesmal_killdamage --commit FOLDER LEARNER FIRST.

#include "base/scripteddialogs.h"
#include "editor/answerfiles.h"
#include "editor/testing/fakeeditorhost.h"
#include "problems/learnerstart.h"
#include "problems/learnerwork.h"
#include "problems/peskarquit.h"
#include "problems/problempage.h"
#include "problems/testing/quietpageview.h"
#include "shell/fakevolumes.h"
#include "shell/storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installation: a page of three questions, learner stores on the hard disk.
void install(const QString &folder)
{
    const QString data = folder + u"/prog/data/"_s;
    writeFile(data + u"CDFD.dat"_s, "\"No\",\"No\"\r\n");
    writeFile(data + u"DK252_3.dat"_s, "Q1,0,0,0,1,False,False,False\r\nQ2,0,0,0,1,False,False,False\r\n"
                                       "Q3,0,0,0,1,False,False,False\r\n");
    writeFile(data + u"DA252_3_1.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");
    writeFile(data + u"DA252_3_2.dat"_s, "a,futuu,False\r\n");
    writeFile(data + u"DA252_3_3.dat"_s, "1,futuu,False\r\n8,futuu,False\r\n0,futuu,False\r\n");
    QDir().mkpath(folder + u"/user"_s);
}

// One run of a learner on the page, as the session runs it without windows.
struct LearnerRun
{
    LearnerRun(const QString &folder, const QString &learner)
    {
        state.ProgramFolder = folder + u"/prog"_s;
        state.UserDataRoot = folder + u"/user"_s;
        state.LearnerNumber = learner;
        storage.ReadMediaMode();
        storage.PrepareLearnerRoot();
        host.sizes.fill(QSize(1035, 555));
    }

    bool start()
    {
        page.zeroAttemptCounts();
        if (openLearnerRecords(state, page, host.dialogsFake) != RecordsStart::Ready)
            return false;
        editor.CurrentPage = kProblemPageNumber;
        editor.page().LastField = 2;
        if (!page.LoadPageData())
            return false;
        page.RestoreAnswers();
        return true;
    }

    // Commits `text` into `field`; the file name when it was counted.
    QString commit(int field, const QString &text)
    {
        editor.SelectAnswerField(field);
        if (!editor.writtenCells(field).empty()) {
            host.dialogsFake.script(DialogAnswer::Yes);
            editor.ClearAnswer();
        }
        for (QChar c : text) {
            editor.PendingSymbol = QString(c);
            editor.InsertSymbol();
        }
        const qint32 before = page.AttemptCount[kProblemPageNumber][field];
        const qsizetype told = host.dialogsFake.shown().size();
        page.CommitAnswer();
        if (host.dialogsFake.shown().size() != told || page.AttemptCount[kProblemPageNumber][field] == before)
            return {};
        return ProblemPage::answerFileName(kProblemPageNumber, field, page.AttemptCount[kProblemPageNumber][field]);
    }

    QuitOutcome quit()
    {
        host.dialogsFake.script(DialogAnswer::Yes);
        PeskarQuit quit({storage, host.dialogsFake, page, {}, {}});
        quit.closeRequest();
        return quit.lastOutcome();
    }

    StorageState state;
    FakeVolumes volumes;
    FakeEditorHost host;
    StorageServices services{Program::Peskar, &host.dialogsFake, &volumes, {}};
    AnswerEditor editor{EditorVariant::Peskar, host};
    Storage storage{state, services};
    QuietPageView view;
    ProblemPage page{editor, storage, host.dialogsFake, view};
};

// The child: commits until killed, reporting each counted commit on stdout.
int commitUntilKilled(const QString &folder, const QString &learner, qint64 first)
{
    LearnerRun run(folder, learner);
    if (!run.start())
        return 3;
    for (qint64 n = first;; ++n) {
        const int field = int(n % 3);
        const QString text = QString::number(n);
        const QString name = run.commit(field, text);
        if (name.isEmpty())
            continue;
        std::printf("C %s %s\n", qPrintable(name), qPrintable(text));
        std::fflush(stdout);
    }
}

struct Ledger
{
    // learner -> file name -> the answer's digits
    QMap<QString, QMap<QString, QString>> committed;
    int overwrittenAtCommit = 0;

    void add(const QString &learner, const QString &name, const QString &text)
    {
        auto &own = committed[learner];
        if (own.contains(name) && own.value(name) != text)
            ++overwrittenAtCommit;
        own.insert(name, text);
    }
};

QByteArray answerBytes(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += QByteArray(1, char(c.unicode())) + ",futuu,False\r\n";
    return bytes;
}

// Where a learner's committed answer may be: the store, or still the
// working folder (or set aside for its owner).
QByteArray findAnswer(const QString &folder, const QString &learner, const QString &name)
{
    for (const QString &place : {folder + u"/user/d"_s + learner + u"/kaitou/"_s, folder + u"/user/kaitou/"_s,
                                 folder + u"/user/QELKeep/d"_s + learner + u"/kaitou/"_s}) {
        if (QFileInfo(place + name).isFile())
            return bytesOf(place + name);
    }
    return {};
}

// The newest file the killed run wrote in the working folders, where a
// commit writes: the file a power cut catches half-written. Of files written
// in the same clock tick, the one a commit writes last (page record, then
// counts, then the answer). Copies into a store are synced before anything
// counts on them, so they are not what a power cut tears.
QString newestWorkingFile(const QString &folder, qint64 since)
{
    QString newest;
    qint64 newestTime = since - 1;
    int newestRank = -1;
    for (const QString &sub : {u"/user/kaitou"_s, u"/user/QELTemp"_s}) {
        for (const QFileInfo &entry : QDir(folder + sub).entryInfoList({u"*.dat"_s}, QDir::Files)) {
            struct stat info {};
            if (::stat(QFile::encodeName(entry.filePath()).constData(), &info) != 0)
                continue;
            const qint64 time = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
            const QString name = entry.fileName();
            const int rank = name.startsWith(u"DK252_") ? 2 : name == u"YKNo_252.dat" ? 1 : 0;
            if (time > newestTime || (time == newestTime && rank > newestRank)) {
                newest = entry.filePath();
                newestTime = time;
                newestRank = rank;
            }
        }
    }
    return newest;
}

QString damage(const QString &folder, const QString &learner, qint64 since, QRandomGenerator &random)
{
    // Half the rounds the newest file; the other half (and when the run was
    // killed before it wrote anything) a count file.
    QString target;
    if (random.bounded(2) == 0)
        target = newestWorkingFile(folder, since);
    if (target.isEmpty()) {
        const QString working = folder + u"/user/kaitou/YKNo_252.dat"_s;
        target = QFileInfo::exists(working) ? working : folder + u"/user/d"_s + learner + u"/kaitou/YKNo_252.dat"_s;
    }
    if (target.isEmpty() || !QFileInfo::exists(target))
        return u"nothing"_s;
    const QByteArray bytes = bytesOf(target);
    switch (random.bounded(4)) {
    case 0:
        QFile::remove(target);
        return u"deleted "_s + QFileInfo(target).fileName();
    case 1:
        writeFile(target, {});
        return u"emptied "_s + QFileInfo(target).fileName();
    case 2:
        writeFile(target, bytes.left(bytes.isEmpty() ? 0 : qsizetype(random.bounded(int(bytes.size())))));
        return u"torn "_s + QFileInfo(target).fileName();
    default: {
        QByteArray garbage(qsizetype(random.bounded(1, 200)), '\0');
        for (char &c : garbage)
            c = char(random.bounded(256));
        writeFile(target, garbage);
        return u"garbage in "_s + QFileInfo(target).fileName();
    }
    }
}

int runRounds(int rounds, quint32 seed, const QString &folder)
{
    QRandomGenerator random(seed);
    install(folder);
    Ledger ledger;
    const QStringList learners{u"21"_s, u"22"_s};
    int lost = 0;
    int overwritten = 0;
    int stops = 0;
    qint64 next = 1;
    QMap<QString, int> damages;
    for (int round = 1; round <= rounds; ++round) {
        const QString killed = learners[random.bounded(2)];
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 since = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--commit"_s, folder, killed, QString::number(next)});
        if (!child.waitForStarted())
            return 2;
        QThread::msleep(random.bounded(30, 400));
        child.kill();
        child.waitForFinished();
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "C") {
                ledger.add(killed, QString::fromLatin1(words[1]), QString::fromLatin1(words[2]));
                next = std::max(next, words[2].toLongLong() + 1);
            }
        }
        next += 1000;

        const QString how = damage(folder, killed, since, random);
        // By what was done and to which kind of file.
        const QString file = how.section(u' ', -1);
        const QString kind = file.startsWith(u"Yk252_") ? u"an answer file"_s
            : file.startsWith(u"DK252_")                 ? u"a page record"_s
            : file == u"YKNo_252.dat"                    ? u"a count file"_s
                                                         : file;
        damages[how.section(u' ', 0, 0) + u", "_s + kind] += 1;

        const QString learner = learners[random.bounded(2)];
        {
            LearnerRun run(folder, learner);
            if (!run.start()) {
                ++stops;
                std::printf("round %d: the start of %s stopped: %s\n", round, qPrintable(learner),
                            qPrintable(run.host.dialogsFake.lastText()));
            } else {
                for (int k = 0, commits = int(random.bounded(1, 4)); k < commits; ++k) {
                    const QString text = QString::number(next++);
                    const QString name = run.commit(k % 3, text);
                    if (!name.isEmpty())
                        ledger.add(learner, name, text);
                }
                run.quit();
            }
        }

        // Every committed answer, where its learner's work lives.
        int roundLost = 0;
        int roundOverwritten = 0;
        for (auto who = ledger.committed.cbegin(); who != ledger.committed.cend(); ++who) {
            for (auto it = who->cbegin(); it != who->cend(); ++it) {
                const QByteArray found = findAnswer(folder, who.key(), it.key());
                if (found.isEmpty())
                    ++roundLost;
                else if (found != answerBytes(it.value()))
                    ++roundOverwritten;
            }
        }
        if (roundLost || roundOverwritten)
            std::printf("round %d (%s): %d lost, %d overwritten\n", round, qPrintable(how), roundLost,
                        roundOverwritten);
        lost = std::max(lost, roundLost);
        overwritten = std::max(overwritten, roundOverwritten);
    }
    int committed = 0;
    for (const auto &own : std::as_const(ledger.committed))
        committed += int(own.size());
    std::printf("rounds: %d\ncommitted answers in the ledger: %d\n", rounds, committed);
    for (auto it = damages.cbegin(); it != damages.cend(); ++it)
        std::printf("damage %s: %d\n", qPrintable(it.key()), it.value());
    std::printf("starts stopped: %d\n", stops);
    std::printf("lost: %d\noverwritten: %d\n", lost, overwritten + ledger.overwrittenAtCommit);
    return lost == 0 && overwritten == 0 && ledger.overwrittenAtCommit == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--commit")
        return commitUntilKilled(args[2], args[3], args[4].toLongLong());
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tesmal_killdamage ROUNDS [SEED [FOLDER]]\n");
        return 2;
    }
    const int rounds = args[1].toInt();
    const quint32 seed = args.size() > 2 ? args[2].toUInt() : 1;
    const QString folder = args.size() > 3 ? args[3] : QDir::temp().filePath(u"tesmal-killdamage"_s);
    QDir(folder).removeRecursively();
    return runRounds(rounds, seed, folder);
}
