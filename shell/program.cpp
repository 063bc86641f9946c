/*
 * Maps each of the two programs to its title, version, desktop id and command name; every value
 * other than Peskar gives Nolva's.
 */
#include "shell/program.h"

namespace tesmal {

QString programTitle(Program program)
{
    return program == Program::Peskar ? QStringLiteral("Peskar") : QStringLiteral("Nolva");
}

QString programVersion(Program program)
{
    // Set where the build sets the programs' versions.
    return QString::fromLatin1(program == Program::Peskar ? TESMAL_PESKAR_VERSION : TESMAL_NOLVA_VERSION);
}

QString programDesktopId(Program program)
{
    return program == Program::Peskar ? QStringLiteral("org.tesmal.Peskar") : QStringLiteral("org.tesmal.Nolva");
}

QString programCommand(Program program)
{
    return program == Program::Peskar ? QStringLiteral("peskar") : QStringLiteral("nolva");
}

} // namespace tesmal
