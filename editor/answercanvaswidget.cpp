#include "editor/answercanvaswidget.h"

#include "editor/symbolroutes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tesmal {

namespace {
constexpr int kBorder = 1;
// The drawing reaches this far past the field's own width, in its units:
// fifty symbols of 26 and a gap of 8 after each fraction fit with room left.
constexpr int kDrawingUnits = 1700;
// The marks at an edge where symbols are hidden.
constexpr int kMarkWidth = 4;
constexpr int kMarkHalfHeight = 5;
const QColor kMarkColour(0x59, 0x59, 0x59);
// The focus mark: a frame in a blue far from the answer's own blue and
// black, 4.5:1 and more against white.
const QColor kFocusColour(0x00, 0x5F, 0xB8);
constexpr int kFocusWidth = 2;
} // namespace

// An answer field as assistive technology sees it: an editable text whose
// text is the answer read out and whose cursor is the caret.
class AnswerCanvasAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AnswerCanvasAccessible(AnswerCanvasWidget *canvas)
        : QAccessibleWidget(canvas, QAccessible::EditableText)
    {
    }

    AnswerCanvasWidget *canvas() const { return static_cast<AnswerCanvasWidget *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.focusable = true;
        s.multiLine = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return canvas()->spokenText();
        return QAccessibleWidget::text(t);
    }

    // Text
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return canvas()->spokenCaret(); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = canvas()->spokenText();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(canvas()->spokenText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
};

namespace {

QAccessibleInterface *canvasAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(AnswerCanvasWidget::staticMetaObject.className()) && object->isWidgetType())
        return new AnswerCanvasAccessible(static_cast<AnswerCanvasWidget *>(object));
    return nullptr;
}

} // namespace

AnswerCanvasWidget::AnswerCanvasWidget(int index, QWidget *parent)
    : QWidget(parent), index_(index)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("Picture1_%1").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

QSize AnswerCanvasWidget::innerSize() const
{
    return (size() - QSize(2 * kBorder, 2 * kBorder)).expandedTo(QSize(1, 1));
}

void AnswerCanvasWidget::setScale(const CanvasScale &scale)
{
    mapping_.scale = scale;
}

void AnswerCanvasWidget::ensureImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize inner = innerSize();
    const int scaleWidth = mapping_.scale.ScaleWidth;
    const qreal drawingWidth =
        scaleWidth > 0 ? inner.width() * qreal(scaleWidth + kDrawingUnits) / scaleWidth : inner.width();
    const QSize pixels = QSizeF(drawingWidth * ratio, inner.height() * ratio).toSize();
    if (image_.size() == pixels && image_.devicePixelRatio() == ratio)
        return;
    QImage fresh(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = fresh;
    mapping_.size = inner;
}

PainterCanvas AnswerCanvasWidget::painterCanvas()
{
    ensureImage();
    return PainterCanvas(image_, mapping_);
}

void AnswerCanvasWidget::clear()
{
    ensureImage();
    image_.fill(Qt::white);
    update();
}

void AnswerCanvasWidget::setView(const CanvasView &view)
{
    if (view == view_)
        return;
    view_ = view;
    update();
}

qreal AnswerCanvasWidget::scrollPixels() const
{
    const int scaleWidth = mapping_.scale.ScaleWidth;
    if (scaleWidth <= 0)
        return 0;
    // Whole device pixels, so the caret's line stays sharp.
    const qreal ratio = image_.isNull() ? devicePixelRatioF() : image_.devicePixelRatio();
    return std::round(view_.scrollX * mapping_.size.width() / scaleWidth * ratio) / ratio;
}

QImage AnswerCanvasWidget::wholeAnswerImage() const
{
    if (image_.isNull())
        return image_;
    const qreal ratio = image_.devicePixelRatio();
    const int scaleWidth = mapping_.scale.ScaleWidth;
    qreal width = mapping_.size.width();
    // A symbol may reach a little past its cell's right edge.
    if (scaleWidth > 0)
        width = std::max(width, (view_.drawingRight + 8) * mapping_.size.width() / scaleWidth);
    QImage whole = image_.copy(0, 0, std::min(image_.width(), int(std::ceil(width * ratio))), image_.height());
    whole.setDevicePixelRatio(ratio);
    return whole;
}

void AnswerCanvasWidget::drawText(double x, double y, const QString &text, int pointSize, QRgb colour)
{
    painterCanvas().drawText(x, y, text, pointSize, colour);
    update();
}

void AnswerCanvasWidget::drawLine(double x1, double y1, double x2, double y2, QRgb colour)
{
    painterCanvas().drawLine(x1, y1, x2, y2, colour);
    update();
}

void AnswerCanvasWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull()) {
        const qreal ratio = image_.devicePixelRatio();
        const QSizeF inner = innerSize();
        const QRectF shown(scrollPixels() * ratio, 0, inner.width() * ratio, inner.height() * ratio);
        painter.drawImage(QPointF(kBorder, kBorder), image_, shown);
    }
    // Small arrowheads at an edge beyond which symbols are hidden, on a
    // white strip so that a symbol cut by the edge does not hide them.
    const qreal middle = height() / 2.0;
    const qreal strip = kMarkWidth + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkColour);
    if (view_.hiddenLeft) {
        const qreal x = kBorder + 1;
        painter.fillRect(QRectF(kBorder, kBorder, strip, height() - 2 * kBorder), Qt::white);
        painter.drawPolygon(QPolygonF{QPointF(x, middle), QPointF(x + kMarkWidth, middle - kMarkHalfHeight),
                                      QPointF(x + kMarkWidth, middle + kMarkHalfHeight)});
    }
    if (view_.hiddenRight) {
        const qreal x = width() - kBorder - 1;
        painter.fillRect(QRectF(width() - kBorder - strip, kBorder, strip, height() - 2 * kBorder), Qt::white);
        painter.drawPolygon(QPolygonF{QPointF(x, middle), QPointF(x - kMarkWidth, middle - kMarkHalfHeight),
                                      QPointF(x - kMarkWidth, middle + kMarkHalfHeight)});
    }
    painter.setBrush(Qt::NoBrush);
    // A thin sunken edge, so the field stands out on a white page.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(QColor(0xd4, 0xd0, 0xc8));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // The keyboard's place, besides the caret; never on a copy for paper.
    if (hasFocus() && s_paperCopies == 0) {
        QPen mark(kFocusColour, kFocusWidth);
        mark.setJoinStyle(Qt::MiterJoin);
        painter.setPen(mark);
        painter.drawRect(QRectF(rect()).adjusted(kFocusWidth / 2.0, kFocusWidth / 2.0, -kFocusWidth / 2.0,
                                                 -kFocusWidth / 2.0));
    }
}

void AnswerCanvasWidget::resizeEvent(QResizeEvent *)
{
    ensureImage();
}

void AnswerCanvasWidget::setSpokenSource(std::function<SpokenAnswer()> answer, std::function<int()> caretStop)
{
    spoken_ = std::move(answer);
    caretStop_ = std::move(caretStop);
}

QString AnswerCanvasWidget::spokenText() const
{
    return spoken_ ? spoken_().text : QString();
}

int AnswerCanvasWidget::spokenCaret() const
{
    if (!spoken_ || !caretStop_)
        return 0;
    const int stop = std::clamp(caretStop_(), 0, kCellCount - 1);
    return spoken_().offsets[stop];
}

void AnswerCanvasWidget::answerChanged()
{
    // The answer is read out only for a listener.
    if (!spoken_ || !QAccessible::isActive())
        return;
    const QString text = spokenText();
    if (text != toldText_) {
        QAccessibleTextUpdateEvent update(this, 0, toldText_, text);
        QAccessible::updateAccessibility(&update);
        toldText_ = text;
    }
    const int caret = spokenCaret();
    if (caret != toldCaret_) {
        QAccessibleTextCursorEvent moved(this, caret);
        QAccessible::updateAccessibility(&moved);
        toldCaret_ = caret;
    }
}

int AnswerCanvasWidget::commandKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_F6: return 117;
    default: return 0;
    }
}

int AnswerCanvasWidget::characterCode(const QString &text, int qtKey)
{
    // Enter comes as CR whatever the keypad; Tab and Esc as their controls.
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return 13;
    // Delete makes no character, though X reports its text as 127.
    if (qtKey == Qt::Key_Delete || text.size() != 1)
        return -1;
    // Text in the 8-bit range is its own code. What an input method composes
    // (kana, full-width digits) lies above it and is passed on as such, to be
    // ignored like every code outside 9..128.
    return text.front().unicode();
}

void AnswerCanvasWidget::keyPressEvent(QKeyEvent *event)
{
    if (const char16_t symbol = routedSymbol(event->key(), event->modifiers())) {
        Q_EMIT characterTyped(symbol);
        event->accept();
        return;
    }
    const int code = characterCode(event->text(), event->key());
    if (code >= 0)
        Q_EMIT characterTyped(code);
    answerChanged();
    event->accept();
}

void AnswerCanvasWidget::keyReleaseEvent(QKeyEvent *event)
{
    // A held key acts once, when it is finally let go.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (const int code = commandKeyCode(event->key()))
        Q_EMIT commandKeyReleased(code);
    answerChanged();
    event->accept();
}

void AnswerCanvasWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Reached with Tab, the field is chosen as a click chooses it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        Q_EMIT chosenByKeyboard();
    Q_EMIT gotFocus();
}

void AnswerCanvasWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    Q_EMIT clicked();
}

void AnswerCanvasWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool AnswerCanvasWidget::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab leave the field, so the keyboard is never held here.
    return QWidget::focusNextPrevChild(next);
}

} // namespace tesmal
