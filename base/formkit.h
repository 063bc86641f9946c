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

void setTextColour(QWidget *control, QRgb colour);
void setBackgroundColour(QWidget *control, QRgb colour);
// A missing button (a panel not built in this program) is passed over.
void setButtonColour(QAbstractButton *button, QRgb colour);
QRgb buttonColour(const QAbstractButton *button);

// Gives a window its designed size and puts it in the middle of its screen:
// top = (screen height - height) \ 2, left likewise, counted in twips.
void centreOnScreen(QWidget *window, int widthTwips, int heightTwips);

} // namespace tesmal
