// guideart: draws the answering guide page's picture from Peskar's real
// window and places the page's red lines on what their labels name.
//
//   guideart SOURCE_FOLDER
//
// writes SOURCE_FOLDER/content/illust/form3_image1.png and
// SOURCE_FOLDER/guide/answeringlines.inc (the lines, compiled into Nolva).
// Run it again, and rebuild, whenever Peskar's window changes.

#include "tools/guideart/guideart.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace tesmal::guideart;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("usage: guideart SOURCE_FOLDER\n", stderr);
        return 2;
    }
    const QString source = args[0];
    // The picture's place and size on the page, in twips: 638 x 292 pixels.
    const PicturePlace place{{60, 2520}};
    const auto picture = composeAnsweringPicture(source + u"/content"_s, QSize(9570 / 15, 4380 / 15));
    if (!picture) {
        std::fputs("guideart: Peskar did not reach its problem page\n", stderr);
        return 1;
    }
    if (!picture->image.save(source + u"/content/illust/form3_image1.png"_s, "PNG")) {
        std::fputs("guideart: cannot write the picture\n", stderr);
        return 1;
    }
    const QList<PointerPlan> plans = answeringPlans();
    const QList<PlacedLine> lines = placeLines(plans, *picture, place);
    QByteArray text = "// Written by tools/guideart from Peskar's window; run it again when the window changes.\n"
                      "// label, what the line points at, line in page twips (picture end first)\n";
    for (const PlacedLine &line : lines) {
        text += u"{\"%1\", \"%2\", {%3, %4, %5, %6}},\n"_s.arg(line.label, line.target)
                    .arg(line.twips.x1()).arg(line.twips.y1()).arg(line.twips.x2()).arg(line.twips.y2())
                    .toUtf8();
    }
    QSaveFile out(source + u"/guide/answeringlines.inc"_s);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        std::fputs("guideart: cannot write the lines\n", stderr);
        return 1;
    }
    int moved = 0;
    for (const PlacedLine &line : lines) {
        for (const PointerPlan &plan : plans)
            moved += plan.label == line.label && plan.target == line.target && !plan.label.isEmpty()
                && plan.pictureEnd != line.twips.p1();
    }
    std::printf("%d lines, %d pointer ends moved onto their targets\n", int(lines.size()), moved);
    return 0;
}
