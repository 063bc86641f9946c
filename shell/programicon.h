#pragma once

#include "shell/program.h"

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace tesmal {

// The programs' icon, drawn rather than shipped: a seven-pointed star, the
// figure of the course, on a tile coloured per program.
QPixmap programIconPixmap(Program program, int size);
// Draws that icon into a square of `size` at the painter's origin, on any
// device (a pixmap, the scalable file for the desktop's icon theme).
void paintProgramIcon(QPainter &painter, Program program, int size);
QIcon programIcon(Program program);

} // namespace tesmal
