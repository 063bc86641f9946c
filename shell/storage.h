#pragma once

#include "shell/program.h"
#include "shell/storagestate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tesmal {

class Dialogs;
class Volumes;

// Asked when no data floppy is found, at start-up and at quit.
inline constexpr char16_t kWrongFloppyText[] = u"正しい\u3000フロッピ-デイスク が入っていますか・？";

// Paths are joined with "/". A root that is itself "/" (a mount point at the
// top) loses its separator first, so a join never doubles it.
QString StripTrailingBackslash(const QString &path);
QString joinPath(const QString &root, const QString &entry);

// True when a test file could be created, closed and deleted in `folder`.
bool CanWriteFolder(const QString &folder);

// The labels of the content disc, compared exactly (callers upper-case).
bool IsContentLabel(const QString &label);

// Creates the folder (one level) when the path is not empty and nothing of
// that name exists. False only when the attempt to create it failed.
bool EnsureFolder(const QString &path);

// The one form of a learner number: Unicode NFKC (the input method's
// full-width digits and letters become the ordinary ones), blanks trimmed at
// both ends. Every use of the number takes this form.
QString foldLearnerNumber(QStringView typed);

// The learner's folder on the hard disk: "d" + `number` in `userDataRoot`,
// or, when that does not exist, a folder there whose name folds to the same
// number (made by an earlier run that took the number as typed).
QString learnerFolderPath(const QString &userDataRoot, const QString &number);

// Whether a learner number can name the learner's folder: no separators,
// no control characters, not "." or "..". The empty number is refused too.
bool isUsableLearnerNumber(QStringView number);

// Deletes the plain files of `folder` matching `pattern` (case ignored, as
// the names may come from another system). False when one stayed behind.
bool deleteFilesMatching(const QString &folder, const QString &pattern);

// Removes the files that an interrupted save of ours left in `folder`: a
// name of our learner files followed by a dot and six letters or digits,
// last written before `before` (a save still in progress in a program
// running beside us is newer). Plain files only.
void removeStaleTemporaryFiles(const QString &folder, const QDateTime &before);

// Why a learner number cannot name the learner's folder on the hard disk.
enum class LearnerFolderProblem {
    None,
    CannotMake,   // the folder could not be created
    NotAFolder,   // something else (a file, a link) stands in its place
    Installation, // it would be one of the installation's own folders
};

// How a storage step ended. A step that failed has left the state as far as
// it got; the procedures that carry on after errors (start-up, the close
// request) go on with their next step, every other caller passes it up.
enum class StepResult {
    Done,
    Failed,
    EndProgram, // the media configuration is missing: its message has been shown
};

struct MediaModeReading
{
    StepResult result = StepResult::Done;
    QString mode; // "YY", "YN", "NY", "NN", or empty (treated as "YY")
};

// How the start-up's media searches ended.
enum class SearchOutcome {
    Found,
    GaveUp,             // Cancel, or the third question
    MediaConfigMissing, // its message has been shown
};

// What a volume with the course's label lacks of the course: the files the
// program needs that are neither in the program folder nor on the volume
// (`candidate` has its ContentRoot). Empty: it holds the whole course.
using CourseGaps = std::function<QStringList(const StorageState &candidate)>;

// What the storage operations ask of the outside world.
struct StorageServices
{
    Program program = Program::Peskar;
    Dialogs *dialogs = nullptr;
    Volumes *volumes = nullptr;
    // The user's documents folder; empty when the system cannot say.
    std::function<QString()> documentsFolder;
};

// Where the package puts the programs and the course, and where it keeps the
// media configuration that an upgrade leaves alone.
inline constexpr char16_t kPackagedProgramFolder[] = u"/usr/lib/tesmal";
inline constexpr char16_t kSystemMediaConfigPath[] = u"/etc/tesmal/CDFD.dat";

// The system's media configuration for programs running from
// `programFolder`: only the packaged installation (however its folder is
// reached) has it; a course folder anywhere else keeps to its own.
QString systemMediaConfigFor(const QString &programFolder,
                             const QString &packagedFolder = QString::fromUtf16(kPackagedProgramFolder),
                             const QString &configPath = QString::fromUtf16(kSystemMediaConfigPath));

// Reads "data/QelData2.dat" of the program folder into entries 0..3000,
// saying nothing; false when it is missing or unreadable.
bool readExplanationNameTable(const QString &programFolder, ExplanationNameTable &table);

// The storage operations over one program's storage state. The state is
// owned by the program; this object only holds what it needs to reach it.
class Storage
{
public:
    Storage(StorageState &state, StorageServices services);

    StorageState &state() { return state_; }
    const StorageState &state() const { return state_; }
    const StorageServices &services() const { return services_; }

    // The administrator's media configuration, read before the program
    // folder's copy when it exists (a package keeps it across upgrades).
    // Empty (the default): only the program folder's copy.
    void setSystemMediaConfig(QString path) { systemMediaConfig_ = std::move(path); }

    // The documents folder + "QelSoft2", else ProgramFolder, else empty after
    // its message. True when a root was found.
    bool ResolveUserDataRoot();

    // Reads the media configuration afresh (the system's copy when there is
    // one, else "data/CDFD.dat" of ProgramFolder) and stores the mode in the
    // state. Both missing: its message, and the end is asked for.
    MediaModeReading ReadMediaMode();

    // Sets ContentRoot and ContentLabel; the caller decides by
    // IsContentLabel(ContentLabel).
    StepResult FindContentRoot();

    // Sets LearnerRoot and DataDiskLabel; the caller decides by
    // DataDiskLabel being "QEL". Nothing is created.
    StepResult FindDataDisk();

    // The learner's folder under UserDataRoot with its "data", "kaitou" and
    // "Version" folders. Each creation is tried in turn; false when one of
    // the folders is not there afterwards.
    bool PrepareLearnerRoot();

    // Finds content and learner store again, creating nothing and asking
    // nothing; callers test the labels themselves.
    StepResult RescanMedia();

    // The learner store on a data stick found by its label: makes the
    // "data" and "kaitou" folders it lacks and tries a file there. True when
    // it can take the work (always with the store on the hard disk).
    bool prepareDataDisk();

    // How a content volume is judged whole; set by the program, which knows
    // its course. Without it every volume with the label holds the course.
    void setCourseGaps(CourseGaps gaps) { courseGaps_ = std::move(gaps); }

    // Fills entries 0..3000 from "data/QelData2.dat" of ProgramFolder. A
    // missing file shows its message and leaves the table empty. False when
    // the table could not be read.
    bool LoadExplanationNameTable(ExplanationNameTable &table);

    // Creates UserDataRoot + "/" + name when nothing of that name exists.
    // False for an empty name or an existing entry; true when it tried.
    bool EnsureUserSubfolder(const QString &name);

    // Whether the learner's folder for `number` can be used: a plain folder
    // directly inside UserDataRoot that is none of the installation's, or
    // one that can be made there (it is not left made). Only when the learner store is on the hard disk;
    // otherwise (or without a readable media configuration) there is
    // nothing to check here.
    LearnerFolderProblem checkLearnerFolder(const QString &number);

    // The working files this run has written (Nolva removes only these at
    // quit, never another program's).
    void noteWorkingFile(const QString &path);
    const QStringList &workingFiles() const { return workingFiles_; }

    // The start-up's media steps: the content disc search (at most three
    // searches, Retry/Cancel between them) or the "CDROM" folder; the data
    // floppy search likewise, or the learner's folder on the hard disk.
    SearchOutcome SettleContent();
    SearchOutcome SettleLearnerStore();

    // A file of the installation, always under ProgramFolder whatever the
    // process's current folder is.
    QString programFile(const QString &relativePath) const;

private:
    // The mode of "CDFD.dat" without any message; none when it is missing.
    std::optional<QString> readMediaModeQuietly() const;
    // The media configuration file in use: the system's copy when something
    // stands at its path, else the program folder's.
    QString mediaConfigPath() const;
    void useContentFolder();
    void useLearnerFolder();
    void scanForContent();
    void scanForDataDisk();

    StorageState &state_;
    StorageServices services_;
    CourseGaps courseGaps_;
    QString systemMediaConfig_;
    QStringList workingFiles_;
};

} // namespace tesmal
