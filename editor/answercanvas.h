#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace tesmal {

// What drawing an answer needs of a canvas, in the field's user scale: the
// canvas keeps what is drawn on it until it is cleared.
class AnswerCanvas
{
public:
    virtual ~AnswerCanvas() = default;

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
