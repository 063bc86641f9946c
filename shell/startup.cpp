#include "shell/startup.h"

#include "base/busy.h"
#include "base/dialogs.h"
#include "shell/endform.h"
#include "shell/frmfirst.h"
#include "shell/frmusname.h"
#include "shell/mdiform1.h"
#include "shell/shutdown.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr int kSplashInterval = 1000;

// How long a second start waits for the running copy to take its call.
constexpr int kSecondStartWait = 1000;

// With network home folders, a copy on a computer that crashed or was
// switched off leaves its lock in the data folder, and nothing here can tell
// whether that copy still runs: the learner is asked.
constexpr char16_t kForeignLockText[] =
    u"このプログラムの作業フォルダーは、別のコンピューター「%1」で使われています"
    u"（%2 から）。\r\n"
    u"そのコンピューターでこのプログラムを開いていないなら、「はい」で、このコンピューターで続けます。\r\n"
    u"開いているなら、「いいえ」で終わり、そちらで続けてください。\r\n"
    u"このコンピューターで続けますか？";
// A copy runs for this user, but where this start cannot bring it forward
// (another login on this computer).
constexpr char16_t kOpenElsewhereText[] =
    u"このプログラムは、すでに別の画面（別のログイン）で開いています。\r\n"
    u"そちらで続けるか、そちらを終了してから、もう一度始めてください。";
constexpr char16_t kLockTimeFormat[] = u"yyyy/MM/dd hh:mm";

QString programTag(Program program)
{
    return program == Program::Peskar ? u"peskar"_s : u"nolva"_s;
}

} // namespace

StartupEnvironment systemEnvironment(Program program, Dialogs &dialogs, Volumes &volumes)
{
    StartupEnvironment environment;
    environment.program = program;
    // Never the current folder: the program's files are where the program is.
    environment.programFolder = QCoreApplication::applicationDirPath();
    environment.runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    environment.dialogs = &dialogs;
    environment.volumes = &volumes;
    environment.documentsFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    };
    environment.systemMediaConfig = systemMediaConfigFor(environment.programFolder);
    return environment;
}

ProgramRun::ProgramRun(StartupEnvironment environment, StartupHooks hooks)
    : environment_(std::move(environment)),
      hooks_(std::move(hooks)),
      storage_(state_, StorageServices{environment_.program, environment_.dialogs,
                                       environment_.volumes, environment_.documentsFolder}),
      names_(std::make_unique<ExplanationNameTable>()),
      started_(QDateTime::currentDateTime())
{
    state_.ProgramFolder = environment_.programFolder;
    storage_.setSystemMediaConfig(environment_.systemMediaConfig);
}

ProgramRun::~ProgramRun() = default;

QString ProgramRun::lockFilePath() const
{
    return joinPath(state_.UserDataRoot, u".tesmal-%1.lock"_s.arg(programTag(program())));
}

QString ProgramRun::socketPath() const
{
    // One per program, user and data root; the runtime folder is the user's own.
    const QByteArray root = QCryptographicHash::hash(QFile::encodeName(state_.UserDataRoot), QCryptographicHash::Sha1);
    return joinPath(environment_.runtimeFolder,
                    u"tesmal-%1-%2"_s.arg(programTag(program()), QString::fromLatin1(root.toHex().left(16))));
}

ProgramRun::LockOutcome ProgramRun::takeOneCopyLock()
{
    if (state_.UserDataRoot.isEmpty())
        return LockOutcome::Taken;
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // Held for the whole run, so it must not age; a crashed copy's lock is
    // still taken over, as its process is gone.
    lock_->setStaleLockTime(0);
    // The lock records the application's name, and a later copy takes it for
    // a crashed one's when that name is not the running executable's file
    // name. Our name is the desktop id (the windows' class), so the lock is
    // made under the file name.
    const auto tryLock = [this] {
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        const bool locked = lock_->tryLock(0);
        QCoreApplication::setApplicationName(name);
        return locked;
    };
    if (tryLock())
        return LockOutcome::Taken;
    if (lock_->error() != QLockFile::LockFailedError) {
        // A lock that cannot be made at all must not keep the learner out.
        lock_.reset();
        return LockOutcome::Taken;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_->getLockInfo(&pid, &host, &application) || host.isEmpty() || host == QSysInfo::machineHostName())
        return LockOutcome::RunningHere;
    const QDateTime since = QFileInfo(lockFilePath()).lastModified();
    const QString text = QString::fromUtf16(kForeignLockText)
                             .arg(host, since.toString(QString::fromUtf16(kLockTimeFormat)));
    if (!dialogs().askYesNo(text, DialogIcon::Question))
        return LockOutcome::Refused;
    // Taken over: the other computer's copy, if it still runs, is the learner's to end.
    if (lock_->removeStaleLockFile() && tryLock())
        return LockOutcome::Taken;
    lock_.reset();
    return LockOutcome::Taken;
}

void ProgramRun::listenForSecondStarts()
{
    if (environment_.runtimeFolder.isEmpty())
        return;
    QDir().mkpath(environment_.runtimeFolder);
    secondStarts_ = std::make_unique<QLocalServer>();
    secondStarts_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left there is a crashed copy's.
    QLocalServer::removeServer(socketPath());
    if (!secondStarts_->listen(socketPath())) {
        secondStarts_.reset();
        return;
    }
    QObject::connect(secondStarts_.get(), &QLocalServer::newConnection, secondStarts_.get(), [this] {
        // The call itself is the request; nothing is read from it.
        while (QLocalSocket *call = secondStarts_->nextPendingConnection()) {
            call->abort();
            call->deleteLater();
        }
        showRunningCopy();
    });
}

bool ProgramRun::askRunningCopyToShow() const
{
    if (environment_.runtimeFolder.isEmpty())
        return false;
    QLocalSocket call;
    call.connectToServer(socketPath());
    if (!call.waitForConnected(kSecondStartWait))
        return false;
    call.disconnectFromServer();
    return true;
}

void ProgramRun::showRunningCopy()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = mainWindow_ ? static_cast<QWidget *>(mainWindow_.get()) : splash_.get();
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void ProgramRun::removeStaleTemporaryFiles() const
{
    const QString &root = state_.UserDataRoot;
    if (root.isEmpty())
        return;
    tesmal::removeStaleTemporaryFiles(root, started_);
    for (const char16_t *sub : {kAnswerFolderName, kWorkFolderName})
        tesmal::removeStaleTemporaryFiles(joinPath(root, QString::fromUtf16(sub)), started_);
    const QString &learner = state_.LearnerRoot;
    if (!learner.isEmpty() && state_.DataDiskLabel == u"QEL") {
        for (const char16_t *sub : {kAnswerFolderName, kDataFolderName})
            tesmal::removeStaleTemporaryFiles(joinPath(learner, QString::fromUtf16(sub)), started_);
    }
}

StartupOutcome ProgramRun::Main()
{
    // Each step reports how it went; the steps after a failed one still run,
    // and only the documented ends (and an unwritable disk) stop the start.
    // With nowhere to write, every path would start at the root of the disk.
    if (!storage_.ResolveUserDataRoot())
        return StartupOutcome::NothingWritable;

    // The lock guards the working folder, so it lives there: two sessions
    // of one user that share it cannot both run.
    switch (takeOneCopyLock()) {
    case LockOutcome::Taken: break;
    case LockOutcome::Refused: return StartupOutcome::InUseElsewhere;
    case LockOutcome::RunningHere:
        // Raised, it is the learner's window again; otherwise it is open
        // where this start cannot reach it, and the learner must know.
        if (askRunningCopyToShow())
            return StartupOutcome::AnotherCopyRunning;
        dialogs().message(QString::fromUtf16(kOpenElsewhereText), DialogIcon::Exclamation);
        return StartupOutcome::InUseElsewhere;
    }
    listenForSecondStarts();

    {
        frmUsName window(state_, dialogs());
        window.setFolderCheck([this](const QString &number) { return storage_.checkLearnerFolder(number); });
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

    // Only now is no earlier copy of ours writing there.
    removeStaleTemporaryFiles();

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
    if (hooks_.readAttemptCounts && !hooks_.readAttemptCounts()) {
        splash_.reset();
        return StartupOutcome::RecordsNotOpened;
    }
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
    return nolvaCloseRequest(*mainWindow_, dialogs(), state_, storage_.workingFiles(),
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
