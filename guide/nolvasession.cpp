/*
 * Builds the Nolva guide's objects, gives them to the main window once it loads, and switches
 * pages as the guide buttons are pressed. The constructor creates the panel, viewer, item list,
 * host, editor and the four pages, links them through callbacks, and registers startup hooks.
 * attach runs when the main window exists: it moves each page out of pending_ into an MDI child
 * window and connects the Command1 to Command5 buttons. Before attach the pages live in pending_.
 * After attach only the QPointer in pages_ reaches them, so showing, hiding and teardown all go
 * through pages_.
 */
#include "guide/nolvasession.h"

#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "editor/buttonpanel.h"
#include "explain/explanationfiles.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "explain/kensa.h"
#include "guide/form4.h"
#include "guide/guidehost.h"
#include "guide/guidepages.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

NolvaSession::NolvaSession(ProgramRun &run) : run_(run)
{
    // The panel has no parent here; attach gives it the main window's buttons later.
    panel_ = std::make_unique<ButtonEditorPanel>(nullptr, run.storageState().ProgramFolder);
    viewer_ = std::make_unique<ExplanationViewer>(Program::Nolva, run.storageState(), run.explanationNames(),
                                                  run.dialogs());
    // Nolva reads only documents from the content volume.
    run.storage().setCourseGaps(missingExplanationDocuments);
    ItemListServices services;
    // Each callback captures this, so it must not run after the session is gone.
    services.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    services.windowLoaded = [this](QWidget *list) {
        // Before the main window exists there is nothing to track the list with, so the call is
        // skipped.
        if (MDIForm1 *window = run_.mainWindow())
            window->trackWindow(list);
    };
    itemList_ = std::make_unique<ItemListWindows>(run.storage(), run.explanationNames(), run.dialogs(), services);
    // This is the default opener; setOpenItemList can replace it, and Command5_Click skips an
    // empty function.
    openItemList_ = [this] { itemList_->OpenItemList(); };
    host_ = std::make_unique<GuideHost>(run.dialogs(), *panel_);
    // The editor is built after the host because it keeps a reference to it.
    editor_ = std::make_unique<NolvaAnswerEditor>(EditorVariant::Nolva, *host_);
    viewer_->setFocusAnswerField([this] { editor_->FocusAnswerField(); });

    const QString title = programTitle(Program::Nolva);
    GuidePageHooks hooks;
    hooks.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    hooks.goToPage = [this](int n) { goToPage(n); };
    // Pages are indexed 1 to 4 so their numbers match the button names Command1 to Command4; slot
    // 0 stays empty.
    pending_[1] = std::make_unique<Form1>(title, hooks);
    pending_[2] = std::make_unique<Form2>(title, hooks);
    pending_[3] = std::make_unique<Form3>(title, hooks);
    Form4Hooks practice;
    practice.showExplanation = hooks.showExplanation;
    practice.opening = [this] { practiceOpening(); };
    practice.showField = [this](QWidget *field) {
        if (MDIForm1 *window = run_.mainWindow())
            window->showInClientArea(field);
    };
    pending_[4] = std::make_unique<Form4>(*editor_, run.storage(), run.dialogs(), title, practice);
    for (int n = 1; n <= 4; ++n) {
        // The QPointer copy still reaches the page after attach releases pending_, and it reads
        // null once Qt deletes the page with its window.
        pages_[n] = pending_[n].get();
        host_->setPage(n, pending_[n].get());
    }
    // The static_cast holds because slot 4 was just filled with a Form4.
    host_->setPractice(static_cast<Form4 *>(pending_[4].get()));
    panel_->setEditor(*editor_, *host_, pending_[4].get());
    panel_->setTick([this] { editor_->BlinkCaret(); });

    StartupHooks &h = run.hooks();
    h.mainWindowLoaded = [this](MDIForm1 &window) { attach(window); };
    h.showFirstGuidePage = [this] {
        // This takes the same ShowGuidePage(1) path as a user's click, once attach has connected
        // the button. With no window or no button, nothing happens.
        if (QPushButton *first = button(1))
            first->click();
    };
    h.releaseWindows = [this] { releaseWindows(); };
}

NolvaSession::~NolvaSession()
{
    panel_->setCaretTimerEnabled(false);
    viewer_->CloseLinkWindows();
    // The pages go before the editor, panel and viewer they call.
    for (int n = 1; n <= 4; ++n) {
        // A page still in pending_ was never attached and dies with its unique_ptr. An attached
        // page is deleted through its QPointer, which is null if the window already destroyed it,
        // making the delete a no-op.
        if (pending_[n])
            pending_[n].reset();
        else
            delete pages_[n].data();
    }
    // This runs last so the panel stops referring to the editor, which is destroyed with the other
    // members right after.
    panel_->clearEditor();
}

GuidePage *NolvaSession::page(int n) const
{
    // Only pages 1 to 3 are guide pages; the practice page is reached through form4.
    return n >= 1 && n <= 3 ? static_cast<GuidePage *>(pages_[n].data()) : nullptr;
}

Form1 *NolvaSession::form1() const
{
    return static_cast<Form1 *>(pages_[1].data());
}

Form4 *NolvaSession::form4() const
{
    return static_cast<Form4 *>(pages_[4].data());
}

QPushButton *NolvaSession::button(int n) const
{
    MDIForm1 *window = run_.mainWindow();
    // The button is found by object name: n = 3 looks for "Command3". The result is null with no
    // window or no match.
    return window ? window->findChild<QPushButton *>(u"Command%1"_s.arg(n)) : nullptr;
}

QWidget *NolvaSession::panelWidget(const char *name) const
{
    MDIForm1 *window = run_.mainWindow();
    return window ? window->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

void NolvaSession::colourButtons(int lit, std::initializer_list<int> grey)
{
    setButtonColour(button(lit), kLightYellow);
    for (int n : grey)
        setButtonColour(button(n), kGrey);
}

void NolvaSession::setPageShown(QWidget *page, bool shown)
{
    if (!page)
        return;
    // Attached pages sit in a QMdiSubWindow. Before attach the parent is not one, so frame is null
    // and the page itself is moved or hidden.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(page->parentWidget());
    if (shown) {
        page->show();
        // The frame is moved to the client area's corner and raised above the other pages' frames.
        if (frame) {
            frame->move(0, 0);
            frame->show();
            frame->raise();
        } else {
            page->move(0, 0);
        }
    } else {
        (frame ? frame : page)->hide();
    }
}

void NolvaSession::hideExplanationWindow()
{
    // Hidden, not closed: its link windows stay where they are.
    if (QWidget *first = viewer_->firstWindow())
        first->hide();
}

void NolvaSession::ShowGuidePage(int n)
{
    // Numbers outside 1 to 3 are ignored; the practice page and the item list have their own
    // handlers.
    if (n < 1 || n > 3)
        return;
    {
        // The busy pointer lasts only for this block.
        BusyPointer busy;
        letPendingEventsRun();
        // The letter and symbol panels belong to the practice page, so they are put away for a
        // guide page.
        for (const char *panel : {"Picture2", "Picture3"}) {
            if (QWidget *w = panelWidget(panel))
                w->hide();
        }
        setButtonColour(button(n), kLightYellow);
        // All four other buttons are greyed, button 5 included, unlike goToPage.
        for (int other = 1; other <= 5; ++other) {
            if (other != n)
                setButtonColour(button(other), kGrey);
        }
        // The caret blink stays off while a guide page is shown; attach is what turns it on.
        editor_->BlinkEnabled = false;
        for (int other = 1; other <= 4; ++other) {
            if (other != n)
                setPageShown(pages_[other], false);
        }
        hideExplanationWindow();
        // The hides are processed before the new page appears.
        letPendingEventsRun();
        setPageShown(pages_[n], true);
    }
}

void NolvaSession::goToPage(int n)
{
    // Only pages 2 and 3 can be reached this way; any other number is ignored.
    if (n != 2 && n != 3)
        return;
    setButtonColour(button(n), kLightYellow);
    // Unlike ShowGuidePage, this leaves button 5, the letter panels and the caret blink as they
    // are, with no busy pointer.
    for (int other = 1; other <= 4; ++other) {
        if (other != n)
            setButtonColour(button(other), kGrey);
    }
    letPendingEventsRun();
    for (int other = 1; other <= 4; ++other) {
        if (other != n)
            setPageShown(pages_[other], false);
    }
    hideExplanationWindow();
    setPageShown(pages_[n], true);
}

void NolvaSession::Command4_Click()
{
    // Null once the page has been deleted.
    Form4 *form = form4();
    if (!form)
        return;
    form->Command4_Click();
    // The page narrows itself when it loads its data; its frame follows.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->resize(form->size());
}

void NolvaSession::practiceOpening()
{
    if (MDIForm1 *window = run_.mainWindow()) {
        // The main buttons on top, the letters and digits directly below,
        // the symbols under them.
        window->setPanelTop(window->Picture1(), 0);
        // Example: if Picture1 is 40 high and Picture2 is 60, Picture2 goes at 40 and Picture3 at
        // 100.
        const int below = window->panelHeight(window->Picture1());
        window->showPanelAt(window->Picture2(), below);
        window->showPanelAt(window->Picture3(), below + window->panelHeight(window->Picture2()));
    }
    // Button 5 is greyed as well, since the item list may have been the lit one.
    colourButtons(4, {1, 2, 3, 5});
    for (int n = 1; n <= 3; ++n)
        setPageShown(pages_[n], false);
    hideExplanationWindow();
    setPageShown(pages_[4], true);
}

void NolvaSession::Command5_Click()
{
    colourButtons(5, {4, 1, 2, 3});
    // The button colours are painted before the item list opens.
    letPendingEventsRun();
    if (openItemList_)
        openItemList_();
}

void NolvaSession::attach(MDIForm1 &window)
{
    panel_->setButtons(&window);
    // The window gets the panel and dialogs before any page is loaded, since loading may use them.
    window.setEditorPanel(panel_.get());
    window.setDialogs(&run_.dialogs());
    // The quit button first puts the item list away.
    window.setQuitButtonPrelude([this] { itemList_->hideWindows(); });
    panel_->setProgramFolder(run_.storageState().ProgramFolder);
    // The window is captured by reference, so the viewer must not call this after the window is
    // gone.
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });

    for (int n = 1; n <= 3; ++n) {
        if (QPushButton *b = button(n))
            QObject::connect(b, &QPushButton::clicked, b, [this, n] { ShowGuidePage(n); });
    }
    if (QPushButton *b = button(4))
        QObject::connect(b, &QPushButton::clicked, b, [this] { Command4_Click(); });
    if (QPushButton *b = button(5))
        QObject::connect(b, &QPushButton::clicked, b, [this] { Command5_Click(); });

    for (const char *panel : {"Picture2", "Picture3"}) {
        if (QWidget *w = panelWidget(panel))
            w->hide();
    }
    letPendingEventsRun();

    // Form2, Form3 and Form4 hidden, then Form1 shown.
    const StorageState &state = run_.storageState();
    // Form1 comes last so it is added on top and is the only page left shown.
    for (int n : {2, 3, 4, 1}) {
        // release gives ownership to the window; from here on the destructor deletes the page
        // through pages_.
        QWidget *page = pending_[n].release();
        QMdiSubWindow *sub = window.addChildWindow(page);
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->move(0, 0);
        // Form4 loads its own practice data; the guide pages read from the storage state.
        if (n == 4)
            static_cast<Form4 *>(page)->Form_Load();
        else
            static_cast<GuidePage *>(page)->Form_Load(state);
        // The frame is sized after Form_Load because loading may change the page's size.
        sub->resize(page->size());
        if (n == 1)
            sub->show();
        else
            sub->hide();
        letPendingEventsRun();
    }

    // Without the pointer file the buttons keep the ordinary pointer.
    if (const auto hand = loadHandPointer(state))
        window.setHandPointer(*hand);
    editor_->BlinkEnabled = true;
    editor_->CaretErased = true;
    // Button 5 keeps whatever colour it had.
    colourButtons(1, {2, 3, 4});
    panel_->setCaretTimerEnabled(true);
}

void NolvaSession::releaseWindows()
{
    // The caret timer is stopped first so no blink runs while the windows go.
    panel_->setCaretTimerEnabled(false);
    itemList_->hideWindows();
    viewer_->CloseLinkWindows();
    // Unlike hideExplanationWindow, this closes the first explanation window.
    if (QWidget *first = viewer_->firstWindow())
        first->close();
    for (int n = 1; n <= 4; ++n)
        setPageShown(pages_[n], false);
}

} // namespace tesmal::guide
