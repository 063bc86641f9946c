#include "problems/learnerwork.h"

#include "base/atomicfile.h"
#include "base/dataline.h"
#include "problems/problempage.h"
#include "shell/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Every working file of a learner is a few kilobytes; this leaves room for a
// thousand attempts' worth in one file and still bounds what a damaged one costs.
constexpr qint64 kMaxWorkingFileBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxOwnerFileBytes = 4096;

const QString kDatPattern = u"*.dat"_s;
const QString kRecordPrefix = u"DK252_"_s;
const QString kAnswerPrefix = u"Yk252_"_s;
const QString kCountFile = u"YKNo_252.dat"_s;

bool isPlainFile(const QFileInfo &info)
{
    return info.isFile() && !info.isSymLink() && !info.fileName().startsWith(u'.');
}

bool isPlainFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

std::optional<QByteArray> readBounded(const QString &path, qint64 limit)
{
    // Neither a link nor a pipe: opened without following or waiting.
    return readRegularFile(path, limit);
}

// The plain "*.dat" files of a folder, in the order the folder lists them.
QStringList datFiles(const QString &folder)
{
    if (folder.isEmpty() || !isPlainFolder(folder))
        return {};
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList({kDatPattern}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted)) {
        if (isPlainFile(info))
            files << info.filePath();
    }
    return files;
}

bool isLearnerStoreOnHardDisk(const QString &mode)
{
    return mode == u"YN" || mode == u"NN";
}

// Moves a file into `folder` (made when missing), replacing a file of its name.
bool moveInto(const QString &file, const QString &folder)
{
    if (!QDir().mkpath(folder) || !isPlainFolder(folder))
        return false;
    const QString name = QFileInfo(file).fileName();
    QString target = joinPath(folder, name);
    if (QFileInfo(target).isDir())
        return false;
    if (name.startsWith(kAnswerPrefix)) {
        // An answer set aside earlier under the same name is kept as well.
        for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
            target = joinPath(folder, name + u'~' + QString::number(n));
    } else {
        QFile::remove(target);
    }
    return QFile::rename(file, target);
}

// Written beside the target and renamed over it, as every learner file is,
// but without waiting for the disk: a save of many files syncs once at the end.
// The copy takes the mode of an ordinary save there, so that a teacher can
// gather the stores where the umask lets others read them.
bool replaceUnsynced(const QString &target, const QByteArray &bytes)
{
    return writeFileAtomically(target, bytes, nullptr, nullptr, DiskSync::Later);
}

// Flushes the file system that holds `folder` to the disk.
bool syncFileSystemOf(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

enum class Sync { EachFile, Later };

bool copyAndReadBack(const WorkFiles &files, const QString &from, const QString &toFolder, Sync sync)
{
    if (toFolder.isEmpty() || !isPlainFolder(toFolder))
        return false;
    const std::optional<QByteArray> bytes = files.read(from, kMaxWorkingFileBytes);
    if (!bytes)
        return false;
    const QString target = joinPath(toFolder, QFileInfo(from).fileName());
    if (!files.replace(target, *bytes, sync == Sync::EachFile))
        return false;
    const std::optional<QByteArray> back = files.read(target, kMaxWorkingFileBytes);
    return back && *back == *bytes;
}

} // namespace

std::optional<QByteArray> WorkFiles::read(const QString &path, qint64 limit) const
{
    return readBounded(path, limit);
}

bool WorkFiles::replace(const QString &target, const QByteArray &bytes, bool synced) const
{
    return synced ? writeFileAtomically(target, bytes) : replaceUnsynced(target, bytes);
}

bool WorkFiles::sync(const QString &folder) const
{
    return syncFileSystemOf(folder);
}

const WorkFiles &systemWorkFiles()
{
    static const WorkFiles files;
    return files;
}

bool copyVerified(const QString &from, const QString &toFolder, const WorkFiles &files)
{
    return copyAndReadBack(files, from, toFolder, Sync::EachFile);
}

bool isArchiveOnly(const QString &path)
{
    const QFileInfo info(path);
    return isPlainFile(info) && info.permissions().testFlag(QFileDevice::WriteOwner);
}

LearnerWork::LearnerWork(const StorageState &state, const WorkFiles &files) : state_(state), files_(files)
{
}

QString LearnerWork::ownerFileName()
{
    return u"QelLearner.txt"_s;
}

QString LearnerWork::holdingFolderName()
{
    return u"QELKeep"_s;
}

QString LearnerWork::ownerUnknownFolderName()
{
    // No learner's folder: theirs all begin with "d".
    return u"owner-unknown"_s;
}

QString LearnerWork::workFolder() const
{
    return state_.UserDataRoot.isEmpty() ? QString() : joinPath(state_.UserDataRoot, QString::fromUtf16(kWorkFolderName));
}

QString LearnerWork::answerFolder() const
{
    return state_.UserDataRoot.isEmpty() ? QString()
                                         : joinPath(state_.UserDataRoot, QString::fromUtf16(kAnswerFolderName));
}

QString LearnerWork::workingCountFile() const
{
    const QString path = joinPath(answerFolder(), kCountFile);
    return !answerFolder().isEmpty() && isPlainFile(QFileInfo(path)) ? path : QString();
}

SaveReport LearnerWork::SaveLearnerWork(SaveProgress *progress)
{
    SaveReport report;
    const QStringList records = datFiles(workFolder());
    const QStringList answers = datFiles(answerFolder());
    int archived = 0;
    for (const QString &file : records)
        archived += isArchiveOnly(file) ? 1 : 0;
    report.total = archived + static_cast<int>(answers.size());
    if (report.total == 0)
        return report;

    if (progress)
        progress->begin();
    const QString dataTarget =
        state_.LearnerRoot.isEmpty() ? QString() : joinPath(state_.LearnerRoot, QString::fromUtf16(kDataFolderName));
    const QString answerTarget =
        state_.LearnerRoot.isEmpty() ? QString() : joinPath(state_.LearnerRoot, QString::fromUtf16(kAnswerFolderName));
    int done = 0;
    for (const QString &file : records) {
        if (isArchiveOnly(file)) {
            (copyAndReadBack(files_, file, dataTarget, Sync::Later) ? report.saved : report.failed) << file;
            ++done;
        }
        if (progress)
            progress->step(done * 100 / report.total);
    }
    for (const QString &file : answers) {
        (copyAndReadBack(files_, file, answerTarget, Sync::Later) ? report.saved : report.failed) << file;
        if (progress)
            progress->step((done + 1) * 100 / report.total);
        ++done;
    }
    // A copy counts as saved only once it is on the disk: one sync of each
    // target instead of one per file.
    const QString work = workFolder();
    const auto isRecord = [&work](const QString &file) { return QFileInfo(file).path() == work; };
    const bool anyRecord = std::any_of(report.saved.cbegin(), report.saved.cend(), isRecord);
    const bool anyAnswer = !std::all_of(report.saved.cbegin(), report.saved.cend(), isRecord);
    const bool recordsOnDisk = !anyRecord || files_.sync(dataTarget);
    const bool answersOnDisk = !anyAnswer || files_.sync(answerTarget);
    if (!recordsOnDisk || !answersOnDisk) {
        QStringList saved;
        for (const QString &file : std::as_const(report.saved))
            ((isRecord(file) ? recordsOnDisk : answersOnDisk) ? saved : report.failed) << file;
        report.saved = saved;
    }
    if (progress)
        progress->end();
    return report;
}

void LearnerWork::removeSaved(const SaveReport &report) const
{
    const QString work = workFolder();
    for (const QString &file : report.saved) {
        const QFileInfo info(file);
        if (info.path() == work && !info.fileName().startsWith(kRecordPrefix))
            continue;
        QFile::remove(file);
    }
}

QStringList LearnerWork::peskarFiles(const QString &folder, bool records) const
{
    QStringList files;
    for (const QString &file : datFiles(folder)) {
        const QString name = QFileInfo(file).fileName();
        const bool ours = records ? name.startsWith(kRecordPrefix)
                                  : (name.startsWith(kAnswerPrefix) || name == kCountFile);
        if (ours)
            files << file;
    }
    return files;
}

QStringList LearnerWork::workLeft() const
{
    return peskarFiles(workFolder(), true) + datFiles(answerFolder());
}

bool LearnerWork::leftWorkIsStuck() const
{
    const QString work = workFolder();
    for (const QString &file : workLeft()) {
        const bool record = QFileInfo(file).path() == work;
        if (record && !isArchiveOnly(file))
            return true;
        if (!files_.read(file, kMaxWorkingFileBytes))
            return true;
        if (state_.LearnerRoot.isEmpty())
            continue;
        const QFileInfo target(
            joinPath(state_.LearnerRoot, QString::fromUtf16(record ? kDataFolderName : kAnswerFolderName)));
        // A missing folder is made by the next start; a file in its place is not.
        if ((target.exists() || target.isSymLink()) && (!target.isDir() || target.isSymLink()))
            return true;
    }
    return false;
}

std::optional<QString> LearnerWork::workingOwner() const
{
    if (state_.UserDataRoot.isEmpty())
        return std::nullopt;
    const auto bytes = readBounded(joinPath(state_.UserDataRoot, ownerFileName()), kMaxOwnerFileBytes);
    if (!bytes)
        return std::nullopt;
    QString owner = QString::fromUtf8(*bytes);
    while (owner.endsWith(u'\n') || owner.endsWith(u'\r'))
        owner.chop(1);
    // An earlier run may have kept the number as the input method gave it.
    owner = foldLearnerNumber(owner);
    if (!isUsableLearnerNumber(owner))
        return std::nullopt;
    return owner;
}

bool LearnerWork::claimWorkingFolders() const
{
    if (state_.UserDataRoot.isEmpty() || state_.LearnerNumber.isEmpty())
        return false;
    return writeFileAtomically(joinPath(state_.UserDataRoot, ownerFileName()), state_.LearnerNumber.toUtf8() + '\n');
}

std::optional<LearnerWork::Store> LearnerWork::storeOf(const QString &learner) const
{
    QString root;
    if (learner == state_.LearnerNumber)
        root = state_.LearnerRoot;
    else if (isLearnerStoreOnHardDisk(state_.MediaMode) && isUsableLearnerNumber(learner)
             && !state_.UserDataRoot.isEmpty())
        root = learnerFolderPath(state_.UserDataRoot, learner);
    // Another learner's floppy is not in the drive: there is no store to reach.
    if (root.isEmpty() || !isPlainFolder(root))
        return std::nullopt;
    Store store{joinPath(root, QString::fromUtf16(kDataFolderName)), joinPath(root, QString::fromUtf16(kAnswerFolderName))};
    if (!isPlainFolder(store.data) || !isPlainFolder(store.answers))
        return std::nullopt;
    return store;
}

QString LearnerWork::holdingFolder(const QString &learner) const
{
    if (state_.UserDataRoot.isEmpty() || !isUsableLearnerNumber(learner))
        return {};
    return joinPath(joinPath(state_.UserDataRoot, holdingFolderName()), u"d"_s + learner);
}

QStringList LearnerWork::bringIntoStore(const QStringList &files, const Store &store, bool records, int &stored) const
{
    QStringList left;
    for (const QString &file : files) {
        // A record made read-only is not copied, as at quit.
        if (records && !isArchiveOnly(file)) {
            left << file;
            continue;
        }
        // A count file that does not read says nothing; the store's stays.
        if (!records && QFileInfo(file).fileName() == kCountFile) {
            const auto bytes = files_.read(file, kDataFileByteLimit);
            if (!bytes || !parseAttemptCountFile(*bytes)) {
                left << file;
                continue;
            }
        }
        if (copyVerified(file, records ? store.data : store.answers, files_) && QFile::remove(file))
            ++stored;
        else
            left << file;
    }
    return left;
}

RecoveryReport LearnerWork::recoverEarlierWork() const
{
    RecoveryReport report;
    const QString learner = state_.LearnerNumber;
    if (state_.UserDataRoot.isEmpty() || learner.isEmpty())
        return report;
    const QString workName = QString::fromUtf16(kWorkFolderName);
    const QString answerName = QString::fromUtf16(kAnswerFolderName);
    const QStringList records = peskarFiles(workFolder(), true);
    const QStringList answers = peskarFiles(answerFolder(), false);
    const std::optional<QString> owner = workingOwner();
    const std::optional<Store> ownStore = storeOf(learner);

    if (owner != learner && !(records.isEmpty() && answers.isEmpty())) {
        // Another learner's run ended without saving: to that learner's store,
        // or aside where only that learner's start looks. Work nobody is
        // recorded for is nobody's to take, and waits aside for the teacher.
        const std::optional<Store> store = owner ? storeOf(*owner) : std::nullopt;
        const QStringList leftRecords = store ? bringIntoStore(records, *store, true, report.stored) : records;
        const QStringList leftAnswers = store ? bringIntoStore(answers, *store, false, report.stored) : answers;
        const QString hold = owner ? holdingFolder(*owner)
            : state_.UserDataRoot.isEmpty()
            ? QString()
            : joinPath(joinPath(state_.UserDataRoot, holdingFolderName()), ownerUnknownFolderName());
        for (const QString &file : leftRecords)
            report.heldForOthers += !hold.isEmpty() && moveInto(file, joinPath(hold, workName)) ? 1 : 0;
        for (const QString &file : leftAnswers)
            report.heldForOthers += !hold.isEmpty() && moveInto(file, joinPath(hold, answerName)) ? 1 : 0;
        if (report.heldForOthers < leftRecords.size() + leftAnswers.size()) {
            report.blocked = true;
            report.blockingOwner = owner.value_or(QString());
            return report;
        }
    }

    // This learner's work set aside by another learner's start: older than
    // anything in the working folders, so it goes first.
    const QString hold = holdingFolder(learner);
    QStringList heldLeft[2];
    if (!hold.isEmpty() && isPlainFolder(hold)) {
        const QStringList heldRecords = peskarFiles(joinPath(hold, workName), true);
        const QStringList heldAnswers = peskarFiles(joinPath(hold, answerName), false);
        heldLeft[0] = ownStore ? bringIntoStore(heldRecords, *ownStore, true, report.stored) : heldRecords;
        heldLeft[1] = ownStore ? bringIntoStore(heldAnswers, *ownStore, false, report.stored) : heldAnswers;
    }

    // This learner's own unsaved work.
    if (owner == learner) {
        const QStringList leftRecords = ownStore ? bringIntoStore(records, *ownStore, true, report.stored) : records;
        const QStringList leftAnswers = ownStore ? bringIntoStore(answers, *ownStore, false, report.stored) : answers;
        report.keptInPlace += static_cast<int>(leftRecords.size() + leftAnswers.size());
    }

    // What could not reach the store works from the working folders again;
    // a newer file of the same name there wins, and the older one stays aside.
    const QString targets[2] = {workFolder(), answerFolder()};
    for (int i = 0; i < 2; ++i) {
        for (const QString &file : heldLeft[i]) {
            const QString target = joinPath(targets[i], QFileInfo(file).fileName());
            if (!QFileInfo::exists(target) && moveInto(file, targets[i]))
                ++report.keptInPlace;
        }
    }
    if (!hold.isEmpty()) {
        QDir().rmdir(joinPath(hold, workName));
        QDir().rmdir(joinPath(hold, answerName));
        QDir().rmdir(hold);
    }
    return report;
}

} // namespace tesmal
