// Writes the programs' icons as PNG files for the desktop's icon theme, drawn
// by the same code that the windows use.
#include "shell/program.h"
#include "shell/programicon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    using namespace tesmal;
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: writeicons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (Program program : {Program::Peskar, Program::Nolva}) {
        const QString name = program == Program::Peskar ? QStringLiteral("tesmal-peskar") : QStringLiteral("tesmal-nolva");
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1x%1/apps").arg(size);
            const QString file = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
            if (!out.mkpath(folder) || !programIconPixmap(program, size).save(file, "PNG")) {
                std::fprintf(stderr, "writeicons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
