#include "shell/startup.h"

#include "base/busy.h"
#include "shell/endform.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/shutdown.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr int kSplashInterval = 1000;

QString lockFileName(Program program)
{
    return program == Program::Peskar ? u"tesmal-peskar.lock"_s : u"tesmal-nolva.lock"_s;
}

} // namespace

StartupEnvironment systemEnvironment(Program program, Dialogs &dialogs, Volumes &volumes)
{
    StartupEnvironment environment;
    environment.program = program;
    // Never the current folder: the program's files are where the program is.
    environment.programFolder = QCoreApplication::applicationDirPath();
    environment.lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    environment.dialogs = &dialogs;
    environment.volumes = &volumes;
    environment.documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    };
    return environment;
}

ProgramRun::ProgramRun(StartupEnvironment environment, StartupHooks hooks)
    : environment_(std::move(environment)),
      hooks_(std::move(hooks)),
      storage_(state_, StorageServices{environment_.program, environment_.dialogs,
                                       environment_.volumes, environment_.documentsFolder}),
      names_(std::make_unique<ExplanationNameTable>())
{
    state_.ProgramFolder = environment_.programFolder;
}

ProgramRun::~ProgramRun() = default;

bool ProgramRun::takeOneCopyLock()
{
    if (environment_.lockFolder.isEmpty())
        return true;
    lock_ = std::make_unique<QLockFile>(joinPath(environment_.lockFolder, lockFileName(program())));
    // Held for the whole run, so it must not age; a crashed copy's lock is
    // still taken over, as its process is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() == QLockFile::LockFailedError)
        return false;
    // A lock that cannot be made at all must not keep the learner out.
    lock_.reset();
    return true;
}

StartupOutcome ProgramRun::Main()
{
    // Each step reports how it went; the steps after a failed one still run,
    // and only the documented ends (and an unwritable disk) stop the start.
    if (!takeOneCopyLock())
        return StartupOutcome::AnotherCopyRunning;

    // With nowhere to write, every path would start at the root of the disk.
    if (!storage_.ResolveUserDataRoot())
        return StartupOutcome::NothingWritable;

    {
        frmUsName window(state_, dialogs());
        window.exec();
        if (window.closing() == frmUsName::Closing::Cancel)
            return StartupOutcome::Cancelled;
    }
    if (state_.LearnerNumber.isEmpty())
        return StartupOutcome::NoLearnerNumber;

    switch (storage_.SettleContent()) {
    case SearchOutcome::Found: break;
    case SearchOutcome::GaveUp: return StartupOutcome::NoContentDisc;
    case SearchOutcome::MediaConfigMissing: return StartupOutcome::MediaConfigMissing;
    }
    switch (storage_.SettleLearnerStore()) {
    case SearchOutcome::Found: break;
    case SearchOutcome::GaveUp: return StartupOutcome::NoDataDisk;
    case SearchOutcome::MediaConfigMissing: return StartupOutcome::MediaConfigMissing;
    }

    if (program() == Program::Peskar && hooks_.resetAttemptCounts)
        hooks_.resetAttemptCounts();

    // A missing table has been reported; explanations then say they are not included.
    storage_.LoadExplanationNameTable(*names_);

    if (program() == Program::Nolva) {
        loadMainWindow();
        return StartupOutcome::Running;
    }

    splash_ = std::make_unique<frmFirst>(program());
    splash_->show();
    letPendingEventsRun();
    if (hooks_.readAttemptCounts)
        hooks_.readAttemptCounts();
    splash_->setCursor(Qt::WaitCursor);
    QObject::connect(splash_.get(), &frmFirst::Timer1_Timer, splash_.get(), [this] {
        splash_->timer()->stop();
        loadMainWindow();
        splash_->unsetCursor();
    });
    splash_->timer()->start(kSplashInterval);
    return StartupOutcome::Running;
}

bool ProgramRun::closeRequest()
{
    if (hooks_.closeRequest)
        return hooks_.closeRequest(*mainWindow_);
    if (program() == Program::Peskar)
        return peskarCloseRequest(*mainWindow_, dialogs(),
                                  hooks_.dataLoadFailed && hooks_.dataLoadFailed());
    return nolvaCloseRequest(*mainWindow_, dialogs(), state_,
                             NolvaCloseHooks{hooks_.showFirstGuidePage, hooks_.releaseWindows});
}

void ProgramRun::loadMainWindow()
{
    if (mainWindow_)
        return;
    std::optional<BusyPointer> busy;
    if (program() == Program::Nolva)
        busy.emplace();
    mainWindow_ = std::make_unique<MDIForm1>(program());
    mainWindow_->setCloseRequest([this] { return closeRequest(); });
    mainWindow_->placeOnScreen();
    mainWindow_->show();
    letPendingEventsRun();
    if (hooks_.mainWindowLoaded)
        hooks_.mainWindowLoaded(*mainWindow_);
    else if (splash_)
        splash_->close();
}

EndForm *ProgramRun::showEndForm()
{
    if (!endForm_) {
        endForm_ = std::make_unique<EndForm>([this] {
            if (mainWindow_)
                mainWindow_->Command6()->click();
        });
        if (mainWindow_)
            mainWindow_->trackWindow(endForm_.get());
    }
    endForm_->show();
    return endForm_.get();
}

} // namespace tesmal
