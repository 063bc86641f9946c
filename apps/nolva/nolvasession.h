#pragma once

#include <memory>

namespace tesmal {

class ButtonEditorPanel;
class ExplanationViewer;
class ItemListWindows;
class MDIForm1;
class ProgramRun;

// Joins Nolva's main window to its run: the key panels' bridge to the
// editor of the page in use and its caret timer, the explanation windows
// (unloaded with the main window), the hand pointer of the main buttons,
// the message boxes of the page print, and the item list.
class NolvaSession
{
public:
    explicit NolvaSession(ProgramRun &run);
    ~NolvaSession();
    NolvaSession(const NolvaSession &) = delete;
    NolvaSession &operator=(const NolvaSession &) = delete;

    ButtonEditorPanel &panel() const { return *panel_; }
    ExplanationViewer &viewer() const { return *viewer_; }
    // The item list of the button 検索; null until the main window loads.
    ItemListWindows *itemList() const { return itemList_.get(); }

private:
    void attach(MDIForm1 &window);

    ProgramRun &run_;
    std::unique_ptr<ButtonEditorPanel> panel_;
    std::unique_ptr<ExplanationViewer> viewer_;
    std::unique_ptr<ItemListWindows> itemList_;
};

} // namespace tesmal
