#include "base/formkit.h"

#include "base/twips.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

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

void placeAutoSized(QWidget *control, int left, int top)
{
    control->adjustSize();
    control->move(twipsToPixels(left), twipsToPixels(top));
}

void setTextColour(QWidget *control, QRgb colour)
{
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
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

void setButtonColour(QAbstractButton *button, QRgb colour)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(colour));
    button->setPalette(palette);
}

QRgb buttonColour(const QAbstractButton *button)
{
    return button->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
}

void centreOnScreen(QWidget *window, int widthTwips, int heightTwips)
{
    window->resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = (pixelsToTwips(area.width()) - widthTwips) / 2;
    const int top = (pixelsToTwips(area.height()) - heightTwips) / 2;
    window->move(area.x() + twipsToPixels(left), area.y() + twipsToPixels(top));
}

} // namespace tesmal
