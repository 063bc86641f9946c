#pragma once

#include "explain/explanationprint.h"
#include "explain/frmrtf.h"
#include "explain/linkword.h"
#include "shell/program.h"
#include "shell/storagestate.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTextDocument;

namespace tesmal {

class Dialogs;
class ExplanationWindow;
class frmRtf1;
class frmRtf2;

// Reads a document as the viewer shows it: the same size bound and reader
// options. False when the file cannot be read or is no RTF.
bool loadExplanationDocument(const QString &path, QTextDocument &doc);

// The explanation viewer of one program: the first explanation window, the
// chain of link windows opened from link words, and the state they share.
//
// Callers open explanations with ShowExplanation(name). The storage state
// and the name table are read at each call (the start-up fills them; a
// media rescan may change the content root), never copied.
class ExplanationViewer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExplanationViewer)

public:
    // Peskar asks before showing the same explanation again and remembers
    // the last one; Nolva does neither.
    ExplanationViewer(Program program, const StorageState &storage, const ExplanationNameTable &names,
                      Dialogs &dialogs, QObject *parent = nullptr);
    ~ExplanationViewer() override;

    // Gives the keyboard focus back to the answer field when the first
    // explanation window closes.
    void setFocusAnswerField(std::function<void()> focusAnswerField);
    void setPrintServices(PrintServices services);
    // Told of every explanation window as it is made, so that the main
    // window can unload it with the rest when the program ends.
    void setWindowLoaded(std::function<void(QWidget *)> windowLoaded) { windowLoaded_ = std::move(windowLoaded); }

    void ShowExplanation(const QString &name);
    QString ResolveExplanationPath(const QString &name);
    QString LookUpExplanationFile(const QString &name) const;
    QString LookUpExplanationName(const QString &file) const;
    void CloseLinkWindows();

    // The open windows; null when closed.
    frmRtf1 *firstWindow() const { return first_; }
    frmRtf2 *firstLinkWindow() const { return firstLink_; }
    // Link windows opened from link windows in this chain, in opening
    // order; a window closed with "一つもどる" stays in it, as null.
    const QList<QPointer<frmRtf2>> &LinkWindows() const { return linkWindows_; }

    int LinkDepth() const { return linkDepth_; }
    const QString &LastExplanation() const { return lastExplanation_; }
    bool ExplanationLoading() const { return explanationLoading_; }
    int ReferenceLinkColour() const { return referenceLinkColour_; }

    // What the windows do on the learner's mouse; public so that a test can
    // drive them without a real pointer.
    void UpdateLinkPointer(ExplanationWindow *window, QPoint viewportPos);
    void LinkClicked(ExplanationWindow *window);

private:
    void createFirstWindow();
    frmRtf2 *createLinkWindow();
    void connectView(ExplanationWindow *window);
    bool loadDocument(ExplanationWindow *window, const QString &path);
    void openFirstLink(const QString &path);
    void openLinkFromLinkWindow(const QString &path);
    void showPlaced(ExplanationWindow *window, int left, int top, int width, int height);
    void print(ExplanationWindow *window);
    void backOne(frmRtf2 *window);
    void firstWindowClosed();
    QCursor handPointer();

    Program program_;
    const StorageState &storage_;
    const ExplanationNameTable &names_;
    Dialogs &dialogs_;
    std::function<void()> focusAnswerField_;
    std::function<void(QWidget *)> windowLoaded_;
    PrintServices printServices_;

    QPointer<frmRtf1> first_;
    QPointer<frmRtf2> firstLink_;
    QList<QPointer<frmRtf2>> linkWindows_;

    QString lastExplanation_;
    bool explanationLoading_ = false;
    int referenceLinkColour_ = 0;
    int linkDepth_ = 0;
    std::optional<std::optional<QCursor>> hand_;
};

} // namespace tesmal
