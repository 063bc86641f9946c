#include "base/dataline.h"
#include "base/testing/filesizelimit.h"
#include "editor/testing/fakeeditorhost.h"
#include "problems/learnerwork.h"
#include "problems/peskarquit.h"
#include "problems/problempage.h"
#include "problems/testing/quietpageview.h"
#include "shell/fakevolumes.h"
#include "shell/shutdown.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingProgress final : public SaveProgress
{
public:
    void begin() override { ++begun; }
    void step(int percent) override { steps << percent; }
    void end() override { ++ended; }

    int begun = 0;
    int ended = 0;
    QList<int> steps;
};

// The data floppy turns up only when the drives are listed for the n-th time.
class LateFloppy final : public Volumes
{
public:
    LateFloppy(QString root, int appearsOnList) : root_(std::move(root)), appearsOn_(appearsOnList) {}
    QList<Volume> list() override
    {
        ++lists_;
        QList<Volume> volumes{{u"/media/other"_s, VolumeKind::Removable, u"SCHOOL"_s}};
        if (appearsOn_ > 0 && lists_ >= appearsOn_)
            volumes << Volume{root_, VolumeKind::Removable, u"qel"_s};
        return volumes;
    }

private:
    QString root_;
    int appearsOn_;
    int lists_ = 0;
};

// The real file system, except that it damages the copy of one file or
// cannot put one folder's copies on the disk.
class FaultyFiles final : public WorkFiles
{
public:
    bool replace(const QString &target, const QByteArray &bytes, bool synced) const override
    {
        if (QFileInfo(target).fileName() != damagedName)
            return WorkFiles::replace(target, bytes, synced);
        // One bit flipped, as a failing stick does; an empty file gains a byte.
        QByteArray damaged = bytes.isEmpty() ? QByteArray(1, '\0') : bytes;
        if (!bytes.isEmpty())
            damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
        return WorkFiles::replace(target, damaged, synced);
    }
    bool sync(const QString &folder) const override
    {
        return QDir::cleanPath(folder) != QDir::cleanPath(unsyncedFolder) && WorkFiles::sync(folder);
    }

    QString damagedName;
    QString unsyncedFolder;
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// A learner who has committed three answers on the page: the working files
// of a run, over a temporary installation, working folder and learner store.
struct Run
{
    // mode: "NN" for the store on the hard disk, "NY" for a data floppy;
    // floppyOnList: which listing of the drives first shows the floppy (0: never).
    Run(const QString &mode, int floppyOnList = 1)
        : volumes(dir.filePath(u"floppy"_s), floppyOnList)
    {
        state.ProgramFolder = dir.filePath(u"prog"_s);
        state.UserDataRoot = dir.filePath(u"user"_s);
        state.LearnerNumber = u"12"_s;
        const QString data = state.ProgramFolder + u"/data/"_s;
        writeBytes(data + u"CDFD.dat"_s, (u"No,"_s + (mode == u"NN" ? u"No"_s : u"Yes"_s)).toLatin1() + "\r\n");
        writeBytes(data + u"DK252_3.dat"_s, "Q1,0,0,0,1,False,False,False\r\nQ2,0,0,0,1,False,False,False\r\n"
                                            "Q3,0,0,0,1,False,False,False\r\n");
        writeBytes(data + u"DA252_3_1.dat"_s, "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");
        writeBytes(data + u"DA252_3_2.dat"_s, "a,futuu,False\r\n");
        writeBytes(data + u"DA252_3_3.dat"_s, "1,futuu,False\r\n8,futuu,False\r\n0,futuu,False\r\n");
        QDir().mkpath(state.UserDataRoot);
        QDir().mkpath(dir.filePath(u"floppy/data"_s));
        QDir().mkpath(dir.filePath(u"floppy/kaitou"_s));
        storage.ReadMediaMode();
        if (mode == u"NN")
            storage.PrepareLearnerRoot();
        else
            state.LearnerRoot = dir.filePath(u"floppy"_s);
        host.sizes.fill(QSize(1035, 555));
        // As the start does, before anything is written.
        LearnerWork(state).claimWorkingFolders();
        host.onClick = [this](int field) { editor.SelectAnswerField(field); };
    }

    QString store() const { return mode() == u"NN" ? state.UserDataRoot + u"/d12"_s : dir.filePath(u"floppy"_s); }
    QString mode() const { return state.MediaMode; }
    QString working(const QString &sub) const { return state.UserDataRoot + u'/' + sub; }

    void commitThree()
    {
        editor.CurrentPage = kProblemPageNumber;
        editor.page().LastField = 2;
        QVERIFY(page.LoadPageData());
        const QStringList answers[] = {{u"5"_s, u"4"_s, u"0"_s}, {u"b"_s}, {u"1"_s, u"8"_s, u"0"_s}};
        for (int f = 0; f < 3; ++f) {
            editor.SelectAnswerField(f);
            for (const QString &s : answers[f]) {
                editor.PendingSymbol = s;
                editor.InsertSymbol();
            }
            page.CommitAnswer();
        }
        for (const QString &name : filesIn(working(u"kaitou"_s)))
            committed[name] = bytesOf(working(u"kaitou/"_s) + name);
    }

    QuitOutcome quit()
    {
        PeskarQuit quit({storage, host.dialogsFake, page, [this](bool on) { highlights << on; },
                         [this]() -> SaveProgress * { return &progress; }},
                        files);
        closed = quit.closeRequest();
        return quit.lastOutcome();
    }

    // The content disc went away under the item list: saved without the question.
    QuitOutcome endAtOnce()
    {
        PeskarQuit quit({storage, host.dialogsFake, page, {}, [this]() -> SaveProgress * { return &progress; }});
        return quit.saveBeforeEnd();
    }

    QTemporaryDir dir;
    StorageState state;
    LateFloppy volumes;
    FakeEditorHost host;
    StorageServices services{Program::Peskar, &host.dialogsFake, &volumes, {}};
    AnswerEditor editor{EditorVariant::Peskar, host};
    Storage storage{state, services};
    QuietPageView view;
    ProblemPage page{editor, storage, host.dialogsFake, view};
    RecordingProgress progress;
    FaultyFiles files;
    QList<bool> highlights;
    QMap<QString, QByteArray> committed;
    bool closed = false;
};

const QStringList kAnswers{u"YKNo_252.dat"_s, u"Yk252_3_0_1.dat"_s, u"Yk252_3_1_1.dat"_s, u"Yk252_3_2_1.dat"_s};

QString quitQuestion()
{
    return QString::fromUtf16(kPeskarQuitQuestion);
}

QString floppyQuestion()
{
    return QString::fromUtf16(kWrongFloppyText);
}

// What stayed on this computer: saved at the next start, or (`stuck`) only
// once the teacher has put something right.
QString keptNotice(const char16_t *first, bool stuck = false)
{
    return QString::fromUtf16(first) + u"\r\n"_s + QString::fromUtf16(stuck ? kWorkStuckText : kWorkKeptText);
}

} // namespace

class TestPeskarQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quitPaths_data();
    void quitPaths();
    void noToTheQuestion();
    void endWithoutDiscSavesFirst_data();
    void endWithoutDiscSavesFirst();
    void dataFailureAsksNothing();
    void progressCountsEveryFile();
    void copyIsReadBack();
    void storedCopiesTakeTheUmask_data();
    void storedCopiesTakeTheUmask();
    void recoveryOfAnotherLearnersFloppyWork();
    void unsavedWorkCountsFromWhereItStayed();
};

enum class Fault {
    None,
    NoWork,
    StoreAnswerFolderIsAFile,
    WorkingRecordReadOnly,
    StoreFull,
    BareStick,
    StickGone,
    CopyDamaged,
    WorkingFileTooLong,
    AnswerSyncFails,
};

void TestPeskarQuit::quitPaths_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("floppyOnList");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QList<DialogAnswer>>("answers");
    QTest::addColumn<QuitOutcome>("outcome");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("storedAnswers");
    QTest::addColumn<QStringList>("keptAnswers");
    QTest::addColumn<bool>("recordStored");

    const QList<DialogAnswer> yes{DialogAnswer::Yes};
    const QStringList none;
    QTest::newRow("hard-disk store") << u"NN"_s << 1 << Fault::None << yes << QuitOutcome::Saved
                                     << QStringList{quitQuestion()} << kAnswers << none << true;
    QTest::newRow("floppy present") << u"NY"_s << 1 << Fault::None << yes << QuitOutcome::Saved
                                    << QStringList{quitQuestion()} << kAnswers << none << true;
    QTest::newRow("floppy found on the second search")
        << u"NY"_s << 2 << Fault::None << QList<DialogAnswer>{DialogAnswer::Yes, DialogAnswer::Retry}
        << QuitOutcome::Saved << QStringList{quitQuestion(), floppyQuestion()} << kAnswers << none << true;
    QTest::newRow("floppy never found")
        << u"NY"_s << 0 << Fault::None
        << QList<DialogAnswer>{DialogAnswer::Yes, DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry}
        << QuitOutcome::StoreNotFound
        << QStringList{quitQuestion(), floppyQuestion(), floppyQuestion(), floppyQuestion(),
                       keptNotice(kSaveFailedText)}
        << none << kAnswers << false;
    QTest::newRow("cancel at the floppy question")
        << u"NY"_s << 0 << Fault::None << QList<DialogAnswer>{DialogAnswer::Yes, DialogAnswer::Cancel}
        << QuitOutcome::Refused << QStringList{quitQuestion(), floppyQuestion()} << none << kAnswers << false;
    QTest::newRow("store's kaitou cannot be written")
        << u"NN"_s << 1 << Fault::StoreAnswerFolderIsAFile << yes << QuitOutcome::PartlyKept
        << QStringList{quitQuestion(), keptNotice(kSaveIncompleteText, true)} << none << kAnswers << true;
    // Nothing at all was saved, and it says so; a full disk can be emptied.
    QTest::newRow("store full") << u"NN"_s << 1 << Fault::StoreFull << yes << QuitOutcome::PartlyKept
                                << QStringList{quitQuestion(), keptNotice(kSaveNothingText)} << none << kAnswers
                                << false;
    QTest::newRow("working record made read-only")
        << u"NN"_s << 1 << Fault::WorkingRecordReadOnly << yes << QuitOutcome::PartlyKept
        << QStringList{quitQuestion(), keptNotice(kSaveIncompleteText, true)} << kAnswers << none << false;
    // The copy of one answer reads back other than its original: that one stays.
    QTest::newRow("copy damaged on its way") << u"NN"_s << 1 << Fault::CopyDamaged << yes << QuitOutcome::PartlyKept
                                             << QStringList{quitQuestion(), keptNotice(kSaveIncompleteText)}
                                             << kAnswers << QStringList{u"Yk252_3_1_1.dat"_s} << true;
    // A working file past the bound is not one of ours to copy: it stays.
    QTest::newRow("working file too long")
        << u"NN"_s << 1 << Fault::WorkingFileTooLong << yes << QuitOutcome::PartlyKept
        << QStringList{quitQuestion(), keptNotice(kSaveIncompleteText, true)} << kAnswers
        << QStringList{u"Yk252_3_2_9.dat"_s} << true;
    // Copies that may not be on the disk count as not saved.
    QTest::newRow("store's kaitou not synced")
        << u"NN"_s << 1 << Fault::AnswerSyncFails << yes << QuitOutcome::PartlyKept
        << QStringList{quitQuestion(), keptNotice(kSaveIncompleteText)} << kAnswers << kAnswers << true;
    QTest::newRow("no working files") << u"NN"_s << 1 << Fault::NoWork << yes << QuitOutcome::Saved
                                      << QStringList{quitQuestion()} << none << none << false;
    // A stick labelled QEL as the teacher made it: no folders yet.
    QTest::newRow("stick without its folders") << u"NY"_s << 1 << Fault::BareStick << yes << QuitOutcome::Saved
                                               << QStringList{quitQuestion()} << kAnswers << none << true;
    QTest::newRow("stick takes no file")
        << u"NY"_s << 1 << Fault::StickGone << yes << QuitOutcome::StoreUnwritable
        << QStringList{quitQuestion(), keptNotice(kStickUnwritableText)} << none << kAnswers << false;
}

void TestPeskarQuit::quitPaths()
{
    QFETCH(QString, mode);
    QFETCH(int, floppyOnList);
    QFETCH(Fault, fault);
    QFETCH(QList<DialogAnswer>, answers);
    QFETCH(QuitOutcome, outcome);
    QFETCH(QStringList, told);
    QFETCH(QStringList, storedAnswers);
    QFETCH(QStringList, keptAnswers);
    QFETCH(bool, recordStored);

    Run run(mode, floppyOnList);
    if (fault != Fault::NoWork)
        run.commitThree();
    const QString record = run.working(u"QELTemp/DK252_3.dat"_s);
    const QByteArray recordBytes = bytesOf(record);
    if (fault == Fault::StoreAnswerFolderIsAFile) {
        QVERIFY(QDir(run.store()).removeRecursively() || true);
        QVERIFY(QDir().mkpath(run.store() + u"/data"_s));
        writeBytes(run.store() + u"/kaitou"_s, "not a folder");
    }
    if (fault == Fault::WorkingRecordReadOnly)
        QVERIFY(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    if (fault == Fault::BareStick) {
        QVERIFY(QDir(run.store()).removeRecursively());
        QVERIFY(QDir().mkpath(run.store()));
    }
    // Still listed with its label, but nothing can be made there (as root,
    // a read-only stick cannot be had without mounting one).
    if (fault == Fault::StickGone)
        QVERIFY(QDir(run.store()).removeRecursively());
    if (fault == Fault::CopyDamaged)
        run.files.damagedName = u"Yk252_3_1_1.dat"_s;
    if (fault == Fault::WorkingFileTooLong)
        writeBytes(run.working(u"kaitou/Yk252_3_2_9.dat"_s), QByteArray(4 * 1024 * 1024 + 1, 'x'));
    if (fault == Fault::AnswerSyncFails)
        run.files.unsyncedFolder = run.store() + u"/kaitou"_s;

    for (DialogAnswer a : answers)
        run.host.dialogsFake.script(a);
    QuitOutcome result;
    if (fault == Fault::StoreFull) {
        // The counts go first, and they fit; nothing of the copy does.
        FileSizeLimit full(4);
        result = run.quit();
    } else {
        result = run.quit();
    }

    QCOMPARE(result, outcome);
    QCOMPARE(run.closed, outcome != QuitOutcome::Refused);
    QCOMPARE(run.host.dialogsFake.texts(), told);
    QCOMPARE(run.highlights, (QList<bool>{true, false}));
    QCOMPARE(filesIn(run.store() + u"/kaitou"_s), storedAnswers);
    QCOMPARE(filesIn(run.working(u"kaitou"_s)), keptAnswers);
    QCOMPARE(QFile::exists(run.store() + u"/data/DK252_3.dat"_s), recordStored);
    if (recordStored)
        QCOMPARE(bytesOf(run.store() + u"/data/DK252_3.dat"_s), recordBytes);
    // The record stays exactly where its copy was not made.
    QCOMPARE(QFile::exists(record), fault != Fault::NoWork && !recordStored);
    QCOMPARE(run.progress.begun, (storedAnswers.isEmpty() && keptAnswers.isEmpty()) || !run.closed
                                         || outcome == QuitOutcome::StoreNotFound
                                         || outcome == QuitOutcome::StoreUnwritable
                                     ? 0
                                     : 1);

    // The read-only record is passed over, yet still shown as a step.
    if (fault == Fault::WorkingRecordReadOnly)
        QCOMPARE(run.progress.steps, (QList<int>{0, 25, 50, 75, 100}));

    // No committed answer is lost: each is still here or in the store, unchanged.
    for (auto it = run.committed.cbegin(); it != run.committed.cend(); ++it) {
        if (it.key() == u"YKNo_252.dat")
            continue;
        const QString stored = run.store() + u"/kaitou/"_s + it.key();
        const QString kept = run.working(u"kaitou/"_s) + it.key();
        QVERIFY2(bytesOf(QFile::exists(kept) ? kept : stored) == it.value(), qPrintable(it.key()));
    }
    // Whatever stayed belongs to this learner, for the next start to find.
    if (!keptAnswers.isEmpty())
        QCOMPARE(LearnerWork(run.state).workingOwner().value_or(QString()), u"12"_s);
}

void TestPeskarQuit::noToTheQuestion()
{
    Run run(u"NN"_s);
    run.commitThree();
    run.host.dialogsFake.script(DialogAnswer::No);
    QCOMPARE(run.quit(), QuitOutcome::Refused);
    QVERIFY(!run.closed);
    QCOMPARE(run.host.dialogsFake.shown().size(), 1);
    QCOMPARE(run.host.dialogsFake.shown()[0].icon, DialogIcon::Question);
    QCOMPARE(filesIn(run.working(u"kaitou"_s)), kAnswers);
    QVERIFY(filesIn(run.store() + u"/kaitou"_s).isEmpty());
    QCOMPARE(run.highlights, (QList<bool>{true, false}));
}

void TestPeskarQuit::endWithoutDiscSavesFirst_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("floppyOnList");
    QTest::addColumn<QList<DialogAnswer>>("answers");
    QTest::addColumn<QuitOutcome>("outcome");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("stored");

    QTest::newRow("hard-disk store") << u"NN"_s << 1 << QList<DialogAnswer>{} << QuitOutcome::Saved
                                     << QStringList{} << true;
    QTest::newRow("floppy present") << u"NY"_s << 1 << QList<DialogAnswer>{} << QuitOutcome::Saved
                                    << QStringList{} << true;
    // The end comes all the same: Cancel keeps the work here, and says so.
    QTest::newRow("floppy missing, Cancel")
        << u"NY"_s << 0 << QList<DialogAnswer>{DialogAnswer::Cancel} << QuitOutcome::StoreNotFound
        << QStringList{floppyQuestion(), keptNotice(kSaveFailedText)} << false;
}

void TestPeskarQuit::endWithoutDiscSavesFirst()
{
    QFETCH(QString, mode);
    QFETCH(int, floppyOnList);
    QFETCH(QList<DialogAnswer>, answers);
    QFETCH(QuitOutcome, outcome);
    QFETCH(QStringList, told);
    QFETCH(bool, stored);

    Run run(mode, floppyOnList);
    run.commitThree();
    for (DialogAnswer a : answers)
        run.host.dialogsFake.script(a);
    QCOMPARE(run.endAtOnce(), outcome);
    QCOMPARE(run.host.dialogsFake.texts(), told);
    QCOMPARE(filesIn(run.store() + u"/kaitou"_s), stored ? kAnswers : QStringList{});
    QCOMPARE(filesIn(run.working(u"kaitou"_s)), stored ? QStringList{} : kAnswers);
    QCOMPARE(QFile::exists(run.store() + u"/data/DK252_3.dat"_s), stored);
    if (stored)
        QVERIFY(bytesOf(run.store() + u"/kaitou/YKNo_252.dat"_s).contains("3 0 1\r\n3 1 1\r\n3 2 1\r\n"));
}

void TestPeskarQuit::dataFailureAsksNothing()
{
    Run run(u"NN"_s);
    run.commitThree();
    run.page.DataLoadFailed = true;
    QCOMPARE(run.quit(), QuitOutcome::DataLoadFailed);
    QVERIFY(run.closed);
    QVERIFY(run.host.dialogsFake.shown().isEmpty());
    // Nothing saved, nothing removed: the next start brings the work home.
    QCOMPARE(filesIn(run.working(u"kaitou"_s)), kAnswers);
    QVERIFY(filesIn(run.store() + u"/kaitou"_s).isEmpty());
}

void TestPeskarQuit::progressCountsEveryFile()
{
    Run run(u"NN"_s);
    run.commitThree();
    // A file of the guide's practice is copied with the rest.
    writeBytes(run.working(u"kaitou/YK00_4_1.dat"_s), "1,futuu,False\r\n");
    run.host.dialogsFake.script(DialogAnswer::Yes);
    QCOMPARE(run.quit(), QuitOutcome::Saved);
    // One record and five answer files: 1/6, then 2/6 .. 6/6.
    QCOMPARE(run.progress.steps, (QList<int>{16, 33, 50, 66, 83, 100}));
    QCOMPARE(run.progress.begun, 1);
    QCOMPARE(run.progress.ended, 1);
    QVERIFY(QFile::exists(run.store() + u"/kaitou/YK00_4_1.dat"_s));
    QVERIFY(filesIn(run.working(u"kaitou"_s)).isEmpty());
}

void TestPeskarQuit::copyIsReadBack()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a/Yk252_3_0_1.dat"_s);
    writeBytes(from, "5,futuu,False\r\n");
    QDir().mkpath(dir.filePath(u"b"_s));
    QVERIFY(copyVerified(from, dir.filePath(u"b"_s)));
    QCOMPARE(bytesOf(dir.filePath(u"b/Yk252_3_0_1.dat"_s)), QByteArray("5,futuu,False\r\n"));
    // No folder is made, and only plain files are copied.
    QVERIFY(!copyVerified(from, dir.filePath(u"c"_s)));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"c"_s)));
    QVERIFY(QFile::link(from, dir.filePath(u"a/link.dat"_s)));
    QVERIFY(!copyVerified(dir.filePath(u"a/link.dat"_s), dir.filePath(u"b"_s)));
    // A copy cut short by a full disk is a failure, and the old copy stays.
    writeBytes(from, "1,futuu,False\r\n2,futuu,False\r\n");
    {
        FileSizeLimit full(20);
        QVERIFY(!copyVerified(from, dir.filePath(u"b"_s)));
    }
    QCOMPARE(bytesOf(dir.filePath(u"b/Yk252_3_0_1.dat"_s)), QByteArray("5,futuu,False\r\n"));
}

void TestPeskarQuit::storedCopiesTakeTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("school share") << 022 << 0644;
    QTest::newRow("group") << 002 << 0664;
    QTest::newRow("private") << 077 << 0600;
}

// The copies in the store are made as any save there would be, so that the
// umask (not the program) decides who else may read them.
void TestPeskarQuit::storedCopiesTakeTheUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    const mode_t before = ::umask(mode_t(mask));
    Run run(u"NN"_s);
    run.commitThree();
    run.host.dialogsFake.script(DialogAnswer::Yes);
    const QuitOutcome outcome = run.quit();
    ::umask(before);
    QCOMPARE(outcome, QuitOutcome::Saved);
    const QFileInfoList stored = QDir(run.store() + u"/kaitou"_s).entryInfoList({u"*.dat"_s}, QDir::Files);
    QCOMPARE(stored.size(), kAnswers.size());
    for (const QFileInfo &info : stored) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(info.filePath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }
}

void TestPeskarQuit::recoveryOfAnotherLearnersFloppyWork()
{
    // Learner 12 on floppies: the run ends with the floppy never found.
    Run first(u"NY"_s, 0);
    first.commitThree();
    for (int i = 0; i < 3; ++i)
        first.host.dialogsFake.script(i == 0 ? DialogAnswer::Yes : DialogAnswer::Retry);
    first.host.dialogsFake.script(DialogAnswer::Retry);
    QCOMPARE(first.quit(), QuitOutcome::StoreNotFound);

    // Learner 34 starts with a floppy of their own: 12's work is set aside.
    StorageState other = first.state;
    other.LearnerNumber = u"34"_s;
    other.MediaMode = u"NY"_s;
    other.LearnerRoot = first.dir.filePath(u"floppy"_s);
    const RecoveryReport aside = LearnerWork(other).recoverEarlierWork();
    QCOMPARE(aside.heldForOthers, 5);
    QCOMPARE(aside.stored, 0);
    QVERIFY(filesIn(first.working(u"kaitou"_s)).isEmpty());
    QVERIFY(filesIn(first.working(u"QELTemp"_s)).isEmpty());
    QVERIFY(filesIn(other.LearnerRoot + u"/kaitou"_s).isEmpty());

    // 12 comes back with the floppy: everything reaches it.
    StorageState back = other;
    back.LearnerNumber = u"12"_s;
    const RecoveryReport home = LearnerWork(back).recoverEarlierWork();
    QCOMPARE(home.stored, 5);
    QCOMPARE(filesIn(back.LearnerRoot + u"/kaitou"_s), kAnswers);
    for (auto it = first.committed.cbegin(); it != first.committed.cend(); ++it)
        QCOMPARE(bytesOf(back.LearnerRoot + u"/kaitou/"_s + it.key()), it.value());
    QVERIFY(!QFileInfo::exists(first.state.UserDataRoot + u"/QELKeep/d12"_s));
}

void TestPeskarQuit::unsavedWorkCountsFromWhereItStayed()
{
    // The run ended without saving, and the store cannot take the answers now.
    Run run(u"NN"_s);
    run.commitThree();
    QVERIFY(QDir(run.store() + u"/kaitou"_s).removeRecursively());
    writeBytes(run.store() + u"/kaitou"_s, "not a folder");

    LearnerWork work(run.state);
    const RecoveryReport report = work.recoverEarlierWork();
    QCOMPARE(report.stored, 0);
    QCOMPARE(report.keptInPlace, 5);
    QCOMPARE(filesIn(run.working(u"kaitou"_s)), kAnswers);
    QVERIFY(QFile::exists(run.working(u"QELTemp/DK252_3.dat"_s)));

    // Counted from the answers that stayed, so the next attempt takes a new name.
    run.page.zeroAttemptCounts();
    run.page.ReadAttemptCounts();
    QCOMPARE(run.page.AttemptCount[3][0], 0);
    QCOMPARE(work.workingCountFile(), run.working(u"kaitou/YKNo_252.dat"_s));
    run.page.readAttemptCountsFrom(work.workingCountFile());
    QCOMPARE(run.page.AttemptCount[3][0], 1);
    run.editor.SelectAnswerField(0);
    run.page.CommitAnswer();
    QVERIFY(QFile::exists(run.working(u"kaitou/Yk252_3_0_2.dat"_s)));
    QCOMPARE(bytesOf(run.working(u"kaitou/Yk252_3_0_1.dat"_s)), run.committed[u"Yk252_3_0_1.dat"_s]);
}

QTEST_MAIN(TestPeskarQuit)
#include "tst_peskarquit.moc"
