#pragma once

#include "editor/answercanvas.h"
#include "editor/answermodel.h"

#include <QFont>
#include <QSizeF>

class QPaintDevice;

namespace tesmal {

// Maps a field's user scale onto a rectangle of logical pixels.
struct ScaleMapping
{
    CanvasScale scale;
    QSizeF size; // logical pixels

    QPointF map(double x, double y) const;
};

// The answer face at a size in points, as the screen shows it (96 dpi).
QFont answerFont(int pointSize);

// Draws answers with QPainter onto any paint device: the canvas widget's
// backing image, a printer page, a benchmark's image. Painting happens in
// logical pixels; the device's pixel ratio keeps high-dpi output sharp.
class PainterCanvas final : public AnswerCanvas
{
public:
    PainterCanvas(QPaintDevice &device, ScaleMapping mapping);

    void clear() override;
    void drawText(double x, double y, const QString &text, int pointSize, QRgb colour) override;
    void drawLine(double x1, double y1, double x2, double y2, QRgb colour) override;

private:
    QPaintDevice &device_;
    ScaleMapping mapping_;
};

} // namespace tesmal
