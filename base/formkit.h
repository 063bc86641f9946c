#pragma once

#include <QColor>
#include <QFont>

class QAbstractButton;
class QWidget;

namespace tesmal {

// The colours buttons and windows are documented with.
inline constexpr QRgb kLightYellow = 0xFFFFC0;
inline constexpr QRgb kGrey = 0xC0C0C0;
inline constexpr QRgb kLightOrange = 0xFFC080;
inline constexpr QRgb kBlue = 0x0000FF;
inline constexpr QRgb kRed = 0xFF0000;

QFont formFont(const char16_t *face, qreal points, bool bold);

// Places a control by its documented twips (left, top, width, height).
void placeTwips(QWidget *control, int left, int top, int width, int height);
// A label that sizes itself to its text: only its corner is documented.
void placeAutoSized(QWidget *control, int left, int top);

// Contrast of two colours as the WCAG defines it, from 1 to 21; text needs
// at least 4.5 against its background.
double contrastRatio(QRgb a, QRgb b);
// Black or white, whichever stands out more on `background`.
QRgb readableTextOn(QRgb background);

// A colour fixed here never meets the desktop's palette alone: fixing a
// background also fixes the text on it (black or white, as readable), unless
// the control's text colour has itself been fixed with setTextColour.
void setTextColour(QWidget *control, QRgb colour);
void setBackgroundColour(QWidget *control, QRgb colour);
// A missing button (a panel not built in this program) is passed over.
void setButtonColour(QAbstractButton *button, QRgb colour);
QRgb buttonColour(const QAbstractButton *button);

// Gives a window its designed size and puts it in the middle of its screen:
// top = (screen height - height) \ 2, left likewise, counted in twips.
void centreOnScreen(QWidget *window, int widthTwips, int heightTwips);

} // namespace tesmal
