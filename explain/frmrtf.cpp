/*
 * Builds the two kinds of explanation window and their widgets. ExplanationWindow holds a dark
 * strip of buttons over a read-only RichTextView and keeps both laid out as the window resizes.
 * frmRtf1 adds a small box in the link colour and two buttons; frmRtf2 adds three buttons and a
 * single-shot timer. The view reports mouse moves, mouse releases and Enter on a marked link word
 * as signals. It lets Tab walk the link words before the focus moves on to the buttons. Every
 * window deletes itself on close and sends closed once.
 */
#include "explain/frmrtf.h"

#include "base/appsetup.h"
#include "base/twips.h"
#include "base/formkit.h"
#include "explain/linkword.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kCaption[] = u" 説明";
constexpr char16_t kPrint[] = u"印刷";
constexpr char16_t kBack[] = u"もどる";
constexpr char16_t kBackOne[] = u"一つもどる";
constexpr char16_t kEndShowing[] = u"表示終了";
constexpr char16_t kSampleTip[] = u"パソコン動作自動設定の窓です。";
constexpr char16_t kSampleName[] = u"リンクの色の見本";
constexpr char16_t kDocumentName[] = u"説明の本文";

// Packed 0xRRGGBB values, as QColor takes them.
constexpr QRgb kStripColour = 0x004040;
constexpr QRgb kLinkColourRgb = 0x800000;

// colourSettable false keeps the platform's button colour; only "表示終了" is made that way.
QPushButton *makeButton(QWidget *strip, const char *name, const char16_t *caption, bool colourSettable)
{
    auto *button = new QPushButton(QString::fromUtf16(caption), strip);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(formFont(kFacePMincho, 14.25, true));
    if (colourSettable)
        setButtonColour(button, kGrey);
    return button;
}

} // namespace

RichTextView::RichTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    // The documents fix their own text colours (dark red link words, blue
    // headings) for white paper, so the paper is fixed too: a dark desktop
    // would otherwise put them on dark grey.
    QPalette paper = palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    setPalette(paper);
    // Without tracking, mouse moves arrive only while a button is held, and the link pointer could
    // not follow the mouse.
    viewport()->setMouseTracking(true);
}

void RichTextView::showDocument(QTextDocument *doc)
{
    // The view's first document belongs to it and goes with setDocument();
    // the ones given here belong to the view widget and go afterwards.
    QTextDocument *old = document();
    // given is false for a document the view does not own as a given one, and for the same
    // document shown again, so neither is deleted.
    const bool given = old && old != doc && old->parent() == this;
    doc->setParent(this);
    // Text in the document with no font of its own gets the view's font.
    doc->setDefaultFont(font());
    setDocument(doc);
    setReadOnly(true);
    // Deleted only after setDocument, so the view never points at a freed document.
    if (given)
        delete old;
}

void RichTextView::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    // QTextEdit gets these events through its viewport, so the point is in viewport coordinates,
    // the ones RenderedPixels grabs in.
    Q_EMIT mouseMoved(event->position().toPoint());
}

void RichTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    Q_EMIT mouseReleased();
}

bool RichTextView::markNextLink(bool forward)
{
    const QTextCursor now = textCursor();
    // Forward starts after the marked word and backward before it, so each Tab steps to the next
    // word instead of marking the same one again.
    const int from = forward ? (now.hasSelection() ? now.selectionEnd() : now.position())
                             : (now.hasSelection() ? now.selectionStart() : now.position());
    const std::optional<LinkWordSpan> run = nextLinkWord(*document(), from, forward);
    if (!run)
        return false;
    QTextCursor mark(document());
    mark.setPosition(run->start);
    // The anchor sits at the start and the position at the end, so the word is selected, which
    // keyPressEvent takes as a marked link.
    mark.setPosition(run->end, QTextCursor::KeepAnchor);
    setTextCursor(mark);
    ensureCursorVisible();
    return true;
}

bool RichTextView::focusNextPrevChild(bool next)
{
    // Tab walks the link words; past the last one it goes on to the buttons.
    if (hasFocus() && markNextLink(next))
        return true;
    // Reached when there is no link word that way, or the view does not have the focus.
    return QTextEdit::focusNextPrevChild(next);
}

void RichTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Come in with Tab, the first link word is marked; with Shift+Tab the last.
    const bool tab = event->reason() == Qt::TabFocusReason;
    if (tab || event->reason() == Qt::BacktabFocusReason) {
        QTextCursor edge(document());
        // Example: with Shift+Tab the caret goes to End and the backward search marks the last
        // link word.
        edge.movePosition(tab ? QTextCursor::Start : QTextCursor::End);
        setTextCursor(edge);
        markNextLink(tab);
    }
}

void RichTextView::keyPressEvent(QKeyEvent *event)
{
    // With a selection Enter is taken and signalled; without one it goes to QTextEdit as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && textCursor().hasSelection()) {
        event->accept();
        Q_EMIT linkChosen();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

ReferenceSample::ReferenceSample(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(kLinkColourRgb));
    setPalette(palette);
    setToolTip(QString::fromUtf16(kSampleTip));
    setAccessibleName(QString::fromUtf16(kSampleName));
    // Nothing to read or do here from the keyboard: Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
}

void ReferenceSample::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    // Qt sends a press before a double-click, so a double-click emits clicked twice.
    Q_EMIT clicked();
}

void ReferenceSample::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT clicked();
}

ExplanationWindow::ExplanationWindow(int stripHeightTwips, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , picture1_(new QFrame(this))
    , richTextBox1_(new RichTextView(this))
{
    // After the close the window is deleted, and the viewer's QPointers to it read null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf16(kCaption));
    setFont(formFont(kFacePMincho, 9, false));
    picture1_->setObjectName(u"Picture1"_s);
    setBackgroundColour(picture1_, kStripColour);
    // Only the height is set here; resizeEvent sets the width.
    picture1_->resize(picture1_->width(), twipsToPixels(stripHeightTwips));
    richTextBox1_->setObjectName(u"RichTextBox1"_s);
    richTextBox1_->setAccessibleName(QString::fromUtf16(kDocumentName));
}

void ExplanationWindow::layOutLoaded()
{
    const int strip = picture1_->height();
    // Keeps the x the view was placed at and leaves it 20 twips short of the window width.
    richTextBox1_->setGeometry(richTextBox1_->x(), strip, width() - twipsToPixels(20), height() - strip);
}

void ExplanationWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Minimized, the layout keeps its sizes from before.
    if (isMinimized())
        return;
    const int strip = picture1_->height();
    picture1_->setGeometry(0, 0, width(), strip);
    // After a resize the view spans the full width, unlike the first layout.
    richTextBox1_->setGeometry(0, richTextBox1_->y(), width(), height() - strip);
}

void ExplanationWindow::closeEvent(QCloseEvent *event)
{
    // The close is always accepted. closed_ makes a second close, for example CloseLinkWindows
    // reaching a window that is already closing, send nothing.
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    Q_EMIT closed();
}

frmRtf1::frmRtf1(QWidget *parent)
    : ExplanationWindow(615, parent)
    , richTextBox2_(new ReferenceSample(picture1_))
{
    setObjectName(u"frmRtf1"_s);
    placeTwips(picture1_, 0, 60, 8835, 615);
    richTextBox2_->setObjectName(u"RichTextBox2"_s);
    placeTwips(richTextBox2_, 8100, 60, 615, 435);
    command1_ = makeButton(picture1_, "Command1", kPrint, true);
    placeTwips(command1_, 4800, 60, 1575, 435);
    command2_ = makeButton(picture1_, "Command2", kBack, true);
    placeTwips(command2_, 6480, 60, 1575, 435);
    placeTwips(richTextBox1_, 0, 720, 8835, 6315);

    // The height is the view's top plus its height, so the view reaches the bottom of the window.
    resize(twipsToPixels(9015), twipsToPixels(720 + 6315));
    layOutLoaded();
}

frmRtf2::frmRtf2(QWidget *parent)
    : ExplanationWindow(675, parent)
    , timer1_(new QTimer(this))
{
    setObjectName(u"frmRtf2"_s);
    placeTwips(picture1_, 0, 0, 8860, 675);
    command1_ = makeButton(picture1_, "Command1", kPrint, true);
    placeTwips(command1_, 60, 60, 1455, 495);
    command3_ = makeButton(picture1_, "Command3", kEndShowing, false);
    placeTwips(command3_, 4860, 60, 1935, 495);
    command2_ = makeButton(picture1_, "Command2", kBackOne, true);
    placeTwips(command2_, 6840, 60, 1935, 495);
    placeTwips(richTextBox1_, 0, 720, 8865, 7515);
    timer1_->setObjectName(u"Timer1"_s);
    // Single shot: one colour revert for each print press.
    timer1_->setSingleShot(true);

    resize(twipsToPixels(9000), twipsToPixels(720 + 7515));
    layOutLoaded();
}

} // namespace tesmal
