#pragma once

#include "shell/program.h"

#include <QIcon>
#include <QPixmap>

namespace tesmal {

// The programs' icon, drawn rather than shipped: a seven-pointed star, the
// figure of the course, on a tile coloured per program.
QPixmap programIconPixmap(Program program, int size);
QIcon programIcon(Program program);

} // namespace tesmal
