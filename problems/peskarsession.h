#pragma once

#include <QPointer>

#include <memory>

class QPushButton;

namespace tesmal {

class ButtonEditorPanel;
class ExplanationViewer;
class Form3;
class ItemListWindows;
class MDIForm1;
class ProgramRun;
class SaveProgress;
class frmDataLSave;
class frmSeiseki;

// Joins the problem page to a run of Peskar: the attempt counts at start-up,
// the page inside the main window with its page button "Ｐ１", the caret
// timer, the explanations its question areas open, and the data failure
// that makes quitting ask nothing.
class PeskarSession
{
public:
    explicit PeskarSession(ProgramRun &run);
    ~PeskarSession();
    PeskarSession(const PeskarSession &) = delete;
    PeskarSession &operator=(const PeskarSession &) = delete;

    Form3 *form() const;
    ButtonEditorPanel &panel() const { return *panel_; }
    ExplanationViewer &viewer() const { return *viewer_; }
    // The item list of the menu kensaku2; null until the main window loads.
    ItemListWindows *itemList() const { return itemList_.get(); }
    // The learner's results window; null until first opened.
    frmSeiseki *results() const { return results_.get(); }
    // Opens (or brings forward) the results window, read afresh.
    void showResults(MDIForm1 &window);

private:
    void attach(MDIForm1 &window);
    void addProgressCommands(MDIForm1 &window);
    QPushButton *progressButton() const;
    bool closeRequest(MDIForm1 &window);
    // The item list found no content disc: the program ends after saving.
    void endWithoutContent(MDIForm1 &window);
    SaveProgress *progressWindow(MDIForm1 &window);

    ProgramRun &run_;
    std::unique_ptr<ButtonEditorPanel> panel_;
    std::unique_ptr<ExplanationViewer> viewer_;
    // Owned here until the main window takes it in.
    std::unique_ptr<Form3> pending_;
    QPointer<Form3> form_;
    // The copy's progress window at quit, made when first needed.
    std::unique_ptr<frmDataLSave> saveWindow_;
    std::unique_ptr<ItemListWindows> itemList_;
    std::unique_ptr<frmSeiseki> results_;
};

} // namespace tesmal
