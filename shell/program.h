#pragma once

#include <QString>

namespace tesmal {

// The two programs share the shell; where they differ, they ask this.
enum class Program { Peskar, Nolva };

// The title message boxes carry when they are given none.
QString programTitle(Program program);

// Major, minor and revision, joined by dots.
QString programVersion(Program program);

// The name of the program's desktop entry (without ".desktop") and of its
// software-centre entry; its windows carry it as their class.
QString programDesktopId(Program program);

// The executable's name, as typed on a command line.
QString programCommand(Program program);

} // namespace tesmal
