#pragma once

#include "base/formkit.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace tesmal {

// For tests: what a desktop with a dark theme gives the programs, and the
// contrast of a caption as it is rendered there.

// A desktop theme with light text on dark grey.
inline QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x2d, 0x2d, 0x2d);
    const QColor light(0xf0, 0xf0, 0xf0);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, light);
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, light);
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, light);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, light);
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xa8));
    dark.setColor(QPalette::HighlightedText, light);
    return dark;
}

// The commonest colour of an image: the background a text stands on.
inline QRgb commonestColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    return background;
}

// The part of `top`'s rendering that `control` covers, its border left out.
inline QImage renderedInside(QWidget *top, QWidget *control)
{
    const QRect inner = QRect(control->mapTo(top, QPoint(0, 0)), control->size()).adjusted(3, 3, -3, -3);
    return top->grab(inner).toImage().convertToFormat(QImage::Format_RGB32);
}

// The contrast of a caption as rendered: the background is the commonest
// colour inside the control, the text the pixel that stands out most from it.
inline double renderedContrast(QWidget *top, QWidget *control)
{
    const QImage image = renderedInside(top, control);
    const QRgb background = commonestColour(image);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrastRatio(background, image.pixel(x, y) & 0xFFFFFF));
    return best;
}

// Restores the desktop's palette when the test ends.
struct PaletteGuard
{
    explicit PaletteGuard(const QPalette &palette) : saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~PaletteGuard() { QApplication::setPalette(saved); }
    QPalette saved;
};

} // namespace tesmal
