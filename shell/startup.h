#pragma once

#include "shell/program.h"
#include "shell/storage.h"
#include "shell/storagestate.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace tesmal {

class Dialogs;
class EndForm;
class MDIForm1;
class Volumes;
class frmFirst;

// What a run of a program is started with; tests give temporary folders,
// scripted dialogs and a fake volume list.
struct StartupEnvironment
{
    Program program = Program::Peskar;
    QString programFolder;  // the folder of the executable
    // Where a running copy listens for a second start (the user's runtime
    // folder); empty: a second start ends without raising it. The one-copy
    // lock itself lives under UserDataRoot, beside the data it protects.
    QString runtimeFolder;
    Dialogs *dialogs = nullptr;
    Volumes *volumes = nullptr;
    std::function<QString()> documentsFolder;
    // The administrator's media configuration (see Storage).
    QString systemMediaConfig{};
};

// The real one: the executable's folder, the runtime folder, the XDG
// documents folder (which follows the desktop's user folders).
StartupEnvironment systemEnvironment(Program program, Dialogs &dialogs, Volumes &volumes);

// Where later subsystems join the start-up and shut-down. Each may be left
// empty.
struct StartupHooks
{
    // Peskar: the attempt counts are zeroed, and later read back from the
    // learner store while the splash shows. False: the learner's records
    // cannot be opened safely (its message shown), and the start ends.
    std::function<void()> resetAttemptCounts;
    std::function<bool()> readAttemptCounts;
    // The rest of the main window's load, after it has been placed and
    // shown: Peskar opens its first page (which closes the splash), Nolva
    // loads its guide pages. Without it the splash closes by itself.
    std::function<void(MDIForm1 &)> mainWindowLoaded;
    // Peskar: the page data failed to load, so quitting asks nothing.
    std::function<bool()> dataLoadFailed;
    // Replaces the program's own close request (saving at quit does).
    std::function<bool(MDIForm1 &)> closeRequest;
    // Nolva's close request, see NolvaCloseHooks.
    std::function<void()> showFirstGuidePage;
    std::function<void()> releaseWindows;
};

// How Main ended. Anything but Running ends the program at once.
enum class StartupOutcome {
    Running,
    AnotherCopyRunning,
    // Another computer's copy holds the data folder and the learner chose
    // not to take it over, or a copy runs for this user where this start
    // cannot raise it (another login): both have been told.
    InUseElsewhere,
    Cancelled,
    NoLearnerNumber,
    NothingWritable,
    MediaConfigMissing,
    NoContentDisc,
    NoDataDisk,
    RecordsNotOpened,
};

// One run of a program: its storage state, its explanation name table, its
// one-copy lock and its start-up windows.
class ProgramRun
{
public:
    explicit ProgramRun(StartupEnvironment environment, StartupHooks hooks = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The start-up, up to the splash (Peskar) or the main window (Nolva).
    StartupOutcome Main();

    StartupHooks &hooks() { return hooks_; }
    Program program() const { return environment_.program; }
    Dialogs &dialogs() const { return *environment_.dialogs; }
    StorageState &storageState() { return state_; }
    Storage &storage() { return storage_; }
    const ExplanationNameTable &explanationNames() const { return *names_; }

    frmFirst *splash() const { return splash_.get(); }
    MDIForm1 *mainWindow() const { return mainWindow_.get(); }

    // The main window's load: the splash timer's tick in Peskar, the end of
    // Main in Nolva. Once only.
    void loadMainWindow();

    // Peskar's notice of a data failure; its OK quits like Command6.
    EndForm *showEndForm();

    // A second start asked this copy to show itself: its topmost window
    // comes to the front.
    void showRunningCopy();

    // The lock and the socket of this program for the current UserDataRoot.
    QString lockFilePath() const;
    QString socketPath() const;

private:
    enum class LockOutcome { Taken, RunningHere, Refused };
    LockOutcome takeOneCopyLock();
    void listenForSecondStarts();
    // True when a running copy took the call.
    bool askRunningCopyToShow() const;
    // Interrupted saves of an earlier run, in the folders of the learner files.
    void removeStaleTemporaryFiles() const;
    bool closeRequest();

    StartupEnvironment environment_;
    StartupHooks hooks_;
    StorageState state_;
    Storage storage_;
    std::unique_ptr<ExplanationNameTable> names_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> secondStarts_;
    QDateTime started_;
    std::unique_ptr<frmFirst> splash_;
    std::unique_ptr<MDIForm1> mainWindow_;
    std::unique_ptr<EndForm> endForm_;
};

} // namespace tesmal
