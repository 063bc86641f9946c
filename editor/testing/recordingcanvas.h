/*
 * Records drawing in call order as plain values. Clear empties both lists and counts itself, each
 * draw appends one entry, and setView keeps only the latest view, which clear leaves untouched.
 */
#pragma once

#include "editor/answercanvas.h"

#include <QList>

namespace tesmal {

// Keeps every drawing call since the last clear, for tests to inspect.
class RecordingCanvas final : public AnswerCanvas
{
public:
    struct Text
    {
        double x, y;
        QString text;
        int pointSize;
        QRgb colour;
    };
    struct Line
    {
        double x1, y1, x2, y2;
        QRgb colour;
    };

    void clear() override
    {
        texts.clear();
        lines.clear();
        // Counts calls, whether or not anything was drawn before.
        ++clears;
    }
    void drawText(double x, double y, const QString &text, int pointSize, QRgb colour) override
    {
        texts.append({x, y, text, pointSize, colour});
    }
    void drawLine(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        lines.append({x1, y1, x2, y2, colour});
    }

    void setView(const CanvasView &shown) override { view = shown; }

    QList<Text> texts;
    CanvasView view;
    QList<Line> lines;
    int clears = 0;
};

} // namespace tesmal
