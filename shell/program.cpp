#include "shell/program.h"

namespace tesmal {

QString programTitle(Program program)
{
    return program == Program::Peskar ? QStringLiteral("Peskar") : QStringLiteral("Nolva");
}

} // namespace tesmal
