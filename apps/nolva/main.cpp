#include "base/appsetup.h"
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
    QApplication app(argc, argv);
    prepareApplication(app);
    QApplication::setWindowIcon(programIcon(Program::Nolva));

    QtDialogs dialogs(programTitle(Program::Nolva));
    SystemVolumes volumes;
    ProgramRun run(systemEnvironment(Program::Nolva, dialogs, volumes));
    guide::NolvaSession session(run);
    // Every other outcome is an end at once, its message (if any) already shown.
    if (run.Main() != StartupOutcome::Running)
        return 0;
    return app.exec();
}
