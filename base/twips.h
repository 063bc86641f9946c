#pragma once

#include <QRect>

namespace tesmal {

// Window geometry is kept in twips, as the layout tables give it; the screen
// maps 15 twips to one logical pixel (96 dpi) and Qt scales logical pixels.
inline constexpr int kTwipsPerPixel = 15;

constexpr int twips(int value)
{
    return value;
}

constexpr int twipsToPixels(int twipValue)
{
    // Rounded to the nearest pixel, as the window system places controls.
    return twipValue >= 0 ? (twipValue + kTwipsPerPixel / 2) / kTwipsPerPixel
                          : -((-twipValue + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace tesmal
