/*
 * Builds fonts, places controls by twips, sets palette colours and centres windows, with positions
 * converted through twipsToPixels and pixelsToTwips. The colour setters work as a pair.
 * setTextColour marks the control with a dynamic property, and setBackgroundColour and
 * setButtonColour pick black or white text by WCAG contrast only for unmarked controls. Text fixed
 * before a background is set therefore survives it, while text fixed afterwards simply overwrites
 * the chosen colour.
 */
#include "base/formkit.h"

#include "base/twips.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPalette>
#include <QVariant>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tesmal {

QFont formFont(const char16_t *face, qreal points, bool bold)
{
    QFont font(QString::fromUtf16(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void placeTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(twipsRect(left, top, width, height));
}

// adjustSize runs first so the size comes from the text; only the corner goes through the twips
// conversion.
void placeAutoSized(QWidget *control, int left, int top)
{
    control->adjustSize();
    control->move(twipsToPixels(left), twipsToPixels(top));
}

namespace {

// Set on a control whose text colour is fixed, so that fixing its background
// later keeps it.
constexpr char kFixedTextProperty[] = "tesmalFixedText";

// Turns an 8-bit sRGB channel into linear light: values up to 0.04045 (about 10 of 255) scale
// straight, the rest follow the 2.4 power curve; 0 gives 0 and 255 gives 1.0.
double channelLinear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights sum to 1, so white gives luminance 1.0 and black gives 0.
double relativeLuminance(QRgb colour)
{
    return 0.2126 * channelLinear(qRed(colour)) + 0.7152 * channelLinear(qGreen(colour))
           + 0.0722 * channelLinear(qBlue(colour));
}

bool textColourFixed(const QWidget *control)
{
    return control->property(kFixedTextProperty).toBool();
}

} // namespace

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter luminance always goes on top, so the order of a and b does not matter; black on
    // white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb readableTextOn(QRgb background)
{
    // Ties go to black. On kLightYellow the ratio to black is about 20 and to white about 1.03, so
    // the text is black; on kBlue it is about 2.4 to black and 8.6 to white, so the text is white.
    return contrastRatio(background, 0x000000) >= contrastRatio(background, 0xFFFFFF) ? 0x000000 : 0xFFFFFF;
}

void setTextColour(QWidget *control, QRgb colour)
{
    // The mark goes on before the palette so that later background calls see it; all three text
    // roles are set so labels, buttons and edit fields share the colour.
    control->setProperty(kFixedTextProperty, true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    palette.setColor(QPalette::ButtonText, QColor(colour));
    palette.setColor(QPalette::Text, QColor(colour));
    control->setPalette(palette);
}

void setBackgroundColour(QWidget *control, QRgb colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, QColor(colour));
    if (!textColourFixed(control))
        palette.setColor(QPalette::WindowText, QColor(readableTextOn(colour)));
    control->setPalette(palette);
    // Without autofill the Window role is not painted behind the control, and the parent's
    // background would show through instead.
    control->setAutoFillBackground(true);
}

void setButtonColour(QAbstractButton *button, QRgb colour)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(colour));
    if (!textColourFixed(button))
        palette.setColor(QPalette::ButtonText, QColor(readableTextOn(colour)));
    button->setPalette(palette);
}

QRgb buttonColour(const QAbstractButton *button)
{
    // The alpha byte is masked off so the result compares directly with colours such as
    // kLightOrange, which carry none.
    return button->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
}

void centreOnScreen(QWidget *window, int widthTwips, int heightTwips)
{
    window->resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    // Falls back to the primary screen for a window not yet on one; with no screen at all the
    // window is resized but left where it is.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Centring is computed in twips and converted back, as the documented formula does: a screen
    // 28800 twips wide with a 9000-twip window gives left = (28800 - 9000) / 2 = 9900 twips.
    const int left = (pixelsToTwips(area.width()) - widthTwips) / 2;
    const int top = (pixelsToTwips(area.height()) - heightTwips) / 2;
    window->move(area.x() + twipsToPixels(left), area.y() + twipsToPixels(top));
}

} // namespace tesmal
