#include "problems/peskarsession.h"

#include "base/appsetup.h"
#include "base/twips.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "problems/form3.h"
#include "base/formkit.h"
#include "shell/frmfirst.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

PeskarSession::PeskarSession(ProgramRun &run) : run_(run)
{
    panel_ = std::make_unique<ButtonEditorPanel>(nullptr, run.storageState().ProgramFolder);
    viewer_ = std::make_unique<ExplanationViewer>(Program::Peskar, run.storageState(), run.explanationNames(),
                                                  run.dialogs());
    viewer_->setFocusAnswerField([this] {
        if (form_)
            form_->editor().FocusAnswerField();
    });
    Form3Hooks hooks;
    hooks.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    hooks.closeSplash = [this] {
        if (frmFirst *splash = run_.splash())
            splash->close();
    };
    hooks.showEndForm = [this] { run_.showEndForm(); };
    pending_ = std::make_unique<Form3>(run.storage(), run.dialogs(), *panel_, programTitle(Program::Peskar),
                                       std::move(hooks));
    form_ = pending_.get();
    panel_->setTick([this] {
        if (form_)
            form_->editor().BlinkCaret();
    });

    StartupHooks &h = run.hooks();
    h.resetAttemptCounts = [this] { form_->page().zeroAttemptCounts(); };
    h.readAttemptCounts = [this] { form_->page().ReadAttemptCounts(); };
    h.dataLoadFailed = [this] { return form_ && form_->page().DataLoadFailed; };
    h.mainWindowLoaded = [this](MDIForm1 &window) { attach(window); };
}

Form3 *PeskarSession::form() const
{
    return form_;
}

PeskarSession::~PeskarSession()
{
    panel_->setCaretTimerEnabled(false);
    viewer_->CloseLinkWindows();
    // The page goes before the panel and viewer it calls, even while the
    // main window that holds it is still there. Before the main window took
    // it in (every early end of the start), it is still ours alone.
    if (pending_)
        pending_.reset();
    else
        delete form_.data();
}

void PeskarSession::attach(MDIForm1 &window)
{
    panel_->setButtons(&window);
    panel_->setProgramFolder(run_.storageState().ProgramFolder);
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });

    auto *pageButton = new QPushButton(QString::fromUtf16(kPageButtonCaption), window.Frame1());
    pageButton->setObjectName(u"Command3"_s);
    pageButton->setFont(formFont(kFacePMincho, 14.25, true));
    placeTwips(pageButton, 60, 60, 1095, 420);
    setButtonColour(pageButton, kLightYellow);
    pageButton->show();
    QObject::connect(pageButton, &QPushButton::clicked, pageButton, [this] {
        if (form_)
            form_->Command3_Click();
    });
    auto *mondai3 = new QAction(QString::fromUtf16(kPageButtonCaption), window.indexMenu());
    mondai3->setObjectName(u"mondai3"_s);
    window.indexMenu()->insertAction(window.owari(), mondai3);
    window.indexMenu()->insertSeparator(window.owari());
    QObject::connect(mondai3, &QAction::triggered, pageButton, &QPushButton::click);

    Form3 *form = pending_.release();
    QMdiSubWindow *sub = window.addChildWindow(form);
    sub->setWindowFlags(Qt::FramelessWindowHint);
    sub->move(0, 0);
    form->Form_Load();
    sub->resize(form->size());
    form->Command3_Click();
    sub->resize(form->size());
    sub->show();
    panel_->setCaretTimerEnabled(true);
}

} // namespace tesmal
