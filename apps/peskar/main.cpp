/*
 * Starts Peskar. Any command-line arguments are handled first, without a display, and can end the
 * run with a status. Otherwise the QApplication gets its names, the shared setup and its icon. A
 * failure log is attached to the dialogs, and a ProgramRun is built over the real volumes.
 * PeskarSession is made before run.Main() so that its setup on the run exists before startup runs.
 */
#include "base/appsetup.h"
#include "base/commandline.h"
#include "base/failurelog.h"
#include "base/qtdialogs.h"
#include "problems/peskarsession.h"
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
        programCommand(Program::Peskar), programVersion(Program::Peskar),
        QStringLiteral("Peskar: geometry problems for the second year of junior high school (the angles of "
                       "seven-pointed stars), with answers written, kept and graded.\n"
                       "It takes no arguments; the learner gives a learner number at every start.")};
    // Help, version and refused arguments end here with their status; the usage texts are already
    // printed.
    if (const std::optional<int> status = answerCommandLine(argc, argv, about))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(programDesktopId(Program::Peskar));
    QApplication::setApplicationVersion(programVersion(Program::Peskar));
    QGuiApplication::setDesktopFileName(programDesktopId(Program::Peskar));
    prepareApplication(app);
    QApplication::setWindowIcon(programIcon(Program::Peskar));

    // It outlives the dialogs that point to it, because locals are destroyed in reverse order.
    FailureLog failures(programCommand(Program::Peskar), FailureLog::standardPath());
    QtDialogs dialogs(programTitle(Program::Peskar));
    dialogs.setFailureLog(&failures);
    SystemVolumes volumes;
    ProgramRun run(systemEnvironment(Program::Peskar, dialogs, volumes));
    // The session must live as long as the run uses it, here until main returns.
    PeskarSession session(run);
    // Every other outcome is an end at once, its message (if any) already shown.
    if (run.Main() != StartupOutcome::Running)
        return 0;
    // Only a run left Running reaches the event loop; its status is the program's.
    return app.exec();
}
