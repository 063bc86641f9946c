// guideart: draws the guide pages' pictures from our real windows and places
// the pages' red lines on what their labels name.
//
//   guideart SOURCE_FOLDER
//
// writes SOURCE_FOLDER/content/illust/form3_image1.png and form2_image1.png
// to form2_image3.png, and SOURCE_FOLDER/guide/answeringlines.inc,
// readinglines.inc and readingplaces.inc (lines and the menu caption's place,
// compiled into Nolva). Run it again, and rebuild, whenever Peskar's main
// window, its problem page or the explanation window changes.

#include "guide/guidepages.h"
#include "tools/guideart/guideart.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace tesmal::guideart;

namespace {

// QSaveFile writes to a temporary file and replaces the file at `path` only when commit succeeds.
// A failed open, a short write or a failed commit returns false and leaves any earlier file as it
// was.
bool writeText(const QString &path, const QByteArray &text)
{
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

// Two comment lines come first, then one brace entry per line with a trailing comma: label,
// target, then the twips line as x1, y1, x2, y2. For example, label "L1", target "Key" and a line
// from (1800, 3300) to (900, 500) give {"L1", "Key", {1800, 3300, 900, 500}},. Frames print an
// empty label.
QByteArray linesText(const QList<PlacedLine> &lines, const char *from)
{
    QByteArray text = QByteArray("// Written by tools/guideart from ") + from
        + "; run it again when they change.\n// label, what the line points at, line in page twips (picture end first)\n";
    for (const PlacedLine &line : lines) {
        text += u"{\"%1\", \"%2\", {%3, %4, %5, %6}},\n"_s.arg(line.label, line.target)
                    .arg(line.twips.x1()).arg(line.twips.y1()).arg(line.twips.x2()).arg(line.twips.y2())
                    .toUtf8();
    }
    return text;
}

// Counts pairs of a line and a plan with the same label and target whose picture end differs.
// Frames have an empty label and are never counted. Each bool comparison adds 0 or 1.
int movedEnds(const QList<PointerPlan> &plans, const QList<PlacedLine> &lines)
{
    int moved = 0;
    for (const PlacedLine &line : lines) {
        for (const PointerPlan &plan : plans)
            moved += plan.label == line.label && plan.target == line.target && !plan.label.isEmpty()
                && plan.pictureEnd != line.twips.p1();
    }
    return moved;
}

// The reading page's pictures, lines and caption place; false on failure.
bool drawReadingPage(const QString &source)
{
    // The page is built only for its labels' geometry. Image1 to Image3 give each picture's size
    // and its top left on the page, in page pixels.
    tesmal::guide::Form2 page(u"Tesmal"_s);
    const QStringList images = {u"Image1"_s, u"Image2"_s, u"Image3"_s};
    QList<QRect> placesPx;
    for (const QString &name : images)
        placesPx << page.findChild<QLabel *>(name)->geometry();
    // Label4, the menu caption, is left out of the keep-clear rectangles because its own place is
    // worked out afterwards from the finished first picture.
    const QList<QList<QRect>> keepClear = labelsOnPictures(page, images, u"Label4"_s);
    const auto pictures = composeReadingPictures(source + u"/content"_s, placesPx[0].size(), placesPx[1].size(),
                                                 placesPx[2].size(), keepClear);
    if (!pictures) {
        std::fputs("guideart: Peskar did not reach its problem page or its explanation\n", stderr);
        return false;
    }
    const WindowPicture *each[] = {&pictures->image1, &pictures->image2, &pictures->image3};
    const QList<PointerPlan> plans = readingPlans();
    QList<PlacedLine> lines;
    for (int i = 0; i < 3; ++i) {
        if (!each[i]->image.save(source + u"/content/illust/form2_image%1.png"_s.arg(i + 1), "PNG")) {
            std::fputs("guideart: cannot write a picture\n", stderr);
            return false;
        }
        // Pixels become twips at 15 to a pixel, so a picture at (4, 168) lies at (60, 2520). A
        // plan gives a line only from a picture whose targets hold its key, so the three calls
        // together give each pointer from the picture that shows its target.
        lines << placeLines(plans, *each[i], PicturePlace{placesPx[i].topLeft() * 15});
    }
    const QLabel *caption = page.findChild<QLabel *>(u"Label4"_s);
    // The place is in the first picture's pixels, sized to the page's Label4.
    const QRect place = usageCaptionPlace(pictures->image1, caption->size());
    if (place.isNull()) {
        std::fputs("guideart: no room for the menu caption\n", stderr);
        return false;
    }
    // This uses the same picture place as Image1, so the caption lands in the page's twips.
    const QRect twips = toTwips(place, PicturePlace{placesPx[0].topLeft() * 15});
    const QByteArray places = "// Written by tools/guideart: where the menu caption lies on the reading page, in twips.\n"
        + u"{%1, %2, %3, %4}\n"_s.arg(twips.x()).arg(twips.y()).arg(twips.width()).arg(twips.height()).toUtf8();
    // If the lines file fails, the places file is not attempted.
    if (!writeText(source + u"/guide/readinglines.inc"_s, linesText(lines, "our windows"))
        || !writeText(source + u"/guide/readingplaces.inc"_s, places)) {
        std::fputs("guideart: cannot write the lines\n", stderr);
        return false;
    }
    std::printf("reading page: %d lines, %d pointer ends moved onto their targets\n", int(lines.size()),
                movedEnds(plans, lines));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, because the platform is chosen then. With it
    // the tool runs without a display, and a value already in the environment is kept.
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
    if (!writeText(source + u"/guide/answeringlines.inc"_s, linesText(lines, "Peskar's window"))) {
        std::fputs("guideart: cannot write the lines\n", stderr);
        return 1;
    }
    std::printf("answering page: %d lines, %d pointer ends moved onto their targets\n", int(lines.size()),
                movedEnds(plans, lines));
    // The answering page's files are already written by this point, so a failure on the reading
    // page still exits with 1 but leaves them in place.
    return drawReadingPage(source) ? 0 : 1;
}
