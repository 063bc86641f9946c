/*
 * Opens explanation documents in a first window and a chain of link windows, and keeps the state
 * they share in one ExplanationViewer. ShowExplanation turns a name into a path, makes the first
 * window on demand, places it by the right edge of the free screen area and loads the RTF into it.
 * A click, or Enter on a marked link word, in any window goes through LinkClicked. From the first
 * window that replaces the whole chain with one fresh first-link window; from a link window it
 * appends another window, up to a depth limit. Windows are held through QPointer, so a window that
 * deleted itself on close reads as null. On each mouse move the viewer compares rendered pixels
 * around the pointer with a reference colour read from the first window's sample box, and shows
 * the hand or the arrow cursor.
 */
#include "explain/explanationviewer.h"

#include "base/atomicfile.h"

#include "base/busy.h"
#include "base/dialogs.h"
#include "base/twips.h"
#include "explain/explanationfiles.h"
#include "explain/frmrtf.h"
#include "explain/rtfreader.h"
#include "base/formkit.h"
#include "shell/pointer.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Peskar asks before showing the explanation it has just shown.
constexpr char16_t kShowAgain[] = u"今、この前に表示した説明と同じものです。再度表示しますか？";
// Twenty link windows opened from link windows are the most a chain holds.
constexpr char16_t kTwentyShown[] = u"２０件表示してます。";
constexpr char16_t kNoMoreShown[] = u"これ以上は説明資料を表示出来ません。";
// A document that exists but is no RTF, or is far larger than any
// explanation.
constexpr char16_t kCannotRead[] = u"この説明資料を読み込めませんでした。";

// Checked before a link window opens another link window. linkDepth_ counts only those windows,
// and openFirstLink resets it to zero.
constexpr int kMaxLinkDepth = 20;
// Single-shot delay on a link window after its print button is pressed; when it fires, both
// buttons go back to grey.
constexpr int kPrintTimerMs = 3000;

// Where the reference sample is read, in twips of its client area.
constexpr int kSampleXTwips = 250;
constexpr int kSampleYTwips = 170;

// A null window, or one not yet on a screen, uses the primary screen. With no screen at all the
// result is an empty rect.
QRect screenArea(const QWidget *window)
{
    QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The part the desktop leaves free: a task bar does not cover the window.
    return screen ? screen->availableGeometry() : QRect();
}

// Pixels of a widget as it renders, read from one grab of the region asked for.
class RenderedPixels
{
public:
    // Intersecting with widget->rect() keeps the grab inside the widget. A region wholly outside
    // leaves image_ null, so every read returns -1.
    RenderedPixels(QWidget *widget, const QRect &wanted)
        : area_(wanted.intersected(widget->rect()))
    {
        if (area_.isEmpty())
            return;
        // grab yields device pixels, so on a screen scaled by 2 the image is twice the size of
        // area_. ratio_ maps logical coordinates back to image pixels.
        const QPixmap pixmap = widget->grab(area_);
        image_ = pixmap.toImage();
        ratio_ = pixmap.devicePixelRatio();
    }

    // The packed colour of the pixel, or -1 when it cannot be read.
    int operator()(int x, int y) const
    {
        // x and y are widget coordinates, not image coordinates.
        if (image_.isNull() || !area_.contains(x, y))
            return -1;
        // Example: area_ at (10, 5), ratio 1.5, point (12, 7): offset (2, 2) times 1.5 gives image
        // pixel (3, 3).
        const QPoint at(qFloor((x - area_.x()) * ratio_), qFloor((y - area_.y()) * ratio_));
        if (!image_.valid(at))
            return -1;
        const QRgb rgb = image_.pixel(at);
        // Same packed form as kLinkColour, so the value can be compared with it directly.
        return packedColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

private:
    QRect area_;
    QImage image_;
    qreal ratio_ = 1;
};

// Link words are drawn unsmoothed: the pointer finds them by their pixels.
RtfReadOptions documentOptions()
{
    RtfReadOptions options;
    // kLinkColour is also the fallback UpdateLinkPointer uses when the sample cannot be read.
    options.unsmoothedColour = colourFromPacked(kLinkColour);
    return options;
}

} // namespace

bool loadExplanationDocument(const QString &path, QTextDocument &doc)
{
    // Only a regular file that is not a link: a FIFO would block the open, a
    // device never end, a link show a file from outside the course. Nothing
    // over the reader's own bound is read into memory.
    const RtfReadOptions options = documentOptions();
    // readRegularFile gives nullopt on any refusal; the short-circuit keeps readRtf from seeing a
    // missing buffer.
    const std::optional<QByteArray> bytes = readRegularFile(path, options.maxDocumentBytes);
    return bytes && readRtf(*bytes, doc, options);
}

ExplanationViewer::ExplanationViewer(Program program, const StorageState &storage,
                                     const ExplanationNameTable &names, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , program_(program)
    , storage_(storage)
    , names_(names)
    , dialogs_(dialogs)
{
}

ExplanationViewer::~ExplanationViewer()
{
    // Windows go without their close handling: nothing is left to focus.
    for (const QPointer<frmRtf2> &window : std::as_const(linkWindows_))
        delete window.data();
    // A window already closed has deleted itself, so its QPointer is null and deleting null does
    // nothing.
    delete firstLink_.data();
    delete first_.data();
}

void ExplanationViewer::setFocusAnswerField(std::function<void()> focusAnswerField)
{
    focusAnswerField_ = std::move(focusAnswerField);
}

void ExplanationViewer::setPrintServices(PrintServices services)
{
    printServices_ = std::move(services);
}

QString ExplanationViewer::LookUpExplanationFile(const QString &name) const
{
    return tesmal::LookUpExplanationFile(names_, name);
}

QString ExplanationViewer::LookUpExplanationName(const QString &file) const
{
    return tesmal::LookUpExplanationName(names_, file);
}

// Reads the shared storage state and name table at call time. ShowExplanation and LinkClicked both
// stop on an empty result.
QString ExplanationViewer::ResolveExplanationPath(const QString &name)
{
    return tesmal::ResolveExplanationPath(storage_, names_, dialogs_, name);
}

void ExplanationViewer::ShowExplanation(const QString &name)
{
    // Only Peskar asks and records lastExplanation_; for Nolva it stays empty.
    const bool peskar = program_ == Program::Peskar;
    // Declining returns before any path lookup or window change.
    if (peskar && name == lastExplanation_
        && !dialogs_.askYesNo(QString::fromUtf16(kShowAgain), DialogIcon::Question))
        return;
    const QString path = ResolveExplanationPath(name);
    if (path.isEmpty())
        return;
    // first_ is a QPointer, so once the window has closed and deleted itself, the next call makes
    // a new one.
    if (!first_)
        createFirstWindow();
    // Restored first, and pending events run, so the placement below applies to a normal window.
    if (first_->isMinimized()) {
        first_->showNormal();
        letPendingEventsRun();
    }
    {
        const BusyPointer busy;
        const QRect screen = screenArea(first_);
        // The left edge sits 9100 twips short of the screen width, so the 9000-twip window stands
        // 100 twips in from the right edge; it is 200 twips from the top and 600 twips shorter
        // than the screen.
        showPlaced(first_, pixelsToTwips(screen.width()) - 9100, 200, 9000, pixelsToTwips(screen.height()) - 600);
        loadDocument(first_, path);
        // Recorded whether or not the read succeeded; loadDocument's result is not checked here.
        if (peskar)
            lastExplanation_ = name;
    }
}

void ExplanationViewer::createFirstWindow()
{
    first_ = new frmRtf1;
    // windowLoaded_ hears of the window before any connection is made.
    if (windowLoaded_)
        windowLoaded_(first_);
    // A new first window starts a new chain, so the entries of the old one are dropped.
    linkWindows_.clear();
    frmRtf1 *window = first_;
    connectView(window);
    // A click on the sample box sends the focus back to the document view.
    connect(window->RichTextBox2(), &ReferenceSample::clicked, this, [window] {
        if (window->RichTextBox1()->isVisible())
            window->RichTextBox1()->setFocus();
    });
    connect(window->Command1(), &QPushButton::clicked, this, [this, window] { print(window); });
    // "もどる": the colours show the press, pending events let them paint, then close emits closed,
    // which runs firstWindowClosed.
    connect(window->Command2(), &QPushButton::clicked, this, [window] {
        setButtonColour(window->Command2(), kLightYellow);
        setButtonColour(window->Command1(), kGrey);
        letPendingEventsRun();
        window->close();
    });
    connect(window, &ExplanationWindow::closed, this, &ExplanationViewer::firstWindowClosed);
}

frmRtf2 *ExplanationViewer::createLinkWindow()
{
    auto *window = new frmRtf2;
    if (windowLoaded_)
        windowLoaded_(window);
    connectView(window);
    // Only the interval is set here; print starts the timer.
    window->Timer1()->setInterval(kPrintTimerMs);
    connect(window->Timer1(), &QTimer::timeout, this, [window] {
        setButtonColour(window->Command1(), kGrey);
        setButtonColour(window->Command2(), kGrey);
        letPendingEventsRun();
    });
    connect(window->Command1(), &QPushButton::clicked, this, [this, window] { print(window); });
    connect(window->Command2(), &QPushButton::clicked, this, [this, window] { backOne(window); });
    // "表示終了" on any link window closes the whole chain, the first-link window included.
    connect(window->Command3(), &QPushButton::clicked, this, &ExplanationViewer::CloseLinkWindows);
    return window;
}

void ExplanationViewer::connectView(ExplanationWindow *window)
{
    // The first window and every link window share these handlers; the lambda captures which
    // window sent the event.
    connect(window->RichTextBox1(), &RichTextView::mouseMoved, this,
            [this, window](QPoint pos) { UpdateLinkPointer(window, pos); });
    connect(window->RichTextBox1(), &RichTextView::mouseReleased, this, [this, window] { LinkClicked(window); });
    // Enter on a marked link word opens it just as a mouse release over it does.
    connect(window->RichTextBox1(), &RichTextView::linkChosen, this, [this, window] { LinkClicked(window); });
}

void ExplanationViewer::showPlaced(ExplanationWindow *window, int left, int top, int width, int height)
{
    const QRect screen = screenArea(window);
    // left and top are twips from the top-left of the free desktop area, not of the whole screen.
    window->move(screen.x() + twipsToPixels(left), screen.y() + twipsToPixels(top));
    window->resize(twipsToPixels(width), twipsToPixels(height));
    window->show();
    // Raised and focused only when show has actually made the window visible.
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        window->RichTextBox1()->setFocus();
    }
}

bool ExplanationViewer::loadDocument(ExplanationWindow *window, const QString &path)
{
    // While this is true, UpdateLinkPointer ignores mouse moves.
    explanationLoading_ = true;
    // Paints the view at once, before the read, which may be slow.
    window->RichTextBox1()->repaint();
    auto *doc = new QTextDocument(window->RichTextBox1());
    const bool read = loadExplanationDocument(path, *doc);
    // Shown even when reading failed, so the previous document never stays on screen.
    window->RichTextBox1()->showDocument(doc);
    explanationLoading_ = false;
    if (!read) {
        // The log gets the file problem, or a generic reason when there is none; the learner sees
        // only kCannotRead.
        const QString problem = describeFileProblem(path);
        dialogs_.logFailure(path, problem.isEmpty() ? u"could not be read as a document"_s : problem);
        dialogs_.message(QString::fromUtf16(kCannotRead));
    }
    return read;
}

void ExplanationViewer::LinkClicked(ExplanationWindow *window)
{
    // The two kinds of window scan for link words differently (LinkScan) and open them
    // differently.
    const bool fromFirst = window == first_.data();
    RichTextView *view = window->RichTextBox1();
    // A plain click leaves an empty selection at the click point. A link word marked with Tab
    // gives its whole span.
    const QTextCursor selection = view->textCursor();
    const std::optional<LinkWord> word =
        FindLinkWord(*view->document(), selection.selectionStart(), selection.selectionEnd(),
                     fromFirst ? LinkScan::FirstWindow : LinkScan::LinkWindow);
    if (!word)
        return;
    // Collapsing the selection to the word's start clears it, so a second Enter does not emit
    // linkChosen again.
    QTextCursor caret(view->document());
    caret.setPosition(word->start);
    view->setTextCursor(caret);
    const QString path = ResolveExplanationPath(word->name);
    if (path.isEmpty())
        return;
    if (fromFirst)
        openFirstLink(path);
    else
        openLinkFromLinkWindow(path);
}

void ExplanationViewer::openFirstLink(const QString &path)
{
    // A link from the first window always throws away the whole chain and starts one first-link
    // window at depth zero.
    CloseLinkWindows();
    const BusyPointer busy;
    linkDepth_ = 0;
    firstLink_ = createLinkWindow();
    const QRect screen = screenArea(firstLink_);
    firstLink_->RichTextBox1()->repaint();
    showPlaced(firstLink_, 50, 400, 9000, pixelsToTwips(screen.height()) - 1000);
    loadDocument(firstLink_, path);
}

void ExplanationViewer::openLinkFromLinkWindow(const QString &path)
{
    // The first-link window is not counted, so a chain holds it plus at most 20 more windows. At
    // depth 20 the learner gets the message and nothing opens.
    if (linkDepth_ >= kMaxLinkDepth) {
        dialogs_.message(QString::fromUtf16(kTwentyShown) + u"\r\n\r\n"_s + QString::fromUtf16(kNoMoreShown));
        return;
    }
    const BusyPointer busy;
    ++linkDepth_;
    frmRtf2 *window = createLinkWindow();
    // Appended before the load, so a window whose document failed still stays in the chain.
    linkWindows_.append(window);
    const QRect screen = screenArea(window);
    showPlaced(window, 50, 400, 9000, pixelsToTwips(screen.height()) - 1000);
    if (window->isMinimized()) {
        window->showNormal();
        letPendingEventsRun();
    }
    window->RichTextBox1()->repaint();
    loadDocument(window, path);
}

void ExplanationViewer::CloseLinkWindows()
{
    // exchange empties linkWindows_ before any close, so nothing run by a close sees the old list.
    const QList<QPointer<frmRtf2>> windows = std::exchange(linkWindows_, {});
    for (const QPointer<frmRtf2> &window : windows)
        if (window)
            window->close();
    if (firstLink_)
        firstLink_->close();
}

void ExplanationViewer::backOne(frmRtf2 *window)
{
    setButtonColour(window->Command2(), kLightYellow);
    setButtonColour(window->Command1(), kGrey);
    letPendingEventsRun();
    // WA_DeleteOnClose deletes through deleteLater, so the pointer can still be set after the
    // close; isClosed skips a window that is already closing.
    if (firstLink_ && !firstLink_->isClosed())
        firstLink_->RichTextBox1()->repaint();
    // Closes only this window; the rest of the chain stays open, and this window's entry reads as
    // null from now on.
    window->close();
}

void ExplanationViewer::firstWindowClosed()
{
    // Closing the first window takes every link window with it.
    CloseLinkWindows();
    if (focusAnswerField_)
        focusAnswerField_();
    letPendingEventsRun();
}

void ExplanationViewer::print(ExplanationWindow *window)
{
    // A link window's timer greys both buttons later. The first window greys its print button
    // straight after printing instead.
    auto *linkWindow = qobject_cast<frmRtf2 *>(window);
    setButtonColour(window->Command1(), kLightYellow);
    setButtonColour(window->Command2(), kGrey);
    if (linkWindow)
        linkWindow->Timer1()->start();
    letPendingEventsRun();
    RichTextView *view = window->RichTextBox1();
    printExplanation(*view->document(), view->textCursor(), dialogs_, printServices_);
    if (!linkWindow) {
        setButtonColour(window->Command1(), kGrey);
        letPendingEventsRun();
    }
}

QCursor ExplanationViewer::handPointer()
{
    // The outer optional records whether loading was tried, the inner one whether the cursor file
    // gave a cursor. It is loaded only once, even when that failed.
    if (!hand_)
        hand_ = loadHandPointer(storage_);
    // Without the cursor file the system's own hand says the same.
    return hand_->value_or(QCursor(Qt::PointingHandCursor));
}

void ExplanationViewer::UpdateLinkPointer(ExplanationWindow *window, QPoint viewportPos)
{
    if (explanationLoading_)
        return;
    RichTextView *view = window->RichTextBox1();
    // Only the first window has the sample box, so referenceLinkColour_ is refreshed only on moves
    // over it. Link windows use the last value read, which is 0 until the first window has had a
    // move.
    if (auto *first = qobject_cast<frmRtf1 *>(window)) {
        // Dragged partly off the right edge: back inside.
        const QRect screen = screenArea(first);
        const QRect frame = first->frameGeometry();
        // Only the right edge is corrected; the vertical position stays.
        if (frame.right() > screen.right())
            first->move(screen.right() + 1 - frame.width(), first->pos().y());

        const int x = probePixel(kSampleXTwips, kTwipsPerPixel);
        const int y = probePixel(kSampleYTwips, kTwipsPerPixel);
        // A one-pixel grab at the sample point. -1, a point outside the viewport, falls back to
        // kLinkColour.
        const int sample = RenderedPixels(first->RichTextBox2()->viewport(), QRect(x, y, 1, 1))(x, y);
        referenceLinkColour_ = sample < 0 ? kLinkColour : sample;
    }
    const int px = viewportPos.x();
    const int py = viewportPos.y();
    // Reads 20 pixels either side of the pointer and 20 below it. Example: a pointer at (100, 50)
    // covers x 80 to 120 and y 50 to 70.
    const RenderedPixels pixels(view->viewport(), QRect(px - 20, py, 41, 21));
    const bool overLink = linkPixelsAround(pixels, px, py, referenceLinkColour_);
    view->viewport()->setCursor(overLink ? handPointer() : QCursor(Qt::ArrowCursor));
}

} // namespace tesmal
