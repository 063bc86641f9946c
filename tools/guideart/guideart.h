#pragma once

#include <QHash>
#include <QImage>
#include <QLine>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace tesmal::guideart {

// A picture of one of our windows for a guide page, and where the things its
// pointers name lie in it (picture pixels).
struct WindowPicture
{
    QImage image;
    QHash<QString, QRect> targets;
};

// The picture of the answering page: Peskar started on a copy of the course
// in `courseFolder`, "540" written right in the first answer field (its red
// circle shows) and the caret in the second, cut to `size` from the top left
// of the main window. No value when Peskar does not reach its problem page.
std::optional<WindowPicture> composeAnsweringPicture(const QString &courseFolder, QSize size);

// A red line of a guide page: from the thing it points at in the picture to
// the guide label that names it, in page twips. Frames have no label; their
// four lines go round the target.
struct PointerPlan
{
    QString label;   // object name of the guide label; empty for a frame
    QString target;  // key of WindowPicture::targets
    QPoint pictureEnd; // where the line was drawn to before (twips)
    QPoint labelEnd;   // twips
};

// Where a picture lies on its page, in twips, at one pixel to 15 twips.
struct PicturePlace
{
    QPoint topLeftTwips;
};

// The lines of the plans: a pointer keeps its end when that lies on the
// target, else the end moves onto the target; frames are drawn round their
// targets. Plans whose target the picture lacks give no line.
struct PlacedLine
{
    QString label;
    QString target;
    QLine twips; // p1 in the picture, p2 at the label
};
QList<PlacedLine> placeLines(const QList<PointerPlan> &plans, const WindowPicture &picture, PicturePlace place);

// The pointers of the answering page, as drawn for the picture before ours.
QList<PointerPlan> answeringPlans();

// A picture rectangle in page twips.
QRect toTwips(const QRect &pixels, PicturePlace place);

} // namespace tesmal::guideart
