#include "shell/storage.h"

#include "base/atomicfile.h"
#include "base/busy.h"
#include "base/cp932.h"
#include "base/dataline.h"
#include "base/dialogs.h"
#include "base/failurelog.h"
#include "shell/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Neither the documents folder nor the program folder takes a file.
constexpr char16_t kNothingWritableFirst[] = u" My Documents に書き込みができません。";
constexpr char16_t kNothingWritableAlso[] = u"また、";
constexpr char16_t kNothingWritableProgramFolder[] = u" にも書き込めません。";
constexpr char16_t kNothingWritableLast[] = u"メーカーに連絡してください。";

// "CDFD.dat" is missing: the installation is broken.
constexpr char16_t kConfigMissingFirst[] = u"どれかアンインストールされた際、データが削除されたようです。";
constexpr char16_t kConfigMissingPeskar[] =
    u"この「Peskar」を一度アンインストールしてから、その後、再度インストールして見てください。";
constexpr char16_t kConfigMissingNolva[] =
    u"この「使用法」を一度アンインストールしてから、その後、再度インストールして見てください。";

constexpr char16_t kNameTableMissing[] = u"QelData2 のファイルが有りません。";
const QString kNameTablePath = u"data/QelData2.dat"_s;

// Asked between the searches of the start-up.
constexpr char16_t kWrongDisc[] = u"正しい\u3000CD-ROM が入っていますか・？";

const QString kLineBreak = u"\r\n"_s;
const QString kDataDiskLabel = u"QEL"_s;
const QString kFolderContentLabel = u"TOKAMIR"_s;

constexpr int kMaxSearches = 3;
// 3001 records of two file names come to some 200 KB; a larger table is
// damaged and reads as unreadable.
constexpr qint64 kNameTableByteLimit = 4 * 1024 * 1024;

// The names our learner files start with, whose interrupted saves we clear.
constexpr const char16_t *kOwnFilePrefixes[] = {u"Yk252_", u"YKNo_252", u"DK252_", u"YK00_", u"setumei"};
// The installation's own folders in ProgramFolder; no learner folder may be one.
constexpr const char16_t *kInstallationFolders[] = {kDataFolderName, u"Qelfile", u"CDROM"};

bool nothingExists(const QString &path)
{
    QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

bool learnerStoreOnHardDisk(const QString &mode)
{
    return mode == u"YN" || mode == u"NN";
}

bool contentInFolder(const QString &mode)
{
    return mode == u"NY" || mode == u"NN";
}

// The busy pointer during a drive scan, where there is a screen to show it on.
class ScanBusy
{
public:
    ScanBusy()
    {
        if (qGuiApp)
            busy_.emplace();
    }

private:
    std::optional<BusyPointer> busy_;
};

// The lines of a file's bytes, without their line ends.
QList<QByteArrayView> recordsOf(QByteArrayView bytes)
{
    QList<QByteArrayView> records;
    while (!bytes.isEmpty()) {
        qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        while (line.endsWith('\r'))
            line.chop(1);
        records << line;
    }
    return records;
}

bool isOwnTemporaryName(const QString &name)
{
    // name = target + "." + six letters or digits, target = one of ours + ".dat"
    if (name.size() < 8)
        return false;
    const QString target = name.left(name.size() - 7);
    if (!isTemporaryNameFor(name, target) || !target.endsWith(u".dat", Qt::CaseInsensitive))
        return false;
    for (const char16_t *prefix : kOwnFilePrefixes) {
        if (target.startsWith(QString::fromUtf16(prefix)))
            return true;
    }
    return false;
}

} // namespace

QString StripTrailingBackslash(const QString &path)
{
    return path.endsWith(u'/') ? path.left(path.size() - 1) : path;
}

QString joinPath(const QString &root, const QString &entry)
{
    return StripTrailingBackslash(root) + u'/' + entry;
}

bool CanWriteFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QFile probe(joinPath(folder, u"QelTest.dat"_s));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    probe.close();
    return probe.remove();
}

bool IsContentLabel(const QString &label)
{
    return label == u"TOKAMIR" || label == u"VELSHA";
}

bool EnsureFolder(const QString &path)
{
    if (path.isEmpty() || !nothingExists(path))
        return true;
    return QDir().mkdir(path);
}

QString foldLearnerNumber(QStringView typed)
{
    return typed.toString().normalized(QString::NormalizationForm_KC).trimmed();
}

QString learnerFolderPath(const QString &userDataRoot, const QString &number)
{
    const QString own = u"d"_s + number;
    const QString path = joinPath(userDataRoot, own);
    if (userDataRoot.isEmpty() || QFileInfo(path).isDir())
        return path;
    // Sorted, so the same folder is taken at every start.
    const QFileInfoList folders = QDir(userDataRoot).entryInfoList(
        {u"d*"_s}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo &folder : folders) {
        const QString name = folder.fileName();
        if (name.startsWith(u'd') && foldLearnerNumber(QStringView(name).mid(1)) == number)
            return folder.filePath();
    }
    return path;
}

bool isUsableLearnerNumber(QStringView number)
{
    if (number.isEmpty() || number == u"." || number == u"..")
        return false;
    if (!number.isValidUtf16())
        return false;
    for (QChar c : number) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void removeStaleTemporaryFiles(const QString &folder, const QDateTime &before)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && isOwnTemporaryName(entry.fileName())
            && entry.lastModified() < before)
            QFile::remove(entry.filePath());
    }
}

bool deleteFilesMatching(const QString &folder, const QString &pattern)
{
    if (folder.isEmpty())
        return true;
    QDir dir(folder);
    if (!dir.exists())
        return true;
    const QStringList names = dir.entryList({pattern}, QDir::Files);
    bool allGone = true;
    for (const QString &name : names) {
        if (!dir.remove(name))
            allGone = false;
    }
    return allGone;
}

Storage::Storage(StorageState &state, StorageServices services)
    : state_(state), services_(std::move(services))
{
}

QString Storage::programFile(const QString &relativePath) const
{
    return joinPath(state_.ProgramFolder, relativePath);
}

bool Storage::ResolveUserDataRoot()
{
    const QString documents = services_.documentsFolder ? services_.documentsFolder() : QString();
    // A fresh account often has no documents folder yet: it is made where
    // the desktop's user folders put it, and only one that exists and takes
    // no file sends the learner's data to the program folder.
    if (QDir::isAbsolutePath(documents) && nothingExists(documents))
        QDir().mkpath(documents);
    if (!documents.isEmpty() && CanWriteFolder(documents)) {
        const QString root = joinPath(documents, u"QelSoft2"_s);
        // A failure shows later, when the first file is written there.
        EnsureFolder(root);
        state_.UserDataRoot = root;
        return true;
    }
    if (CanWriteFolder(state_.ProgramFolder)) {
        state_.UserDataRoot = state_.ProgramFolder;
        return true;
    }
    state_.UserDataRoot.clear();
    services_.dialogs->logFailure(documents.isEmpty() ? state_.ProgramFolder : documents,
                                  u"takes no file, nor does the program folder "_s + state_.ProgramFolder);
    services_.dialogs->message(QString::fromUtf16(kNothingWritableFirst) + kLineBreak
                               + QString::fromUtf16(kNothingWritableAlso) + state_.ProgramFolder
                               + QString::fromUtf16(kNothingWritableProgramFolder) + kLineBreak
                               + QString::fromUtf16(kNothingWritableLast));
    return false;
}

QString systemMediaConfigFor(const QString &programFolder, const QString &packagedFolder, const QString &configPath)
{
    const auto real = [](const QString &folder) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    };
    if (programFolder.isEmpty() || real(programFolder) != real(packagedFolder))
        return {};
    return configPath;
}

QString Storage::mediaConfigPath() const
{
    // Whatever stands at the system's path decides, even a link or a broken
    // file: an administrator's setting is never silently passed over.
    if (!systemMediaConfig_.isEmpty() && !nothingExists(systemMediaConfig_))
        return systemMediaConfig_;
    return programFile(u"data/CDFD.dat"_s);
}

std::optional<QString> Storage::readMediaModeQuietly() const
{
    const QString path = mediaConfigPath();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // An unreadable file (or something else in its place) counts as an empty mode.
    const std::optional<QByteArray> bytes = readRegularFile(path, kDataFileByteLimit);
    if (!bytes)
        return QString();
    const QList<QByteArrayView> records = recordsOf(*bytes);
    // Fewer than two fields compare like any other pair: the disc is searched.
    const DataLine fields = splitDataLine(records.isEmpty() ? QString() : fromCp932(records.first()));
    const QString content = fields.value(0);
    const QString learner = fields.value(1);
    if (content == u"Yes" && learner == u"Yes")
        return u"YY"_s;
    if (content == u"No" && learner == u"Yes")
        return u"NY"_s;
    if (content == u"No" && learner == u"No")
        return u"NN"_s;
    if (content == u"Yes" && learner == u"No")
        return u"YN"_s;
    return QString();
}

MediaModeReading Storage::ReadMediaMode()
{
    const std::optional<QString> mode = readMediaModeQuietly();
    if (!mode) {
        services_.dialogs->logFailure(mediaConfigPath(), u"media configuration "_s + describeFileProblem(mediaConfigPath()));
        const char16_t *second =
            services_.program == Program::Peskar ? kConfigMissingPeskar : kConfigMissingNolva;
        services_.dialogs->message(QString::fromUtf16(kConfigMissingFirst) + kLineBreak
                                   + QString::fromUtf16(second));
        return {StepResult::EndProgram, {}};
    }
    state_.MediaMode = *mode;
    return {StepResult::Done, *mode};
}

void Storage::useContentFolder()
{
    state_.ContentRoot = joinPath(state_.ProgramFolder, u"CDROM"_s);
    state_.ContentLabel = kFolderContentLabel;
}

void Storage::useLearnerFolder()
{
    state_.LearnerRoot = learnerFolderPath(state_.UserDataRoot, state_.LearnerNumber);
}

// Content discs come as optical discs, disc images or sticks. Of two
// volumes with the course's label (a disc and a half-made copy of it), the
// one that holds the whole course is taken; when none does, the first.
void Storage::scanForContent()
{
    const QList<Volume> volumes = services_.volumes->list();
    std::optional<Volume> partial;
    for (const Volume &volume : volumes) {
        state_.ContentRoot = StripTrailingBackslash(volume.RootPath);
        if (!volume.Label)
            continue;
        state_.ContentLabel = volume.Label->toUpper();
        if (!IsContentLabel(state_.ContentLabel))
            continue;
        if (!courseGaps_ || courseGaps_(state_).isEmpty())
            return;
        if (!partial)
            partial = volume;
    }
    if (partial) {
        state_.ContentRoot = StripTrailingBackslash(partial->RootPath);
        state_.ContentLabel = partial->Label->toUpper();
    }
}

void Storage::scanForDataDisk()
{
    const QList<Volume> volumes = services_.volumes->list();
    for (const Volume &volume : volumes) {
        if (volume.Kind != VolumeKind::Removable)
            continue;
        state_.LearnerRoot = StripTrailingBackslash(volume.RootPath);
        if (!volume.Label)
            continue;
        const QString label = volume.Label->toUpper();
        state_.DataDiskLabel = label;
        if (label == kDataDiskLabel)
            return;
    }
}

StepResult Storage::FindContentRoot()
{
    const MediaModeReading reading = ReadMediaMode();
    if (reading.result != StepResult::Done)
        return reading.result;
    if (contentInFolder(reading.mode)) {
        useContentFolder();
        return StepResult::Done;
    }
    scanForContent();
    return StepResult::Done;
}

StepResult Storage::FindDataDisk()
{
    const MediaModeReading reading = ReadMediaMode();
    if (reading.result != StepResult::Done)
        return reading.result;
    if (learnerStoreOnHardDisk(reading.mode)) {
        useLearnerFolder();
        state_.DataDiskLabel = kDataDiskLabel;
        return StepResult::Done;
    }
    const ScanBusy busy;
    scanForDataDisk();
    return StepResult::Done;
}

bool Storage::PrepareLearnerRoot()
{
    useLearnerFolder();
    bool complete = false;
    // A number that cannot name one folder must not create folders elsewhere,
    // nor may a link in the folder's place lead them out of the store.
    const QFileInfo root(state_.LearnerRoot);
    if (isUsableLearnerNumber(state_.LearnerNumber) && !root.isSymLink() && (root.isDir() || !root.exists())) {
        // Each folder is tried even when the one before failed.
        complete = EnsureFolder(state_.LearnerRoot);
        for (const char16_t *sub : {kDataFolderName, kAnswerFolderName, kVersionFolderName}) {
            const QString folder = joinPath(state_.LearnerRoot, QString::fromUtf16(sub));
            EnsureFolder(folder);
            complete = QFileInfo(folder).isDir() && complete;
        }
    }
    state_.DataDiskLabel = kDataDiskLabel;
    return complete;
}

bool Storage::prepareDataDisk()
{
    if (learnerStoreOnHardDisk(state_.MediaMode))
        return true;
    const QString &root = state_.LearnerRoot;
    if (root.isEmpty() || state_.DataDiskLabel != kDataDiskLabel)
        return false;
    // A stick the teacher labelled for the learners' work is meant to take
    // it: the folders it lacks are made, not asked for.
    bool ready = true;
    for (const char16_t *sub : {kDataFolderName, kAnswerFolderName}) {
        const QString folder = joinPath(root, QString::fromUtf16(sub));
        EnsureFolder(folder);
        const QFileInfo info(folder);
        ready = info.isDir() && !info.isSymLink() && ready;
    }
    return ready && CanWriteFolder(joinPath(root, QString::fromUtf16(kAnswerFolderName)));
}

StepResult Storage::RescanMedia()
{
    state_.ContentRoot.clear();
    state_.ContentLabel.clear();
    state_.LearnerRoot.clear();
    state_.DataDiskLabel.clear();
    MediaModeReading reading = ReadMediaMode();
    if (reading.result != StepResult::Done)
        return reading.result;
    if (contentInFolder(reading.mode)) {
        useContentFolder();
    } else {
        const ScanBusy busy;
        scanForContent();
    }
    return FindDataDisk();
}

bool Storage::LoadExplanationNameTable(ExplanationNameTable &table)
{
    if (!QFileInfo(programFile(kNameTablePath)).isFile()) {
        for (ExplanationNameEntry &entry : table.Entries)
            entry = {};
        services_.dialogs->logFailure(programFile(kNameTablePath), describeFileProblem(programFile(kNameTablePath)));
        services_.dialogs->message(QString::fromUtf16(kNameTableMissing));
        return false;
    }
    if (readExplanationNameTable(state_.ProgramFolder, table))
        return true;
    services_.dialogs->logFailure(programFile(kNameTablePath), u"could not be read: "_s
                                      + describeFileProblem(programFile(kNameTablePath), kNameTableByteLimit));
    return false;
}

bool readExplanationNameTable(const QString &programFolder, ExplanationNameTable &table)
{
    for (ExplanationNameEntry &entry : table.Entries)
        entry = {};
    const QString path = joinPath(programFolder, kNameTablePath);
    if (!QFileInfo(path).isFile())
        return false;
    const std::optional<QByteArray> bytes = readRegularFile(path, kNameTableByteLimit);
    if (!bytes)
        return false;
    int index = 0;
    for (QByteArrayView record : recordsOf(*bytes)) {
        if (index == ExplanationNameTable::kCapacity)
            break;
        if (record.trimmed().isEmpty())
            continue;
        const DataLine fields = splitDataLine(fromCp932(record));
        table.Entries[index].Name = fields.value(0);
        table.Entries[index].File = fields.value(1);
        ++index;
    }
    return true;
}

LearnerFolderProblem Storage::checkLearnerFolder(const QString &number)
{
    const std::optional<QString> mode = readMediaModeQuietly();
    if (!mode || !learnerStoreOnHardDisk(*mode) || state_.UserDataRoot.isEmpty())
        return LearnerFolderProblem::None;
    const QString name = u"d"_s + number;
    if (!isUsableLearnerNumber(number))
        return LearnerFolderProblem::CannotMake;
    if (StripTrailingBackslash(state_.UserDataRoot) == StripTrailingBackslash(state_.ProgramFolder)) {
        for (const char16_t *own : kInstallationFolders) {
            if (name.compare(QString::fromUtf16(own), Qt::CaseInsensitive) == 0)
                return LearnerFolderProblem::Installation;
        }
    }
    const QString folder = learnerFolderPath(state_.UserDataRoot, number);
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return LearnerFolderProblem::NotAFolder;
    if (info.exists())
        return LearnerFolderProblem::None;
    // Only tried here: the folder is made once the media have been found,
    // so a start that stops at the disc leaves nothing behind.
    if (!QDir().mkdir(folder))
        return LearnerFolderProblem::CannotMake;
    QDir().rmdir(folder);
    return LearnerFolderProblem::None;
}

void Storage::noteWorkingFile(const QString &path)
{
    if (!workingFiles_.contains(path))
        workingFiles_ << path;
}

bool Storage::EnsureUserSubfolder(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString path = joinPath(state_.UserDataRoot, name);
    if (!nothingExists(path))
        return false;
    // The attempt is what counts; a folder that did not come shows when it is used.
    QDir().mkdir(path);
    return true;
}

SearchOutcome Storage::SettleContent()
{
    const MediaModeReading reading = ReadMediaMode();
    if (reading.result == StepResult::EndProgram)
        return SearchOutcome::MediaConfigMissing;
    // An unreadable configuration counts as an empty mode: the disc is searched.
    if (contentInFolder(reading.mode)) {
        useContentFolder();
        return SearchOutcome::Found;
    }
    for (int search = 1;; ++search) {
        // A failed search leaves the label unaccepted and is asked about like any other.
        if (FindContentRoot() == StepResult::EndProgram)
            return SearchOutcome::MediaConfigMissing;
        if (IsContentLabel(state_.ContentLabel))
            return SearchOutcome::Found;
        services_.dialogs->logFailure(u"course disc"_s, u"no mounted volume is labelled TOKAMIR or VELSHA"_s);
        const bool retry = services_.dialogs->askRetry(QString::fromUtf16(kWrongDisc));
        if (!retry || search == kMaxSearches)
            return SearchOutcome::GaveUp;
    }
}

SearchOutcome Storage::SettleLearnerStore()
{
    const MediaModeReading reading = ReadMediaMode();
    if (reading.result == StepResult::EndProgram)
        return SearchOutcome::MediaConfigMissing;
    if (learnerStoreOnHardDisk(reading.mode)) {
        PrepareLearnerRoot();
        return SearchOutcome::Found;
    }
    for (int search = 1;; ++search) {
        if (FindDataDisk() == StepResult::EndProgram)
            return SearchOutcome::MediaConfigMissing;
        if (state_.DataDiskLabel == kDataDiskLabel) {
            // Work left by an earlier run goes onto it before anything is
            // counted; a stick that takes nothing is told of at the quit.
            prepareDataDisk();
            return SearchOutcome::Found;
        }
        services_.dialogs->logFailure(u"data stick"_s, u"no removable volume is labelled QEL"_s);
        const bool retry = services_.dialogs->askRetry(QString::fromUtf16(kWrongFloppyText));
        if (!retry || search == kMaxSearches)
            return SearchOutcome::GaveUp;
    }
}

} // namespace tesmal
