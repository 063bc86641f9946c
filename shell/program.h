#pragma once

#include <QString>

namespace tesmal {

// The two programs share the shell; where they differ, they ask this.
enum class Program { Peskar, Nolva };

// The title message boxes carry when they are given none.
QString programTitle(Program program);

// Major, minor and revision, joined by dots.
QString programVersion(Program program);

} // namespace tesmal
