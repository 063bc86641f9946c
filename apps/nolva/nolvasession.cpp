#include "nolvasession.h"

#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"

namespace tesmal {

NolvaSession::NolvaSession(ProgramRun &run) : run_(run)
{
    panel_ = std::make_unique<ButtonEditorPanel>(nullptr, run.storageState().ProgramFolder);
    viewer_ = std::make_unique<ExplanationViewer>(Program::Nolva, run.storageState(), run.explanationNames(),
                                                  run.dialogs());
    run.hooks().mainWindowLoaded = [this](MDIForm1 &window) { attach(window); };
}

NolvaSession::~NolvaSession()
{
    panel_->setCaretTimerEnabled(false);
    viewer_->CloseLinkWindows();
}

void NolvaSession::attach(MDIForm1 &window)
{
    window.setEditorPanel(panel_.get());
    window.setDialogs(&run_.dialogs());
    panel_->setProgramFolder(run_.storageState().ProgramFolder);
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });
    // Without the pointer file the buttons keep the ordinary pointer.
    if (const std::optional<QCursor> hand = loadHandPointer(run_.storageState()))
        window.setHandPointer(*hand);
}

} // namespace tesmal
