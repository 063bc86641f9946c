#include "guide/nolvasession.h"

#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "guide/form4.h"
#include "guide/guidehost.h"
#include "guide/guidepages.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"
#include "shell/startup.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

namespace {

// The guide buttons of the main window, as its frame may not have them yet.
struct GuideCommand
{
    const char *button;
    const char16_t *caption;
    QRect twips;
    const char *menuItem;
    const char16_t *menuCaption;
};
constexpr char16_t kCommand1Caption[] = u"はじめに";
constexpr char16_t kCommand2Caption[] = u"説明見方";
constexpr char16_t kCommand3Caption[] = u"解答方法";
constexpr char16_t kCommand4Caption[] = u"解答練習";
constexpr char16_t kCommand5Caption[] = u"検索";
constexpr char16_t kReadingItem[] = u"説明の見方";
constexpr char16_t kSearchItem[] = u"説明項目検索";
const GuideCommand kGuideCommands[] = {
    {"Command1", kCommand1Caption, {60, 60, 1515, 420}, "mondai1", kCommand1Caption},
    {"Command2", kCommand2Caption, {1620, 60, 1515, 420}, "monndai2", kReadingItem},
    {"Command3", kCommand3Caption, {3180, 60, 1455, 420}, "mondai3", kCommand3Caption},
    {"Command4", kCommand4Caption, {4680, 60, 1515, 420}, "monndai4", kCommand4Caption},
    {"Command5", kCommand5Caption, {6240, 60, 1575, 420}, "subKensa2", kSearchItem},
};

} // namespace

NolvaSession::NolvaSession(ProgramRun &run) : run_(run)
{
    panel_ = std::make_unique<ButtonEditorPanel>(nullptr, run.storageState().ProgramFolder);
    viewer_ = std::make_unique<ExplanationViewer>(Program::Nolva, run.storageState(), run.explanationNames(),
                                                  run.dialogs());
    host_ = std::make_unique<GuideHost>(run.dialogs(), *panel_);
    editor_ = std::make_unique<NolvaAnswerEditor>(EditorVariant::Nolva, *host_);
    viewer_->setFocusAnswerField([this] { editor_->FocusAnswerField(); });

    const QString title = programTitle(Program::Nolva);
    GuidePageHooks hooks;
    hooks.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    hooks.goToPage = [this](int n) { goToPage(n); };
    pending_[1] = std::make_unique<Form1>(title, hooks);
    pending_[2] = std::make_unique<Form2>(title, hooks);
    pending_[3] = std::make_unique<Form3>(title, hooks);
    Form4Hooks practice;
    practice.showExplanation = hooks.showExplanation;
    practice.opening = [this] { practiceOpening(); };
    pending_[4] = std::make_unique<Form4>(*editor_, run.storage(), run.dialogs(), title, practice);
    for (int n = 1; n <= 4; ++n) {
        pages_[n] = pending_[n].get();
        host_->setPage(n, pending_[n].get());
    }
    host_->setPractice(static_cast<Form4 *>(pending_[4].get()));
    panel_->setTick([this] { editor_->BlinkCaret(); });

    StartupHooks &h = run.hooks();
    h.mainWindowLoaded = [this](MDIForm1 &window) { attach(window); };
    h.showFirstGuidePage = [this] {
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
        if (pending_[n])
            pending_[n].reset();
        else
            delete pages_[n].data();
    }
}

GuidePage *NolvaSession::page(int n) const
{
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
    QWidget *frame = qobject_cast<QMdiSubWindow *>(page->parentWidget());
    if (shown) {
        page->show();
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
    if (n < 1 || n > 3)
        return;
    {
        BusyPointer busy;
        letPendingEventsRun();
        for (const char *panel : {"Picture2", "Picture3"}) {
            if (QWidget *w = panelWidget(panel))
                w->hide();
        }
        setButtonColour(button(n), kLightYellow);
        for (int other = 1; other <= 5; ++other) {
            if (other != n)
                setButtonColour(button(other), kGrey);
        }
        editor_->BlinkEnabled = false;
        for (int other = 1; other <= 4; ++other) {
            if (other != n)
                setPageShown(pages_[other], false);
        }
        hideExplanationWindow();
        letPendingEventsRun();
        setPageShown(pages_[n], true);
    }
}

void NolvaSession::goToPage(int n)
{
    if (n != 2 && n != 3)
        return;
    setButtonColour(button(n), kLightYellow);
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
    if (MDIForm1 *window = run_.mainWindow())
        window->Picture1()->show();
    // The letter and digit panel directly below the main buttons, then the symbols.
    for (const char *panel : {"Picture2", "Picture3"}) {
        if (QWidget *w = panelWidget(panel))
            w->show();
    }
    colourButtons(4, {1, 2, 3, 5});
    for (int n = 1; n <= 3; ++n)
        setPageShown(pages_[n], false);
    hideExplanationWindow();
    setPageShown(pages_[4], true);
}

void NolvaSession::Command5_Click()
{
    colourButtons(5, {4, 1, 2, 3});
    letPendingEventsRun();
    if (openItemList_)
        openItemList_();
}

void NolvaSession::ensureGuideCommands(MDIForm1 &window)
{
    // The main window's frame may already hold the guide buttons and their
    // menu items; only what is missing is made here.
    QMenu *index = nullptr;
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        if (menu->actions().contains(window.owari()))
            index = menu;
    }
    QMenu *search = nullptr;
    for (const GuideCommand &command : kGuideCommands) {
        auto *b = window.findChild<QPushButton *>(QString::fromLatin1(command.button));
        if (!b) {
            b = new QPushButton(QString::fromUtf16(command.caption), window.Frame1());
            b->setObjectName(QString::fromLatin1(command.button));
            b->setFont(pageFont(14.25));
            placeTwips(b, command.twips.x(), command.twips.y(), command.twips.width(), command.twips.height());
            setButtonColour(b, kGrey);
            b->show();
        }
        auto *item = window.findChild<QAction *>(QString::fromLatin1(command.menuItem));
        if (!item) {
            const bool isSearch = qstrcmp(command.button, "Command5") == 0;
            if (isSearch && !search) {
                search = window.menuBar()->addMenu(QString::fromUtf16(kCommand5Caption));
                search->setObjectName(u"subKensa1"_s);
            }
            QMenu *menu = isSearch ? search : index;
            if (!menu)
                continue;
            item = new QAction(QString::fromUtf16(command.menuCaption), menu);
            item->setObjectName(QString::fromLatin1(command.menuItem));
            if (isSearch) {
                menu->addAction(item);
            } else {
                menu->insertAction(window.owari(), item);
                menu->insertSeparator(window.owari());
            }
            // The menu item presses its button.
            QObject::connect(item, &QAction::triggered, b, &QPushButton::click);
        }
    }
}

void NolvaSession::attach(MDIForm1 &window)
{
    panel_->setButtons(&window);
    panel_->setProgramFolder(run_.storageState().ProgramFolder);
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });
    window.mdiArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window.mdiArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    ensureGuideCommands(window);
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
    for (int n : {2, 3, 4, 1}) {
        QWidget *page = pending_[n].release();
        QMdiSubWindow *sub = window.addChildWindow(page);
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->move(0, 0);
        if (n == 4)
            static_cast<Form4 *>(page)->Form_Load();
        else
            static_cast<GuidePage *>(page)->Form_Load(state);
        sub->resize(page->size());
        if (n == 1)
            sub->show();
        else
            sub->hide();
        letPendingEventsRun();
    }

    if (const auto hand = loadHandPointer(state)) {
        for (int n = 1; n <= 6; ++n) {
            if (QPushButton *b = button(n))
                b->setCursor(*hand);
        }
    }
    editor_->BlinkEnabled = true;
    editor_->CaretErased = true;
    colourButtons(1, {2, 3, 4});
    panel_->setCaretTimerEnabled(true);
}

void NolvaSession::releaseWindows()
{
    panel_->setCaretTimerEnabled(false);
    viewer_->CloseLinkWindows();
    if (QWidget *first = viewer_->firstWindow())
        first->close();
    for (int n = 1; n <= 4; ++n)
        setPageShown(pages_[n], false);
}

} // namespace tesmal::guide
