/*
 * Starts Nolva. A command line with arguments is answered, and may end the program, before any Qt
 * object exists. Otherwise the application is named, set up and given its icon, the dialogs are
 * tied to a failure log, and a ProgramRun is built from the system environment. The NolvaSession
 * is made before run.Main(), so the hook it sets on the run is in place before startup begins.
 * Only a Running outcome enters the event loop.
 */
#include "base/appsetup.h"
#include "base/commandline.h"
#include "base/failurelog.h"
#include "base/qtdialogs.h"
#include "guide/nolvasession.h"
#include "shell/program.h"
#include "shell/programicon.h"
#include "shell/startup.h"
#include "shell/volumes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    using namespace tesmal;
    // Answered before any window or folder is made, and without a display.
    const CommandLineProgram about{
        programCommand(Program::Nolva), programVersion(Program::Nolva),
        QStringLiteral("Nolva: the usage guide of the courseware: how explanations are read and answers "
                       "written, with twenty answers to copy for practice.\n"
                       "It takes no arguments; the learner gives a learner number at every start.")};
    // A status comes back for help, version or a refused argument; with no arguments, or only Qt's
    // own options, the start goes on.
    if (const std::optional<int> status = answerCommandLine(argc, argv, about))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(programDesktopId(Program::Nolva));
    QApplication::setApplicationVersion(programVersion(Program::Nolva));
    QGuiApplication::setDesktopFileName(programDesktopId(Program::Nolva));
    prepareApplication(app);
    QApplication::setWindowIcon(programIcon(Program::Nolva));

    // Declared before the dialogs, which keep only a pointer to it, so it is destroyed after them.
    FailureLog failures(programCommand(Program::Nolva), FailureLog::standardPath());
    QtDialogs dialogs(programTitle(Program::Nolva));
    dialogs.setFailureLog(&failures);
    SystemVolumes volumes;
    ProgramRun run(systemEnvironment(Program::Nolva, dialogs, volumes));
    guide::NolvaSession session(run);
    // Every other outcome is an end at once, its message (if any) already shown.
    if (run.Main() != StartupOutcome::Running)
        return 0;
    // The session, run and dialogs stay alive on this frame until the event loop returns.
    return app.exec();
}
