#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace tesmal {

// Which part of a field's drawing a canvas on screen shows, in the field's
// user scale. An answer can be far wider than its field: the drawing is
// moved `scrollX` units to the left so that the caret stays in view, and a
// mark at an edge says that symbols lie beyond it.
struct CanvasView
{
    int scrollX = 0;
    bool hiddenLeft = false;
    bool hiddenRight = false;
    // The right end of the answer's drawing: what a print shows in full.
    int drawingRight = 0;

    friend bool operator==(const CanvasView &, const CanvasView &) = default;
};

// What drawing an answer needs of a canvas, in the field's user scale: the
// canvas keeps what is drawn on it until it is cleared.
class AnswerCanvas
{
public:
    virtual ~AnswerCanvas() = default;

    // Only a canvas on screen scrolls; printing and images take the whole.
    virtual void setView(const CanvasView &) {}
    // The answer or its caret changed: a canvas on screen tells assistive
    // technology.
    virtual void answerChanged() {}

    virtual void clear() = 0;
    // Text in the answer face, bold, `pointSize` points whatever the scale,
    // with its top-left corner at (x, y).
    virtual void drawText(double x, double y, const QString &text, int pointSize, QRgb colour) = 0;
    // A line one pixel wide.
    virtual void drawLine(double x1, double y1, double x2, double y2, QRgb colour) = 0;
};

inline constexpr QRgb kAnswerBlue = 0xff0000ff;
inline constexpr QRgb kAnswerBlack = 0xff000000;
inline constexpr QRgb kAnswerWhite = 0xffffffff;

} // namespace tesmal
