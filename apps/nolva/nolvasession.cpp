/*
 * Ties Nolva's panel, explanation viewer and item list to its run. The constructor makes the panel
 * and viewer at once and registers attach() as the run's main-window hook. attach() later hands
 * the window the panel, the dialogs, the item list and the hand pointer. The item list is made
 * only there, so it stays null until the hook runs. The destructor stops the panel's caret timer
 * and closes the viewer's link windows.
 */
#include "nolvasession.h"

#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "explain/kensa.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"

namespace tesmal {

NolvaSession::NolvaSession(ProgramRun &run) : run_(run)
{
    panel_ = std::make_unique<ButtonEditorPanel>(nullptr, run.storageState().ProgramFolder);
    viewer_ = std::make_unique<ExplanationViewer>(Program::Nolva, run.storageState(), run.explanationNames(),
                                                  run.dialogs());
    // The hook captures this, so the session must outlive every call of it; main() keeps the
    // session until the event loop ends.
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
    // Both window lambdas hold a reference to the window and must not run once it is gone.
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });

    ItemListServices items;
    items.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    items.windowLoaded = [&window](QWidget *list) { window.trackWindow(list); };
    itemList_ = std::make_unique<ItemListWindows>(run_.storage(), run_.explanationNames(), run_.dialogs(),
                                                  std::move(items));
    // Qt drops this connection by itself when either the window or the item list is destroyed.
    QObject::connect(&window, &MDIForm1::itemListRequested, itemList_.get(), &ItemListWindows::OpenItemList);
    // The quit button puts the item list away before the main window goes.
    window.setQuitButtonPrelude([this] { itemList_->hideWindows(); });
    // Without the pointer file the buttons keep the ordinary pointer.
    if (const std::optional<QCursor> hand = loadHandPointer(run_.storageState()))
        window.setHandPointer(*hand);
}

} // namespace tesmal
