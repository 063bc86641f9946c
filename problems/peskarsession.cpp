#include "problems/peskarsession.h"

#include "problems/frmseiseki.h"

#include "base/appsetup.h"
#include "base/busy.h"
#include "base/twips.h"
#include "editor/buttonpanel.h"
#include "explain/explanationviewer.h"
#include "explain/kensa.h"
#include "problems/form3.h"
#include "problems/frmdatalsave.h"
#include "problems/learnerstart.h"
#include "problems/learnerwork.h"
#include "problems/peskarquit.h"
#include "base/formkit.h"
#include "shell/frmfirst.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QWindow>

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
    hooks.setProgressCaption = [this](const QString &caption) {
        if (auto *button = progressButton())
            button->setText(caption);
    };
    hooks.setProgressHighlighted = [this](bool on) {
        setButtonColour(progressButton(), on ? kLightYellow : kGrey);
    };
    hooks.showField = [this](QWidget *field) {
        if (MDIForm1 *window = run_.mainWindow())
            window->showInClientArea(field);
    };
    hooks.pageOpened = [this] {
        if (MDIForm1 *window = run_.mainWindow()) {
            window->Picture5()->show();
            window->colourPageButtons();
        }
    };
    pending_ = std::make_unique<Form3>(run.storage(), run.dialogs(), *panel_, programTitle(Program::Peskar),
                                       std::move(hooks));
    form_ = pending_.get();
    panel_->setEditor(form_->editor(), *form_, form_);

    // Of two volumes with the course's label, the one with the whole course.
    run.storage().setCourseGaps(peskarCourseGaps);

    StartupHooks &h = run.hooks();
    h.resetAttemptCounts = [this] { form_->page().zeroAttemptCounts(); };
    h.readAttemptCounts = [this] {
        // Work an earlier run could not save reaches its owner before any
        // count is read, so no later attempt takes an earlier one's name.
        return openLearnerRecords(run_.storageState(), form_->page(), run_.dialogs()) == RecordsStart::Ready;
    };
    h.dataLoadFailed = [this] { return form_ && form_->page().DataLoadFailed; };
    h.closeRequest = [this](MDIForm1 &window) { return closeRequest(window); };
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

QPushButton *PeskarSession::progressButton() const
{
    MDIForm1 *window = run_.mainWindow();
    return window ? window->findChild<QPushButton *>(u"Command5"_s) : nullptr;
}

SaveProgress *PeskarSession::progressWindow(MDIForm1 &window)
{
    if (!saveWindow_) {
        saveWindow_ = std::make_unique<frmDataLSave>();
        // Kept off the task bar by standing over the main window, which does
        // not own it.
        saveWindow_->winId();
        if (QWindow *handle = saveWindow_->windowHandle())
            handle->setTransientParent(window.windowHandle());
    }
    return saveWindow_.get();
}

bool PeskarSession::closeRequest(MDIForm1 &window)
{
    if (!form_)
        return true;
    PeskarQuit quit({run_.storage(), run_.dialogs(), form_->page(),
                     [&window](bool on) { setButtonColour(window.Command6(), on ? kLightYellow : kGrey); },
                     [this, &window] { return progressWindow(window); }});
    return quit.closeRequest();
}

void PeskarSession::endWithoutContent(MDIForm1 &window)
{
    // The end stays, but the learner's work goes to the store first, as at
    // a quit: nothing waits on a recovery at the next start.
    if (form_) {
        PeskarQuit quit({run_.storage(), run_.dialogs(), form_->page(), {},
                         [this, &window] { return progressWindow(window); }});
        quit.saveBeforeEnd();
    }
    QCoreApplication::exit(0);
}

void PeskarSession::addProgressCommands(MDIForm1 &window)
{
    // The progress button and keika_1, which presses it, step back through
    // the attempts; syokika empties the page.
    QObject::connect(&window, &MDIForm1::Command5_Click, &window, [this] {
        if (form_)
            form_->page().ShowNextAttempt();
    });
    QObject::connect(&window, &MDIForm1::syokika_Click, &window, [this] {
        if (form_)
            form_->page().ResetPage();
    });
}

void PeskarSession::showResults(MDIForm1 &window)
{
    if (!form_)
        return;
    if (!results_) {
        frmSeiseki::Source source;
        source.learner = run_.storageState().LearnerNumber;
        source.read = [this]() -> QList<FieldResult> {
            if (!form_)
                return {};
            ProblemPage &page = form_->page();
            const int fields = form_->editor().Pages[kProblemPageNumber].LastField + 1;
            const auto &counts = page.AttemptCount[kProblemPageNumber];
            // As the page finds an attempt: the working folder first.
            return gradeAttempts({page.userFolder(QString::fromUtf16(kAnswerFolderName)), page.storeAnswerFolder()},
                                 std::span(counts.data(), std::size_t(fields)), keysOfPage(page, fields));
        };
        source.fieldTwips = [this](int field) {
            return form_ ? form_->canvasSizeTwips(kProblemPageNumber, field) : QSize();
        };
        source.print = [&window](const QImage &image) {
            return window.printImage(image, QString::fromUtf16(kResultsPdfStem));
        };
        results_ = std::make_unique<frmSeiseki>(std::move(source));
        window.trackWindow(results_.get());
    }
    BusyPointer busy;
    results_->refresh();
    results_->show();
    results_->raise();
    results_->activateWindow();
}

void PeskarSession::attach(MDIForm1 &window)
{
    window.setEditorPanel(panel_.get());
    window.setDialogs(&run_.dialogs());
    panel_->setProgramFolder(run_.storageState().ProgramFolder);
    viewer_->setWindowLoaded([&window](QWidget *explanation) { window.trackWindow(explanation); });

    ItemListServices items;
    items.showExplanation = [this](const QString &name) { viewer_->ShowExplanation(name); };
    items.windowLoaded = [&window](QWidget *list) { window.trackWindow(list); };
    items.endProgram = [this, &window] { endWithoutContent(window); };
    itemList_ = std::make_unique<ItemListWindows>(run_.storage(), run_.explanationNames(), run_.dialogs(),
                                                  std::move(items));
    QObject::connect(&window, &MDIForm1::itemListRequested, itemList_.get(), &ItemListWindows::OpenItemList);
    // While the item list is shown, the page coming to the front leaves the
    // keyboard where the learner put it.
    if (form_) {
        form_->setItemListVisibleQuery([this] {
            const KenSa *list = itemList_ ? itemList_->kenSa() : nullptr;
            return list && list->isVisible();
        });
    }
    QObject::connect(&window, &MDIForm1::resultsRequested, &window, [this, &window] { showResults(window); });

    QObject::connect(&window, &MDIForm1::Command3_Click, &window, [this] {
        if (form_)
            form_->Command3_Click();
    });

    addProgressCommands(window);

    Form3 *form = pending_.release();
    form->page().StartHistory();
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
