/*
 * Paints answers with QPainter onto any paint device, mapping the editor's scale coordinates to
 * device units through ScaleMapping. Each draw call opens its own painter, so no begin or end is
 * needed around the calls. Text uses the bold Mincho answer font, sized in absolute points.
 * Axis-aligned lines are snapped to whole pixels, so a caret drawn again in white covers exactly
 * the pixels it drew.
 */
#include "editor/paintercanvas.h"

#include "base/appsetup.h"

#include <QPainter>
#include <QPen>

namespace tesmal {

QPointF ScaleMapping::map(double x, double y) const
{
    // A zero scale width or height leaves coordinates unmapped rather than dividing by zero.
    if (scale.ScaleWidth == 0 || scale.ScaleHeight == 0)
        return {x, y};
    // With ScaleWidth 1000 over a device 100 units wide, x 250 maps to 25; y is measured from
    // ScaleTop.
    return {x * size.width() / scale.ScaleWidth, (y - scale.ScaleTop) * size.height() / scale.ScaleHeight};
}

QFont answerFont(int pointSize)
{
    QFont font(QString::fromUtf16(kFaceMincho));
    font.setBold(true);
    // Points are absolute whatever the field's scale: 96 logical pixels an inch.
    font.setPixelSize(qMax(1, qRound(pointSize * 96.0 / 72.0)));
    return font;
}

PainterCanvas::PainterCanvas(QPaintDevice &device, ScaleMapping mapping)
    : device_(device), mapping_(mapping)
{
}

void PainterCanvas::clear()
{
    QPainter painter(&device_);
    // Source mode writes the white as it is, replacing any transparent pixels as well.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(QPointF(0, 0), mapping_.size), Qt::white);
}

void PainterCanvas::drawText(double x, double y, const QString &text, int pointSize, QRgb colour)
{
    QPainter painter(&device_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(answerFont(pointSize));
    painter.setPen(QColor::fromRgb(colour));
    const QPointF topLeft = mapping_.map(x, y);
    // The box is four times the device size and unclipped, so long text is never wrapped at the
    // edge.
    painter.drawText(QRectF(topLeft, QSizeF(mapping_.size.width() * 4, mapping_.size.height() * 4)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void PainterCanvas::drawLine(double x1, double y1, double x2, double y2, QRgb colour)
{
    QPainter painter(&device_);
    // No smoothing: a caret erased with white must cover exactly what it drew.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgb(colour));
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    QPointF a = mapping_.map(x1, y1);
    QPointF b = mapping_.map(x2, y2);
    // Whole-pixel lines: a caret and its erasure must land on the same pixels.
    if (a.x() == b.x() || a.y() == b.y()) {
        // Adding 0.5 centres the 1-pixel pen on a pixel: x 12.7 becomes 12.5, and so does 12.2.
        a = QPointF(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5);
        b = QPointF(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5);
    }
    painter.drawLine(a, b);
}

} // namespace tesmal
