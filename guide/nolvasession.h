#pragma once

#include "editor/answereditor.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QPushButton;
class QWidget;

namespace tesmal {
class ButtonEditorPanel;
class ExplanationViewer;
class ItemListWindows;
class MDIForm1;
class ProgramRun;
} // namespace tesmal

namespace tesmal::guide {

class Form1;
class Form4;
class GuideHost;
class GuidePage;

// Joins the guide to a run of Nolva: the three guide pages and the practice
// page inside the main window, the guide buttons and their menu items, the
// explanations the pages open, the caret timer, and the pages' part of the
// close request.
class NolvaSession
{
public:
    explicit NolvaSession(ProgramRun &run);
    ~NolvaSession();
    NolvaSession(const NolvaSession &) = delete;
    NolvaSession &operator=(const NolvaSession &) = delete;

    // Replaces the opening of the item list (tests count it).
    void setOpenItemList(std::function<void()> open) { openItemList_ = std::move(open); }

    void ShowGuidePage(int n);
    void Command4_Click();
    void Command5_Click();

    NolvaAnswerEditor &editor() const { return *editor_; }
    ExplanationViewer &viewer() const { return *viewer_; }
    ButtonEditorPanel &panel() const { return *panel_; }
    ItemListWindows &itemList() const { return *itemList_; }
    GuidePage *page(int n) const;
    Form1 *form1() const;
    Form4 *form4() const;

private:
    void attach(MDIForm1 &window);
    // Form1's hot areas: the page shown, its button coloured, nothing else.
    void goToPage(int n);
    void practiceOpening();
    void colourButtons(int lit, std::initializer_list<int> grey);
    QPushButton *button(int n) const;
    QWidget *panelWidget(const char *name) const;
    void setPageShown(QWidget *page, bool shown);
    void hideExplanationWindow();
    void releaseWindows();

    ProgramRun &run_;
    std::unique_ptr<ButtonEditorPanel> panel_;
    std::unique_ptr<ExplanationViewer> viewer_;
    std::unique_ptr<ItemListWindows> itemList_;
    std::unique_ptr<GuideHost> host_;
    std::unique_ptr<NolvaAnswerEditor> editor_;
    // Owned here until the main window takes them in.
    std::array<std::unique_ptr<QWidget>, 5> pending_;
    std::array<QPointer<QWidget>, 5> pages_;
    std::function<void()> openItemList_;
};

} // namespace tesmal::guide
