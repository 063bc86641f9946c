/*
 * Draws the program icon in code: a rounded tile coloured by program with a blue seven-pointed
 * star on it. programIcon gathers the drawing at four sizes.
 */
#include "shell/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace tesmal {

QPixmap programIconPixmap(Program program, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintProgramIcon(painter, program, size);
    return pixmap;
}

void paintProgramIcon(QPainter &painter, Program program, int size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile is inset by half a pixel so its outline is drawn inside the square.
    const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(QPen(QColor(0x004040), std::max(1.0, size / 32.0)));
    painter.setBrush(program == Program::Peskar ? QColor(0xFFFFC0) : QColor(0xC0FFC0));
    painter.drawRoundedRect(tile, size / 8.0, size / 8.0);

    // Seven points on a circle joined every third: the star of the problems.
    const QPointF centre = tile.center();
    const double radius = size * 0.40;
    QPolygonF star;
    for (int i = 0; i < 7; ++i) {
        // Taking every third point, in the order 0, 3, 6, 2, 5, 1, 4, joins them into a star; the
        // first point is at the top, as the angle starts at minus a quarter turn.
        const double angle = -std::numbers::pi / 2 + (i * 3 % 7) * 2 * std::numbers::pi / 7;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    painter.setPen(QPen(QColor(0x0000FF), std::max(1.0, size / 24.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(star);
}

QIcon programIcon(Program program)
{
    QIcon icon;
    // Each size is drawn separately rather than scaled from one pixmap.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(programIconPixmap(program, size));
    return icon;
}

} // namespace tesmal
