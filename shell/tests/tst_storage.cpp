/*
 * Exercises Storage's start-up and media steps against real temporary folders: where learner data
 * may be written, how the media setting file picks between hard disk, disc and floppy or stick,
 * how the course and learner volumes are searched and retried, and the small path and name helpers
 * beside them. Each test builds an Installation, which ties one StorageState, a ScriptedDialogs
 * and a FakeVolumes to a Storage, then checks the state fields, the dialogs shown and how often
 * the volumes were listed. Data-driven tests pair each slot with a _data slot whose rows QFETCH
 * reads back by column name.
 */
#include "base/cp932.h"
#include "base/scripteddialogs.h"
#include "shell/fakevolumes.h"
#include "shell/storage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

using VolumeList = QList<Volume>;
using Answers = QList<DialogAnswer>;
// These declarations let the list, enum and optional types serve as QTest column types, so
// addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(VolumeList)
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(StepResult)
Q_DECLARE_METATYPE(SearchOutcome)
Q_DECLARE_METATYPE(LearnerFolderProblem)
Q_DECLARE_METATYPE(std::optional<VolumeKind>)

namespace {

// The exact question text expected on every dialog of a course-disc search; contentSearch compares
// each shown dialog against it along with Retry/Cancel buttons and no icon.
const QString kWrongDisc = u"正しい\u3000CD-ROM が入っていますか・？"_s;
// The question text expected on each dialog while the learner's floppy or stick is sought;
// learnerStore checks every shown text against it.
const QString kWrongFloppy = u"正しい\u3000フロッピ-デイスク が入っていますか・？"_s;

// Builds a Volume that FakeVolumes reports as an optical drive, with the given mount root and
// label.
Volume optical(const QString &root, const QString &label)
{
    return {root, VolumeKind::Optical, label};
}

// Same as optical but reported as removable, which the searches accept for disc images and sticks.
Volume removable(const QString &root, const QString &label)
{
    return {root, VolumeKind::Removable, label};
}

// Writes bytes to a path, truncating any existing file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first so nested paths such as data/CDFD.dat can be written into
    // an empty tree.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open records a test failure and returns from this helper, not from the test that
    // called it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Collects every entry under root whose name matches, at any depth; used to prove that a write
// probe left nothing behind.
QStringList filesNamed(const QString &root, const QString &name)
{
    QStringList found;
    // Hidden and System widen the match so a probe file with an unusual name or kind is still
    // found; Subdirectories makes the walk recursive.
    QDirIterator it(root, {name}, QDir::AllEntries | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A program folder, a documents folder and the storage over them.
struct Installation
{
    // Declared first because the paths below are built from it, and members are initialised in
    // declaration order.
    QTemporaryDir dir;
    // The program folder and documents folder are made by the constructor; tests may repoint
    // documents before the storage resolves anything.
    QString programFolder = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    StorageState state;
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    // The lambda captures this, so the storage reads documents each time it asks, and changes a
    // test makes to inst.documents after construction still take effect; storage comes last
    // because it refers to state, dialogs and volumes.
    Storage storage{state, {Program::Peskar, &dialogs, &volumes, [this] { return documents; }}};

    // The default setting file gives mode NN, so data stays on the hard disk and the course folder
    // sits beside the program; a null array writes no file, while an empty but non-null one writes
    // an empty file.
    explicit Installation(const QByteArray &mediaConfig = "\"No\",\"No\"\r\n")
    {
        // Both folders exist before any test runs, so a test that wants one missing must remove or
        // repoint it itself.
        QDir().mkpath(programFolder);
        QDir().mkpath(documents);
        // The storage reads ProgramFolder from the shared state, so the setting file is written
        // under the same folder it will look in.
        state.ProgramFolder = programFolder;
        // QByteArray{} is null and skips the file; QByteArray("") is not null and writes a
        // zero-length CDFD.dat, which mediaMode's "empty file" row relies on.
        if (!mediaConfig.isNull())
            writeBytes(programFolder + u"/data/CDFD.dat"_s, mediaConfig);
    }
};

} // namespace

// The private slots are run by QTest in order; each name_data slot fills the rows its same-named
// test fetches.
class TestStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Path joining and the trailing-separator helper.
    void joinNeverDoublesSeparator_data();
    void joinNeverDoublesSeparator();
    // Choosing where learner data goes, documents folder first, program folder second.
    void userDataRoot_data();
    void userDataRoot();
    // Reading the two-field media setting file and its refusal when the file is missing.
    void mediaMode_data();
    void mediaMode();
    void mediaConfigReadFromProgramFolderNotCurrentFolder();
    void systemMediaConfigOnlyForThePackagedFolder_data();
    void systemMediaConfigOnlyForThePackagedFolder();
    void systemMediaConfigComesFirst_data();
    void systemMediaConfigComesFirst();
    // Searches for the course content and for the learner's store, with their retry questions.
    void contentSearch_data();
    void contentSearch();
    void learnerStore_data();
    void learnerStore();
    void rescanFindsAgainAndCreatesNothing();
    void wholeCourseVolumeChosen_data();
    void wholeCourseVolumeChosen();
    void dataStickPrepared_data();
    void dataStickPrepared();
    // Loading the explanation name table from its record file.
    void nameTableKeepsEntries0To3000();
    void nameTableReadsCp932Records();
    void nameTableMissing();
    // Which learner numbers are accepted and what folders they produce.
    void learnerNumbers_data();
    void learnerNumbers();
    void folderCreation();
    void learnerFolderCheck_data();
    void learnerFolderCheck();
    void foldedNumberFindsItsFolder_data();
    void foldedNumberFindsItsFolder();
    // Telling optical and removable devices apart from the kernel's block folder.
    void volumeKinds_data();
    void volumeKinds();
};

void TestStorage::joinNeverDoublesSeparator_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("joined");
    // Each row joins root and entry with exactly one separator, whether or not root already ends
    // in one; for "/" plus "CDROM" the result is "/CDROM", not "//CDROM".
    QTest::newRow("folder") << u"/opt/tesmal"_s << u"CDROM"_s << u"/opt/tesmal/CDROM"_s;
    QTest::newRow("trailing separator") << u"/opt/tesmal/"_s << u"data/CDFD.dat"_s
                                        << u"/opt/tesmal/data/CDFD.dat"_s;
    QTest::newRow("root of the disk") << u"/"_s << u"CDROM"_s << u"/CDROM"_s;
    QTest::newRow("mount point") << u"/media/cd"_s << u"QELFILE"_s << u"/media/cd/QELFILE"_s;
}

void TestStorage::joinNeverDoublesSeparator()
{
    QFETCH(QString, root);
    QFETCH(QString, entry);
    QFETCH(QString, joined);
    // The joined path must equal the expected one exactly.
    QCOMPARE(joinPath(root, entry), joined);
    // Checked once per row: an empty string stays empty after the trailing backslash is stripped.
    QCOMPARE(StripTrailingBackslash(QString()), QString());
}

void TestStorage::userDataRoot_data()
{
    QTest::addColumn<QString>("documentsSetup");
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("expected"); // "documents", "program" or ""
    // The documents folder in the ways it can fail; root may write anywhere,
    // so the failures are made of the file system's shape, not of rights.
    QTest::newRow("documents writable") << u"folder"_s << true << u"documents"_s;
    // A fresh account has none yet: it is made, also under the name a
    // Japanese desktop gives it, and the learner's data stays in the account.
    QTest::newRow("documents missing") << u"missing"_s << true << u"documents"_s;
    // The Japanese folder name is used under a home folder that does not exist yet, so the storage
    // must make both levels.
    QTest::newRow("documents missing, Japanese name") << u"ドキュメント"_s << true << u"documents"_s;
    // Rows that fall back to the program folder are the ones where documents exists in the wrong
    // shape or cannot be reported at all.
    QTest::newRow("documents cannot be made") << u"unmakeable"_s << true << u"program"_s;
    QTest::newRow("documents is a file") << u"file"_s << true << u"program"_s;
    QTest::newRow("test file cannot be made") << u"blocked"_s << true << u"program"_s;
    QTest::newRow("system cannot say") << u"unknown"_s << true << u"program"_s;
    // Only when neither the documents folder nor the program folder can be written does resolution
    // fail and show its single message.
    QTest::newRow("nothing writable") << u"unmakeable"_s << false << QString();
}

void TestStorage::userDataRoot()
{
    QFETCH(QString, documentsSetup);
    QFETCH(bool, programWritable);
    QFETCH(QString, expected);

    // A fresh Installation per row, so one row's damage to the tree cannot leak into the next.
    Installation inst;
    if (documentsSetup == u"missing") {
        // With the folder gone, the expected result is still documents, so ResolveUserDataRoot
        // must recreate it.
        QDir(inst.documents).removeRecursively();
    } else if (documentsSetup == u"ドキュメント") {
        // Repointed to a path under home, which was never made, exercising creation under a
        // non-ASCII name.
        inst.documents = inst.dir.filePath(u"home/ドキュメント"_s);
    } else if (documentsSetup == u"unmakeable") {
        // A regular file named home-file means nothing below it can ever be a folder, without
        // depending on permission bits.
        writeBytes(inst.dir.filePath(u"home-file"_s), "x");
        inst.documents = inst.dir.filePath(u"home-file/Documents"_s);
    } else if (documentsSetup == u"file") {
        QDir(inst.documents).removeRecursively();
        // The documents path becomes a regular file, so it exists but is no folder.
        writeBytes(inst.documents, "not a folder");
    } else if (documentsSetup == u"blocked") {
        // A folder already sits where the write probe would create QelTest.dat, so the probe
        // cannot be made and the storage must fall back.
        QDir().mkpath(inst.documents + u"/QelTest.dat/inside"_s);
    } else if (documentsSetup == u"unknown") {
        // An empty documents path plays a system that cannot name the folder.
        inst.documents.clear();
    }
    if (!programWritable) {
        // The program folder stands on a file, which no one can write into.
        writeBytes(inst.dir.filePath(u"plain"_s), "x");
        // Same trick as unmakeable: a program folder under a plain file cannot be written into.
        inst.state.ProgramFolder = inst.dir.filePath(u"plain/program"_s);
    }

    // The return value says whether any root was found; the chosen root is written to
    // state.UserDataRoot.
    const bool found = inst.storage.ResolveUserDataRoot();

    if (expected == u"documents") {
        QVERIFY(found);
        // Learner data goes into a QelSoft2 folder inside documents, which must exist as a real
        // folder afterwards.
        QCOMPARE(inst.state.UserDataRoot, inst.documents + u"/QelSoft2"_s);
        QVERIFY(QFileInfo(inst.state.UserDataRoot).isDir());
        // Success, whichever root is chosen, shows no dialog.
        QVERIFY(inst.dialogs.shown().isEmpty());
    } else if (expected == u"program") {
        QVERIFY(found);
        // The fallback root is the program folder itself, with no subfolder added.
        QCOMPARE(inst.state.UserDataRoot, inst.state.ProgramFolder);
        QVERIFY(inst.dialogs.shown().isEmpty());
    } else {
        QVERIFY(!found);
        // On failure UserDataRoot is left empty, and exactly one message naming the program folder
        // is shown with an OK button and no icon.
        QVERIFY(inst.state.UserDataRoot.isEmpty());
        QCOMPARE(inst.dialogs.texts(),
                 QStringList{u" My Documents に書き込みができません。\r\nまた、"_s
                             + inst.state.ProgramFolder
                             + u" にも書き込めません。\r\nメーカーに連絡してください。"_s});
        QCOMPARE(inst.dialogs.shown().first().buttons, DialogButtons::Ok);
        QCOMPARE(inst.dialogs.shown().first().icon, DialogIcon::None);
    }
    // Only the folder that was there before may carry that name.
    const QStringList probes = filesNamed(inst.dir.path(), u"QelTest.dat"_s);
    QCOMPARE(probes.size(), documentsSetup == u"blocked" ? 1 : 0);
    if (!probes.isEmpty())
        QVERIFY(QFileInfo(probes.first()).isDir());
}

void TestStorage::mediaMode_data()
{
    // A null QByteArray means no setting file is written; an empty non-null one means an empty
    // file.
    QTest::addColumn<QByteArray>("config"); // null: no file
    QTest::addColumn<int>("program");
    QTest::addColumn<StepResult>("result");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    // Program values go into int columns and are cast back in mediaMode with Program(program).
    const int peskar = int(Program::Peskar);
    const int nolva = int(Program::Nolva);
    // The mode string is the first letter of each of the two fields, so "Yes","No" gives YN.
    QTest::newRow("YY") << QByteArray("\"Yes\",\"Yes\"\r\n") << peskar << StepResult::Done << u"YY"_s << QString();
    QTest::newRow("YN") << QByteArray("\"Yes\",\"No\"\r\n") << peskar << StepResult::Done << u"YN"_s << QString();
    QTest::newRow("NY") << QByteArray("\"No\",\"Yes\"\r\n") << peskar << StepResult::Done << u"NY"_s << QString();
    // Fields may be unquoted and padded with blanks, which are trimmed; " No , No " still reads as
    // NN.
    QTest::newRow("NN blanks unquoted") << QByteArray(" No , No \r\n") << peskar << StepResult::Done << u"NN"_s << QString();
    // Only the first two fields count; a third is ignored, so No,Yes,whatever gives NY.
    QTest::newRow("only the first two fields") << QByteArray("No,Yes,whatever\r\n") << peskar << StepResult::Done << u"NY"_s << QString();
    // Unrecognised content still ends in Done with an empty mode, not an error; lower-case no is
    // not accepted.
    QTest::newRow("case matters") << QByteArray("\"no\",\"no\"\r\n") << peskar << StepResult::Done << QString() << QString();
    QTest::newRow("bad pair") << QByteArray("\"Yes\",\"Maybe\"\r\n") << peskar << StepResult::Done << QString() << QString();
    QTest::newRow("one field") << QByteArray("\"No\"\r\n") << peskar << StepResult::Done << QString() << QString();
    QTest::newRow("empty file") << QByteArray("") << peskar << StepResult::Done << QString() << QString();
    // Only a missing file ends the program, and its message names the program chosen in the row.
    QTest::newRow("missing, Peskar")
        << QByteArray() << peskar << StepResult::EndProgram << QString()
        << u"どれかアンインストールされた際、データが削除されたようです。\r\n"
           u"この「Peskar」を一度アンインストールしてから、その後、再度インストールして見てください。"_s;
    QTest::newRow("missing, Nolva")
        << QByteArray() << nolva << StepResult::EndProgram << QString()
        << u"どれかアンインストールされた際、データが削除されたようです。\r\n"
           u"この「使用法」を一度アンインストールしてから、その後、再度インストールして見てください。"_s;
}

void TestStorage::mediaMode()
{
    QFETCH(QByteArray, config);
    QFETCH(int, program);
    QFETCH(StepResult, result);
    QFETCH(QString, mode);
    QFETCH(QString, message);

    // The setting file comes from the row; a null row leaves the program folder without one.
    Installation inst(config);
    // A second Storage over the same state, built for the row's program, with no documents
    // provider since this test resolves no user data root.
    Storage storage(inst.state, {Program(program), &inst.dialogs, &inst.volumes, {}});
    const MediaModeReading reading = storage.ReadMediaMode();
    QCOMPARE(reading.result, result);
    QCOMPARE(reading.mode, mode);
    // MediaMode in the state is checked only when reading completed; on EndProgram its value is
    // not compared.
    if (result == StepResult::Done)
        QCOMPARE(inst.state.MediaMode, mode);
    // An empty expected message means no dialog at all; otherwise exactly that one text.
    QCOMPARE(inst.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestStorage::mediaConfigReadFromProgramFolderNotCurrentFolder()
{
    // No setting file in the program folder, so a correct read must end the program.
    Installation inst(QByteArray{});
    // A folder with a configuration of its own is the current folder.
    QTemporaryDir elsewhere;
    writeBytes(elsewhere.filePath(u"data/CDFD.dat"_s), "\"No\",\"No\"\r\n");
    const QString before = QDir::currentPath();
    // The current folder is switched to one holding a valid setting file; finding it there would
    // wrongly yield Done.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const MediaModeReading reading = inst.storage.ReadMediaMode();
    // The current folder is restored before the comparisons, so a failing comparison cannot leave
    // later tests running elsewhere.
    QDir::setCurrent(before);
    QCOMPARE(reading.result, StepResult::EndProgram);
    // Exactly one dialog, the missing-file message.
    QCOMPARE(inst.dialogs.shown().size(), 1);
}

void TestStorage::systemMediaConfigOnlyForThePackagedFolder_data()
{
    // "@" stands for the packaged program folder.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("system");
    QTest::newRow("the packaged folder") << u"@"_s << true;
    QTest::newRow("with a trailing separator") << u"@/"_s << true;
    QTest::newRow("through a link") << u"link"_s << true;
    QTest::newRow("a copy of the course") << u"copy"_s << false;
    QTest::newRow("a folder inside it") << u"@/CDROM"_s << false;
    QTest::newRow("unknown") << QString() << false;
}

void TestStorage::systemMediaConfigOnlyForThePackagedFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, system);
    QTemporaryDir dir;
    // The packaged folder is made with a CDROM subfolder so one row can pass a real folder inside
    // it.
    const QString packaged = dir.filePath(u"usr/lib/tesmal"_s);
    QVERIFY(QDir().mkpath(packaged + u"/CDROM"_s));
    QVERIFY(QDir().mkpath(dir.filePath(u"copy"_s)));
    // A symbolic link to the packaged folder; the "through a link" row expects it to count as the
    // packaged folder, so the comparison must resolve links.
    QVERIFY(QFile::link(packaged, dir.filePath(u"link"_s)));
    // Rows use "@" for the packaged folder and a bare name for a folder under the temporary dir;
    // an empty row stays empty.
    QString folder = programFolder;
    if (folder.startsWith(u'@'))
        folder = packaged + folder.mid(1);
    else if (!folder.isEmpty())
        folder = dir.filePath(folder);
    const QString config = dir.filePath(u"etc/tesmal/CDFD.dat"_s);
    // systemMediaConfigFor returns the system file's path only for the packaged folder, and an
    // empty string for any copy, subfolder or unknown folder; the config file itself need not
    // exist.
    QCOMPARE(systemMediaConfigFor(folder, packaged, config), system ? config : QString());
}

void TestStorage::systemMediaConfigComesFirst_data()
{
    // A null configuration is a file that is not there.
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<StepResult>("result");
    QTest::addColumn<QString>("mode");

    const QByteArray none;
    // When both files exist the system's wins: its YN beats the program folder's NN.
    QTest::newRow("system's copy wins") << QByteArray("\"Yes\",\"No\"\r\n") << QByteArray("No,No\r\n")
                                        << StepResult::Done << u"YN"_s;
    QTest::newRow("program folder's copy without the system's") << none << QByteArray("No,Yes\r\n")
                                                                << StepResult::Done << u"NY"_s;
    QTest::newRow("system's copy alone") << QByteArray("No,No\r\n") << none << StepResult::Done << u"NN"_s;
    // A broken setting of the administrator is not passed over for the
    // program folder's: both media are searched, as with any unknown pair.
    QTest::newRow("system's copy unusable") << QByteArray("yes,no\r\n") << QByteArray("No,No\r\n")
                                            << StepResult::Done << QString();
    // With neither file the program ends with one dialog; any readable file gives Done.
    QTest::newRow("neither") << none << none << StepResult::EndProgram << QString();
}

void TestStorage::systemMediaConfigComesFirst()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, program);
    QFETCH(StepResult, result);
    QFETCH(QString, mode);

    // The row's program-folder file goes through Installation; a null row writes none.
    Installation inst(program);
    const QString systemFile = inst.dir.filePath(u"etc/tesmal/CDFD.dat"_s);
    if (!system.isNull())
        writeBytes(systemFile, system);
    Storage storage(inst.state, {Program::Peskar, &inst.dialogs, &inst.volumes, {}});
    // The system setting path is set explicitly, so the test never touches a real system folder.
    storage.setSystemMediaConfig(systemFile);
    const MediaModeReading reading = storage.ReadMediaMode();
    QCOMPARE(reading.result, result);
    QCOMPARE(reading.mode, mode);
    // A dialog appears only on EndProgram.
    QCOMPARE(inst.dialogs.shown().size(), result == StepResult::EndProgram ? 1 : 0);
}

void TestStorage::contentSearch_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<VolumeList>("volumes");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<SearchOutcome>("outcome");
    // After this column come the expected label, the number of questions asked, and how many times
    // the volumes were listed.
    QTest::addColumn<QString>("contentRoot"); // "@" stands for the program folder
    QTest::addColumn<QString>("contentLabel");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("searches");

    const QByteArray nn = "\"No\",\"No\"\r\n";
    const QByteArray yn = "\"Yes\",\"No\"\r\n";
    // With NN the course is the CDROM folder beside the program; no drive is listed and no
    // question asked, yet the label is still TOKAMIR.
    QTest::newRow("folder beside the program")
        << nn << VolumeList{optical(u"/media/cd"_s, u"TOKAMIR"_s)} << Answers{}
        << SearchOutcome::Found << u"@/CDROM"_s << u"TOKAMIR"_s << 0 << 0;
    // The first volume with a course label is taken, here the one listed first, even though a
    // second drive exists; one listing, no questions.
    QTest::newRow("wrong disc in the first drive")
        << yn << VolumeList{optical(u"/media/cd1"_s, u"VELSHA"_s), optical(u"/media/cd0"_s, u"MUSIC"_s)}
        << Answers{} << SearchOutcome::Found << u"/media/cd1"_s << u"VELSHA"_s << 0 << 1;
    // Labels are compared without regard to case and stored upper-cased: "tokamir" becomes
    // TOKAMIR.
    QTest::newRow("lower-case label")
        << yn << VolumeList{optical(u"/media/cd"_s, u"tokamir"_s)} << Answers{}
        << SearchOutcome::Found << u"/media/cd"_s << u"TOKAMIR"_s << 0 << 1;
    // A removable volume is accepted for the course just like an optical one.
    QTest::newRow("disc image or stick")
        << yn << VolumeList{removable(u"/media/usb"_s, u"Tokamir"_s)} << Answers{}
        << SearchOutcome::Found << u"/media/usb"_s << u"TOKAMIR"_s << 0 << 1;
    // An unrecognised pair falls through to a drive search, as YN does.
    QTest::newRow("bad pair searches the drives")
        << QByteArray("Yes,Maybe\r\n") << VolumeList{optical(u"/media/cd"_s, u"VELSHA"_s)} << Answers{}
        << SearchOutcome::Found << u"/media/cd"_s << u"VELSHA"_s << 0 << 1;
    // Each Retry lists the volumes again; after the third question the search gives up, so three
    // questions and three listings.
    QTest::newRow("no disc: three questions, then the end")
        << yn << VolumeList{} << Answers{DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry}
        << SearchOutcome::GaveUp << QString() << QString() << 3 << 3;
    // On giving up, the root and label of the last volume looked at stay in the state, here
    // /media/cd and MUSIC.
    QTest::newRow("cancel at the first question")
        << yn << VolumeList{optical(u"/media/cd"_s, u"MUSIC"_s)} << Answers{DialogAnswer::Cancel}
        << SearchOutcome::GaveUp << u"/media/cd"_s << u"MUSIC"_s << 1 << 1;
    // A drive with no disc has no label; its root is still kept and the label stays empty.
    QTest::newRow("drive without a disc keeps its root")
        << yn << VolumeList{{u"/media/cd"_s, VolumeKind::Optical, std::nullopt}}
        << Answers{DialogAnswer::Cancel} << SearchOutcome::GaveUp << u"/media/cd"_s << QString() << 1 << 1;
}

void TestStorage::contentSearch()
{
    QFETCH(QByteArray, config);
    QFETCH(VolumeList, volumes);
    QFETCH(Answers, answers);
    QFETCH(SearchOutcome, outcome);
    QFETCH(QString, contentRoot);
    QFETCH(QString, contentLabel);
    QFETCH(int, questions);
    QFETCH(int, searches);

    Installation inst(config);
    // The volumes the search will see, and below, the answers the dialogs will give in order.
    inst.volumes.set(volumes);
    for (DialogAnswer a : answers)
        inst.dialogs.script(a);
    // "@" in the expected root is replaced with the real program folder before comparing.
    contentRoot.replace(u"@"_s, inst.programFolder);

    // SettleContent reports Found or GaveUp and writes ContentRoot and ContentLabel into the
    // state.
    QCOMPARE(inst.storage.SettleContent(), outcome);
    QCOMPARE(inst.state.ContentRoot, contentRoot);
    QCOMPARE(inst.state.ContentLabel, contentLabel);
    QCOMPARE(inst.dialogs.shown().size(), questions);
    for (const ScriptedDialogs::Shown &shown : inst.dialogs.shown()) {
        QCOMPARE(shown.text, kWrongDisc);
        QCOMPARE(shown.buttons, DialogButtons::RetryCancel);
        QCOMPARE(shown.icon, DialogIcon::None);
    }
    // listCalls counts how often the storage asked for the volume list, proving retries search
    // again.
    QCOMPARE(inst.volumes.listCalls(), searches);
}

void TestStorage::learnerStore_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<VolumeList>("volumes"); // "@" stands for a real, empty folder
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<SearchOutcome>("outcome");
    QTest::addColumn<QString>("learnerRoot"); // "~" stands for UserDataRoot
    QTest::addColumn<QString>("dataDiskLabel");
    QTest::addColumn<int>("questions");

    const QByteArray yy = "\"Yes\",\"Yes\"\r\n";
    // With NN the store is on the hard disk, UserDataRoot plus "/d" plus the learner number "12",
    // i.e. ~/d12, while DataDiskLabel is still QEL.
    QTest::newRow("hard disk")
        << QByteArray("\"No\",\"No\"\r\n") << VolumeList{removable(u"@"_s, u"QEL"_s)} << Answers{}
        << SearchOutcome::Found << u"~/d12"_s << u"QEL"_s << 0;
    // With YY the learner's store is the removable volume labelled qel, stored upper-cased as QEL,
    // even with a course disc also present.
    QTest::newRow("data floppy found by its label")
        << yy << VolumeList{optical(u"/media/cd"_s, u"TOKAMIR"_s), removable(u"@"_s, u"qel"_s)}
        << Answers{} << SearchOutcome::Found << u"@"_s << u"QEL"_s << 0;
    // An optical volume labelled QEL is not accepted as the learner's store, so the one Cancel
    // gives up with root and label empty.
    QTest::newRow("a disc labelled QEL is no floppy")
        << yy << VolumeList{optical(u"/media/cd"_s, u"QEL"_s)} << Answers{DialogAnswer::Cancel}
        << SearchOutcome::GaveUp << QString() << QString() << 1;
    // A removable volume with the wrong label is asked about three times, then the search gives up
    // with its root and upper-cased label left in the state.
    QTest::newRow("wrong stick: three questions, then the end")
        << QByteArray("\"No\",\"Yes\"\r\n") << VolumeList{removable(u"/media/usb"_s, u"photos"_s)}
        << Answers{DialogAnswer::Retry, DialogAnswer::Retry, DialogAnswer::Retry}
        << SearchOutcome::GaveUp << u"/media/usb"_s << u"PHOTOS"_s << 3;
}

void TestStorage::learnerStore()
{
    QFETCH(QByteArray, config);
    QFETCH(VolumeList, volumes);
    QFETCH(Answers, answers);
    QFETCH(SearchOutcome, outcome);
    QFETCH(QString, learnerRoot);
    QFETCH(QString, dataDiskLabel);
    QFETCH(int, questions);

    Installation inst(config);
    // A real empty folder stands where "@" appears in the volume roots, so any folders the storage
    // makes on it can be inspected.
    const QString stick = inst.dir.filePath(u"stick"_s);
    QDir().mkpath(stick);
    for (Volume &v : volumes)
        v.RootPath.replace(u"@"_s, stick);
    inst.volumes.set(volumes);
    for (DialogAnswer a : answers)
        inst.dialogs.script(a);
    // The hard-disk store lives under UserDataRoot, so it must be resolved first.
    QVERIFY(inst.storage.ResolveUserDataRoot());
    inst.state.LearnerNumber = u"12"_s;
    // Both placeholders are swapped in the expected root: "~" for UserDataRoot and "@" for the
    // folder.
    learnerRoot.replace(u"~"_s, inst.state.UserDataRoot).replace(u"@"_s, stick);

    QCOMPARE(inst.storage.SettleLearnerStore(), outcome);
    QCOMPARE(inst.state.LearnerRoot, learnerRoot);
    QCOMPARE(inst.state.DataDiskLabel, dataDiskLabel);
    QCOMPARE(inst.dialogs.shown().size(), questions);
    for (const ScriptedDialogs::Shown &shown : inst.dialogs.shown())
        QCOMPARE(shown.text, kWrongFloppy);

    // A stick found by its label gets the two folders the copy needs and
    // nothing else; a stick that was not chosen is left alone.
    const bool onStick = learnerRoot == stick;
    // Hidden entries are listed too, so a leftover probe file would show up.
    QStringList onIt = QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    onIt.sort();
    // The expected list is wrapped in parentheses because its comma would otherwise split the
    // QCOMPARE macro's arguments.
    QCOMPARE(onIt, onStick ? (QStringList{u"data"_s, u"kaitou"_s}) : QStringList{});
    const bool onHardDisk = learnerRoot.startsWith(inst.state.UserDataRoot);
    // A hard-disk store lists no volumes; a volume search lists at least once, and once more per
    // Retry, so 0 questions gives 1 listing and 3 questions give 3.
    QCOMPARE(inst.volumes.listCalls(), onHardDisk ? 0 : qMax(questions, 1));
    if (onHardDisk) {
        // A hard-disk store gets data, kaitou and Version, unlike a volume store, which gets only
        // the first two.
        for (const QString &sub : {u"data"_s, u"kaitou"_s, u"Version"_s})
            QVERIFY(QFileInfo(learnerRoot + u'/' + sub).isDir());
    }
}

void TestStorage::rescanFindsAgainAndCreatesNothing()
{
    // YY means both course and learner store are sought on volumes.
    Installation inst("\"Yes\",\"Yes\"\r\n");
    inst.volumes.set({optical(u"/media/cd"_s, u"velsha"_s), removable(u"/media/usb"_s, u"QEL"_s)});
    // Stale roots are set first so the test proves RescanMedia overwrites them.
    inst.state.ContentRoot = u"/old"_s;
    inst.state.LearnerRoot = u"/old"_s;
    QCOMPARE(inst.storage.RescanMedia(), StepResult::Done);
    QCOMPARE(inst.state.ContentRoot, u"/media/cd"_s);
    QCOMPARE(inst.state.ContentLabel, u"VELSHA"_s);
    QCOMPARE(inst.state.LearnerRoot, u"/media/usb"_s);
    QCOMPARE(inst.state.DataDiskLabel, u"QEL"_s);

    // Discs gone: the state says so and nobody is asked.
    inst.volumes.set({});
    // With no volumes a rescan still returns Done, clears ContentRoot and DataDiskLabel, and asks
    // nothing.
    QCOMPARE(inst.storage.RescanMedia(), StepResult::Done);
    QVERIFY(inst.state.ContentRoot.isEmpty());
    QVERIFY(inst.state.DataDiskLabel.isEmpty());
    QVERIFY(inst.dialogs.shown().isEmpty());

    // Removing the setting file makes the next rescan end the program with its single message.
    QVERIFY(QFile::remove(inst.programFolder + u"/data/CDFD.dat"_s));
    QCOMPARE(inst.storage.RescanMedia(), StepResult::EndProgram);
    QCOMPARE(inst.dialogs.shown().size(), 1);
}

void TestStorage::wholeCourseVolumeChosen_data()
{
    QTest::addColumn<VolumeList>("volumes"); // a root ending in "-part" lacks part of the course
    QTest::addColumn<QString>("contentRoot");
    QTest::addColumn<QString>("contentLabel");

    // The first TOKAMIR volume lacks part of the course, so the second, whole one is chosen.
    QTest::newRow("half-made copy first, the disc second")
        << VolumeList{optical(u"/media/a-part"_s, u"TOKAMIR"_s), optical(u"/media/b"_s, u"TOKAMIR"_s)}
        << u"/media/b"_s << u"TOKAMIR"_s;
    // The whole disc is first, so it is taken even though a half-made copy with the same label
    // follows; its label is upper-cased.
    QTest::newRow("the disc first")
        << VolumeList{optical(u"/media/a"_s, u"tokamir"_s), optical(u"/media/b-part"_s, u"TOKAMIR"_s)}
        << u"/media/a"_s << u"TOKAMIR"_s;
    QTest::newRow("whole course under the other label")
        << VolumeList{optical(u"/media/a-part"_s, u"TOKAMIR"_s), removable(u"/media/b"_s, u"VELSHA"_s),
                      optical(u"/media/c"_s, u"MUSIC"_s)}
        << u"/media/b"_s << u"VELSHA"_s;
    // None is whole: the first with the label, whose gaps the page names later.
    QTest::newRow("both half-made")
        << VolumeList{optical(u"/media/a-part"_s, u"TOKAMIR"_s), optical(u"/media/b-part"_s, u"TOKAMIR"_s),
                      optical(u"/media/c"_s, u"MUSIC"_s)}
        << u"/media/a-part"_s << u"TOKAMIR"_s;
}

void TestStorage::wholeCourseVolumeChosen()
{
    QFETCH(VolumeList, volumes);
    QFETCH(QString, contentRoot);
    QFETCH(QString, contentLabel);

    // YN searches volumes for the course and keeps the learner store on the hard disk.
    Installation inst("\"Yes\",\"No\"\r\n");
    inst.volumes.set(volumes);
    QStringList judged;
    // setCourseGaps installs the judge of a candidate: it records each root looked at and reports
    // a missing file for any root ending in -part, none otherwise.
    inst.storage.setCourseGaps([&judged](const StorageState &candidate) {
        judged << candidate.ContentRoot;
        return candidate.ContentRoot.endsWith(u"-part"_s) ? QStringList{u"DK252_3.dat"_s} : QStringList{};
    });
    // The start and every later search (item list, quit) choose alike.
    QCOMPARE(inst.storage.SettleContent(), SearchOutcome::Found);
    QCOMPARE(inst.state.ContentRoot, contentRoot);
    QCOMPARE(inst.state.ContentLabel, contentLabel);
    // ContentRoot is cleared so the rescan below must find the same volume by itself, proving both
    // entry points choose alike.
    inst.state.ContentRoot.clear();
    QCOMPARE(inst.storage.RescanMedia(), StepResult::Done);
    QCOMPARE(inst.state.ContentRoot, contentRoot);
    QCOMPARE(inst.state.ContentLabel, contentLabel);
    QVERIFY(inst.dialogs.shown().isEmpty());
    // Only volumes with the course's label are looked into.
    for (const QString &root : std::as_const(judged))
        QVERIFY(!root.endsWith(u"/c"_s));
}

void TestStorage::dataStickPrepared_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("ready");
    // Only real folders count: entries reached through a link are left out by NoSymLinks in the
    // test body.
    QTest::addColumn<QStringList>("folders"); // real folders on the stick afterwards

    const QByteArray ny = "\"No\",\"Yes\"\r\n";
    const QStringList both{u"data"_s, u"kaitou"_s};
    // A bare stick gets data and kaitou made and is ready.
    QTest::newRow("bare stick: folders made") << ny << QString() << true << both;
    QTest::newRow("folders there") << ny << u"folders"_s << true << both;
    // A file where kaitou should go makes the stick not ready, and data is still made beside it.
    QTest::newRow("a file where kaitou goes") << ny << u"kaitou file"_s << false << QStringList{u"data"_s};
    // A link where data should go is not followed; the stick is not ready and only kaitou is made.
    QTest::newRow("a link where data goes") << ny << u"data link"_s << false << QStringList{u"kaitou"_s};
    QTest::newRow("stick pulled") << ny << u"gone"_s << false << QStringList{};
    // With NN the store is on the hard disk, so nothing is made on the stick and preparing reports
    // ready.
    QTest::newRow("store on the hard disk: nothing to do")
        << QByteArray("\"No\",\"No\"\r\n") << QString() << true << QStringList{};
}

void TestStorage::dataStickPrepared()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, setup);
    QFETCH(bool, ready);
    QFETCH(QStringList, folders);

    Installation inst(config);
    const QString stick = inst.dir.filePath(u"stick"_s);
    const QString outside = inst.dir.filePath(u"outside"_s);
    QDir().mkpath(outside);
    // In the "gone" row the stick folder is never made, as if it had been pulled after the volume
    // list was taken.
    if (setup != u"gone")
        QDir().mkpath(stick);
    if (setup == u"folders") {
        QDir().mkpath(stick + u"/data"_s);
        QDir().mkpath(stick + u"/kaitou"_s);
    } else if (setup == u"kaitou file") {
        writeBytes(stick + u"/kaitou"_s, "x");
    } else if (setup == u"data link") {
        // The link points outside the stick; outside must stay empty at the end.
        QVERIFY(QFile::link(outside, stick + u"/data"_s));
    }
    inst.volumes.set({removable(stick, u"QEL"_s)});
    // The rescan chooses the stick as the learner store, so prepareDataDisk knows where to work.
    QCOMPARE(inst.storage.RescanMedia(), StepResult::Done);
    // When the stick is gone the label is not compared.
    if (setup != u"gone")
        QCOMPARE(inst.state.DataDiskLabel, u"QEL"_s);

    // prepareDataDisk returns whether the stick now holds both folders, or true when the store is
    // on the hard disk.
    QCOMPARE(inst.storage.prepareDataDisk(), ready);
    QStringList made;
    for (const QFileInfo &info : QDir(stick).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        made << info.fileName();
    made.sort();
    QCOMPARE(made, folders);
    // Nothing went through the link, and the write test left nothing.
    QVERIFY(QDir(outside).isEmpty());
    QVERIFY(filesNamed(inst.dir.path(), u"QelTest.dat"_s).isEmpty());
    // No Version folder is made on a stick.
    QVERIFY(!QFileInfo::exists(stick + u"/Version"_s));
}

void TestStorage::nameTableKeepsEntries0To3000()
{
    Installation inst;
    QByteArray bytes;
    // 5000 records, each with a name n<i>.rtf and a file f<i>.rtf, so entries can be matched to
    // their line by number.
    for (int i = 0; i < 5000; ++i)
        bytes += "\"n" + QByteArray::number(i) + ".rtf\",\"f" + QByteArray::number(i) + ".rtf\"\r\n";
    writeBytes(inst.programFolder + u"/data/QelData2.dat"_s, bytes);
    // The table is allocated on the heap and filled through a reference.
    auto table = std::make_unique<ExplanationNameTable>();
    QVERIFY(inst.storage.LoadExplanationNameTable(*table));
    QCOMPARE(table->Entries[0].Name, u"n0.rtf"_s);
    // Entry 3000 must hold the 3001st record; the test name fixes 0 to 3000 as the range kept.
    QCOMPARE(table->Entries[3000].Name, u"n3000.rtf"_s);
    QCOMPARE(table->Entries[3000].File, u"f3000.rtf"_s);
    QVERIFY(inst.dialogs.shown().isEmpty());
}

void TestStorage::nameTableReadsCp932Records()
{
    Installation inst;
    // Written as the installation writes it: CP932, quoted or not, a blank line.
    writeBytes(inst.programFolder + u"/data/QelData2.dat"_s,
               toCp932(u"\"例.rtf\",\"rei.rtf\"\r\n\r\n 角度.rtf , kakudo.rtf \r\n\"a,b.rtf\",\"ab.rtf\""_s));
    auto table = std::make_unique<ExplanationNameTable>();
    // A stale entry set before loading must be cleared by the load.
    table->Entries[5] = {u"stale"_s, u"stale"_s};
    QVERIFY(inst.storage.LoadExplanationNameTable(*table));
    QCOMPARE(table->Entries[0].Name, u"例.rtf"_s);
    QCOMPARE(table->Entries[0].File, u"rei.rtf"_s);
    // The blank line does not take an index: the second record lands in entry 1, with its
    // surrounding blanks trimmed.
    QCOMPARE(table->Entries[1].Name, u"角度.rtf"_s);
    QCOMPARE(table->Entries[1].File, u"kakudo.rtf"_s);
    // The comma inside quotes is part of the name, not a field separator.
    QCOMPARE(table->Entries[2].Name, u"a,b.rtf"_s);
    // Entries past the records read are empty.
    QVERIFY(table->Entries[3].Name.isEmpty());
    QVERIFY(table->Entries[5].Name.isEmpty());
}

void TestStorage::nameTableMissing()
{
    Installation inst;
    auto table = std::make_unique<ExplanationNameTable>();
    // An entry set before the failed load must still be cleared.
    table->Entries[0] = {u"old.rtf"_s, u"old.rtf"_s};
    // A missing file makes loading fail, empties the table and shows one message with no icon.
    QVERIFY(!inst.storage.LoadExplanationNameTable(*table));
    QVERIFY(table->Entries[0].Name.isEmpty());
    QCOMPARE(inst.dialogs.texts(), QStringList{u"QelData2 のファイルが有りません。"_s});
    QCOMPARE(inst.dialogs.shown().first().icon, DialogIcon::None);
}

void TestStorage::learnerNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("usable");
    QTest::newRow("digits") << u"2024031512"_s << true;
    // Fifty kana are accepted, so length and non-ASCII letters alone do not refuse a number.
    QTest::newRow("50 kana") << QString(50, QChar(u'あ')) << true;
    QTest::newRow("blanks inside") << u"山田 太郎"_s << true;
    QTest::newRow("blanks around") << u" 12 "_s << true;
    QTest::newRow("dots inside") << u"1.2...3"_s << true;
    // Three dots are accepted while "." and ".." are refused, since those two name the current and
    // parent folder.
    QTest::newRow("three dots") << u"..."_s << true;
    QTest::newRow("empty") << QString() << false;
    // Path separators, control characters, DEL, a C1 control and a lone surrogate are all refused.
    QTest::newRow("slash") << u"3/4"_s << false;
    QTest::newRow("backslash") << u"3\\4"_s << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("tab") << u"12\t3"_s << false;
    QTest::newRow("line feed") << u"12\n"_s << false;
    QTest::newRow("nul") << u"12"_s + QChar(u'\0') << false;
    QTest::newRow("delete") << u"12\u007f"_s << false;
    QTest::newRow("c1 control") << u"12\u0085"_s << false;
    QTest::newRow("lone surrogate") << u"12"_s + QChar(0xD800) << false;
}

void TestStorage::learnerNumbers()
{
    QFETCH(QString, number);
    QFETCH(bool, usable);
    // isUsableLearnerNumber is checked first, then the same number is sent through
    // PrepareLearnerRoot.
    QCOMPARE(isUsableLearnerNumber(number), usable);

    // A refused number creates nothing on the hard disk.
    Installation inst;
    QVERIFY(inst.storage.ResolveUserDataRoot());
    inst.state.LearnerNumber = number;
    QCOMPARE(inst.storage.PrepareLearnerRoot(), usable);
    // An accepted number leaves exactly one entry under UserDataRoot, its learner folder; a
    // refused one leaves it empty.
    QCOMPARE(QDir(inst.state.UserDataRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             usable ? 1 : 0);
}

void TestStorage::folderCreation()
{
    Installation inst;
    QVERIFY(inst.storage.ResolveUserDataRoot());
    const QString root = inst.state.UserDataRoot;
    // A plain file whose name is later used as a subfolder name.
    writeBytes(root + u"/afile"_s, "x");

    // An empty name is refused.
    QVERIFY(!inst.storage.EnsureUserSubfolder(QString()));
    QVERIFY(inst.storage.EnsureUserSubfolder(u"kaitou"_s));
    QVERIFY(QFileInfo(root + u"/kaitou"_s).isDir());
    // EnsureUserSubfolder returns true only when it makes the folder: a second call for an
    // existing folder returns false, as does a name taken by a file.
    QVERIFY(!inst.storage.EnsureUserSubfolder(u"kaitou"_s));
    QVERIFY(!inst.storage.EnsureUserSubfolder(u"afile"_s));

    // EnsureFolder, by contrast, returns true for an empty path and for any existing entry, even a
    // file.
    QVERIFY(EnsureFolder(QString()));
    QVERIFY(EnsureFolder(root + u"/QELTemp"_s));
    QVERIFY(QFileInfo(root + u"/QELTemp"_s).isDir());
    QVERIFY(EnsureFolder(root + u"/afile"_s)); // something of that name exists
    // EnsureFolder makes one level only: with the parent missing it fails.
    QVERIFY(!EnsureFolder(root + u"/missing/QELTemp"_s));
}

void TestStorage::learnerFolderCheck_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("number");
    QTest::addColumn<LearnerFolderProblem>("problem");
    // The columns give the setting file, how the tree is arranged, the learner number, the
    // expected problem, and whether d<number> is a real folder afterwards.
    QTest::addColumn<bool>("folderAfter"); // d<number> is a real folder afterwards
    const QByteArray disk = "\"No\",\"No\"\r\n";
    const QByteArray floppy = "\"No\",\"Yes\"\r\n";
    using P = LearnerFolderProblem;
    // Made only once the media are found: a start that stops earlier leaves nothing.
    QTest::newRow("new learner: could be made") << disk << QString() << u"12"_s << P::None << false;
    QTest::newRow("learner folder there") << disk << u"folder"_s << u"12"_s << P::None << true;
    // A file or a link in the learner folder's place is reported as NotAFolder and left as it is.
    QTest::newRow("a file in its place") << disk << u"file"_s << u"12"_s << P::NotAFolder << false;
    QTest::newRow("a link in its place") << disk << u"link"_s << u"12"_s << P::NotAFolder << false;
    // A store path that is a plain file cannot hold folders, giving CannotMake.
    QTest::newRow("store cannot hold folders") << disk << u"root file"_s << u"12"_s << P::CannotMake << false;
    // With the documents folder unusable the store falls back to the program folder, and "d" plus
    // "ata" names its data folder, which is reported as Installation.
    QTest::newRow("installation's data folder") << disk << u"program store"_s << u"ata"_s << P::Installation
                                                << true;
    // "dATA" is reported as the installation's folder too, so the check ignores case; no such
    // folder exists afterwards.
    QTest::newRow("installation's folder, other case") << disk << u"program store"_s << u"ATA"_s
                                                       << P::Installation << false;
    // In the documents store "ata" gives an ordinary learner folder, no problem.
    QTest::newRow("ata in the documents store") << disk << QString() << u"ata"_s << P::None << false;
    // With the store on a floppy nothing on the hard disk is checked, so even a file in the
    // folder's place is no problem.
    QTest::newRow("store on a floppy: nothing here") << floppy << u"file"_s << u"12"_s << P::None << false;
    // With no setting file the check reports no problem; the folder is not made.
    QTest::newRow("no configuration: Main ends later") << QByteArray() << QString() << u"12"_s << P::None
                                                       << false;
}

void TestStorage::learnerFolderCheck()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, setup);
    QFETCH(QString, number);
    QFETCH(LearnerFolderProblem, problem);
    QFETCH(bool, folderAfter);

    Installation inst(config);
    const QString outside = inst.dir.filePath(u"outside"_s);
    QDir().mkpath(outside);
    // The documents path sits under a plain file, so resolution falls back to the program folder.
    if (setup == u"root file") {
        writeBytes(inst.dir.filePath(u"documents-file"_s), "x");
        inst.documents = inst.dir.filePath(u"documents-file/sub"_s);
    } else if (setup == u"program store") {
        // Same documents failure as root file, and the program folder gains a data folder for the
        // "ata" rows to hit.
        inst.documents = inst.dir.filePath(u"documents-file/sub"_s);
        writeBytes(inst.dir.filePath(u"documents-file"_s), "x");
        QDir().mkpath(inst.programFolder + u"/data"_s);
    }
    // In the root file row resolution is allowed to have any outcome, since the next line
    // overrides the root anyway.
    QVERIFY(inst.storage.ResolveUserDataRoot() || setup == u"root file");
    if (setup == u"root file")
        inst.state.UserDataRoot = inst.dir.filePath(u"documents-file"_s);
    // The folder the check is about: store root, then "/d", then the number, e.g. ".../d12".
    const QString folder = inst.state.UserDataRoot + u"/d"_s + number;
    if (setup == u"folder")
        QDir().mkpath(folder);
    else if (setup == u"file")
        writeBytes(folder, "x");
    else if (setup == u"link")
        QVERIFY(QFile::link(outside, folder));

    QCOMPARE(inst.storage.checkLearnerFolder(number), problem);
    const QFileInfo after(folder);
    // A link whose target is a folder still fails this, as isSymLink is checked too.
    QCOMPARE(after.isDir() && !after.isSymLink(), folderAfter);
    // Nothing was made through a link, nor inside the installation's folders.
    QVERIFY(QDir(outside).isEmpty());
    // No kaitou folder is made inside the program's data folder, even in the Installation rows.
    QVERIFY(!QFileInfo::exists(inst.programFolder + u"/data/kaitou"_s));
}

void TestStorage::volumeKinds_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<std::optional<VolumeKind>>("kind");
    // An sr device with iso9660 is optical, and so is a loop device with udf, which is how a
    // mounted disc image appears.
    QTest::newRow("optical drive") << QByteArray("/dev/sr0") << QByteArray("iso9660")
                                   << std::optional(VolumeKind::Optical);
    QTest::newRow("disc image") << QByteArray("/dev/loop3") << QByteArray("udf")
                                << std::optional(VolumeKind::Optical);
    // A partition of sdb and sdb itself are both removable, since sdb's removable flag is 1.
    QTest::newRow("stick partition") << QByteArray("/dev/sdb1") << QByteArray("vfat")
                                     << std::optional(VolumeKind::Removable);
    QTest::newRow("whole stick") << QByteArray("/dev/sdb") << QByteArray("vfat")
                                 << std::optional(VolumeKind::Removable);
    // sda2 is a partition of sda, whose flag is 0, so no kind is given.
    QTest::newRow("fixed disk") << QByteArray("/dev/sda2") << QByteArray("ext4")
                                << std::optional<VolumeKind>();
    // A device string that is not a path, and one that the block folder does not list, both give
    // no kind.
    QTest::newRow("no device") << QByteArray("tmpfs") << QByteArray("tmpfs")
                               << std::optional<VolumeKind>();
    QTest::newRow("unknown device") << QByteArray("/dev/nvme9n1") << QByteArray("ext4")
                                    << std::optional<VolumeKind>();
}

void TestStorage::volumeKinds()
{
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, fileSystem);
    QFETCH(std::optional<VolumeKind>, kind);

    // The kernel's block folder as it looks: links into the device tree,
    // a partition's flag on its disk.
    QTemporaryDir sys;
    const QString devices = sys.filePath(u"devices"_s);
    const QString block = sys.filePath(u"block"_s);
    QDir().mkpath(block);
    // Two disks are built: sda flagged 0 and sdb flagged 1.
    for (const auto &[disk, flag] : {std::pair{"sda", "0"}, std::pair{"sdb", "1"}}) {
        const QString diskFolder = devices + u'/' + QLatin1String(disk);
        writeBytes(diskFolder + u"/removable"_s, QByteArray(flag) + '\n');
        // The partition's name is the disk's name plus a digit chosen by the disk's third letter:
        // sda gets sda2 and sdb gets sdb1, matching the device rows.
        const QString part = diskFolder + u'/' + QLatin1String(disk) + (disk[2] == 'a' ? u"2"_s : u"1"_s);
        // The partition file marks the folder as a partition, so its removable flag is read from
        // the parent disk folder.
        writeBytes(part + u"/partition"_s, "1\n");
        // Both the disk and its partition appear in block as links into devices.
        QVERIFY(QFile::link(diskFolder, block + u'/' + QLatin1String(disk)));
        QVERIFY(QFile::link(part, block + u'/' + QFileInfo(part).fileName()));
    }
    // volumeKind is given the temporary block folder instead of the system's, so rows do not
    // depend on the machine's hardware.
    QCOMPARE(volumeKind(device, fileSystem, block), kind);
}

// QTEST_MAIN supplies main and runs every private slot; the two definitions after it are still
// members declared in the class above.
QTEST_MAIN(TestStorage)
void TestStorage::foldedNumberFindsItsFolder_data()
{
    QTest::addColumn<QStringList>("before"); // learner folders already there
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("root");       // the folder the work goes to
    // A full-width number typed by a new learner folds to ASCII digits, giving the folder d2407.
    QTest::newRow("new learner, full-width") << QStringList() << u"２４０７"_s << u"d2407"_s;
    QTest::newRow("own folder, typed full-width") << QStringList{u"d2407"_s} << u"２４０７"_s << u"d2407"_s;
    // A full-width folder left by an earlier run is reused when the plain number is typed.
    QTest::newRow("full-width folder of an earlier run")
        << QStringList{u"d２４０７"_s} << u"2407"_s << u"d２４０７"_s;
    // A folder name with a trailing blank is reused for the number without it.
    QTest::newRow("folder with a trailing blank") << QStringList{u"d2401 "_s} << u"2401"_s << u"d2401 "_s;
    // When both a plain and a full-width folder exist, the plain one is chosen.
    QTest::newRow("plain folder wins over a full-width one")
        << QStringList{u"d２４０７"_s, u"d2407"_s} << u"2407"_s << u"d2407"_s;
    // A full-width folder for a different number is not taken; a new d2407 is made.
    QTest::newRow("another learner's folder is not taken")
        << QStringList{u"d２４０８"_s} << u"2407"_s << u"d2407"_s;
}

void TestStorage::foldedNumberFindsItsFolder()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QString, root);

    Installation inst;
    QVERIFY(inst.storage.ResolveUserDataRoot());
    const QString userData = inst.state.UserDataRoot;
    for (const QString &folder : before)
        QVERIFY(QDir().mkpath(userData + u'/' + folder + u"/kaitou"_s));
    // The typed number is folded before it is stored and checked, as a real start would do.
    inst.state.LearnerNumber = foldLearnerNumber(typed);
    QCOMPARE(inst.storage.checkLearnerFolder(inst.state.LearnerNumber), LearnerFolderProblem::None);
    // PrepareLearnerRoot picks the learner's existing folder if one matches, otherwise it makes a
    // new one, and writes it to LearnerRoot.
    QVERIFY(inst.storage.PrepareLearnerRoot());
    QCOMPARE(inst.state.LearnerRoot, userData + u'/' + root);

    // No second store grows beside the first.
    QStringList expected = before;
    if (!expected.contains(root))
        expected << root;
    expected.sort();
    // Only folders are listed, and both lists are sorted so their order does not matter.
    QStringList after = QDir(userData).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    after.sort();
    QCOMPARE(after, expected);
}

#include "tst_storage.moc"
