#pragma once

#include "shell/storagestate.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tesmal {

// Shows how far the copy at quit has got.
class SaveProgress
{
public:
    virtual ~SaveProgress() = default;
    virtual void begin() = 0;
    virtual void step(int percent) = 0;
    virtual void end() = 0;
};

// What one copy of working files into a learner store did.
struct SaveReport
{
    int total = 0;
    // Working files whose copy in the store was read back equal.
    QStringList saved;
    // Counted, but the copy failed or did not read back equal.
    QStringList failed;
};

// What the start found of earlier runs' work.
struct RecoveryReport
{
    // Files brought into their owner's store, copies verified.
    int stored = 0;
    // Another learner's files kept aside for that learner's next start.
    int heldForOthers = 0;
    // This learner's files that stay in the working folders.
    int keptInPlace = 0;
    // Work of another learner (or of nobody recorded) that could be brought
    // neither to its owner's store nor aside: the working folders are not
    // this learner's to use, and the start must stop.
    bool blocked = false;
    // Whose work that is; empty when nobody is recorded.
    QString blockingOwner;
};

// The file operations of the copy of learner work, so that a test can make
// one fail or damage what it writes. This base is the real file system.
class WorkFiles
{
public:
    virtual ~WorkFiles() = default;
    // The whole of a plain file (no link) of at most `limit` bytes.
    virtual std::optional<QByteArray> read(const QString &path, qint64 limit) const;
    // Replaces `target` in one step; `synced` waits until it is on the disk.
    virtual bool replace(const QString &target, const QByteArray &bytes, bool synced) const;
    // Puts what was written to the file system that holds `folder` on the disk.
    virtual bool sync(const QString &folder) const;
};

const WorkFiles &systemWorkFiles();

// Copies `from` into the folder `toFolder` under its own name, replacing a
// file there, then reads the copy back. True only when it equals the source.
// The folder is not created.
bool copyVerified(const QString &from, const QString &toFolder, const WorkFiles &files = systemWorkFiles());

// A working page record is copied only when it is a plain, writable, not
// hidden file: the "archive only" of the record's writer. The permission
// bits decide, not the user's rights, so a record made read-only is passed
// over whoever runs the program.
bool isArchiveOnly(const QString &path);

// Peskar's working files under UserDataRoot (page records in "QELTemp",
// answers and counts in "kaitou"), their copy into the learner's store, and
// the record of whose they are, so that what a run could not save reaches
// its owner and nobody else.
class LearnerWork
{
public:
    explicit LearnerWork(const StorageState &state, const WorkFiles &files = systemWorkFiles());

    QString workFolder() const;
    QString answerFolder() const;

    // Copies the archive-only "*.dat" of the work folder to LearnerRoot/data
    // and every "*.dat" of the answer folder to LearnerRoot/kaitou, showing
    // the percentage after each file. Without files, `progress` is never shown.
    SaveReport SaveLearnerWork(SaveProgress *progress);

    // Removes the working files whose copy was verified. Of the work folder
    // only Peskar's own page records go; the guide's are its own business.
    void removeSaved(const SaveReport &report) const;

    // Work of Peskar still in the working folders.
    QStringList workLeft() const;
    // Some of that work cannot be copied by any later start or quit as
    // things stand: a file past the bound or unreadable, a page record made
    // read-only, or a store folder for it that is something else.
    bool leftWorkIsStuck() const;

    // The learner number the working folders belong to, if recorded.
    std::optional<QString> workingOwner() const;
    // Records LearnerNumber as the working folders' owner.
    bool claimWorkingFolders() const;

    // Before the counts are read: work left by an earlier run that ended
    // without saving goes to its owner's store; another learner's work that
    // cannot is set aside where only that learner's start looks, and this
    // learner's work set aside earlier comes back. Work whose owner is not
    // recorded is nobody's: it is set aside under ownerUnknownFolderName().
    // A damaged count file is never copied over the store's.
    RecoveryReport recoverEarlierWork() const;

    // The count file in the answer folder, when one was left there.
    QString workingCountFile() const;

    static QString ownerFileName();
    static QString holdingFolderName();
    static QString ownerUnknownFolderName();

private:
    struct Store
    {
        QString data;
        QString answers;
    };
    QStringList peskarFiles(const QString &folder, bool records) const;
    std::optional<Store> storeOf(const QString &learner) const;
    QString holdingFolder(const QString &learner) const;
    // Copies each file into the store, removing the verified ones; returns
    // the ones that stay.
    QStringList bringIntoStore(const QStringList &files, const Store &store, bool records, int &stored) const;

    const StorageState &state_;
    const WorkFiles &files_;
};

} // namespace tesmal
