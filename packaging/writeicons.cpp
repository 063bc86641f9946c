// Writes the programs' icons for the desktop's icon theme, drawn by the same
// code that the windows use: PNG files at the theme's sizes and one scalable
// SVG file, each named after the program's desktop id.
#include "shell/program.h"
#include "shell/programicon.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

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
        const QString name = programDesktopId(program);
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1x%1/apps").arg(size);
            const QString file = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
            if (!out.mkpath(folder) || !programIconPixmap(program, size).save(file, "PNG")) {
                std::fprintf(stderr, "writeicons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
        // Drawn at 64 units, the size whose lines the theme's guidelines suit.
        const QString file = out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"));
        if (!out.mkpath(QStringLiteral("scalable/apps")))
            return 1;
        constexpr int kSvgSize = 64;
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(QSize(kSvgSize, kSvgSize));
        svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
        svg.setTitle(programTitle(program));
        {
            QPainter painter;
            if (!painter.begin(&svg)) {
                std::fprintf(stderr, "writeicons: cannot write %s\n", qPrintable(file));
                return 1;
            }
            paintProgramIcon(painter, program, kSvgSize);
        }
        if (QFileInfo(file).size() == 0) {
            std::fprintf(stderr, "writeicons: %s is empty\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
