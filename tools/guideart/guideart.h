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

// The pictures of the page on reading explanations, each cut from one of
// our windows in the state its labels describe: Peskar's main window with
// the hand pointer on a page button and the menu holding the score table
// open (`Image1`), an explanation window with
// the hand pointer in its text (`Image2`), and part of the problem page with
// the hand pointer beside an answer field (`Image3`). `keepClear` gives, per
// picture and in picture pixels, where guide labels lie on it: nothing of
// the window is left there. Pictures are cut only between whole controls and
// whole lines of text. No value when Peskar does not reach its problem page
// or the explanation does not open.
struct ReadingPictures
{
    WindowPicture image1;
    WindowPicture image2;
    WindowPicture image3;
};
std::optional<ReadingPictures> composeReadingPictures(const QString &courseFolder, QSize size1, QSize size2,
                                                      QSize size3, const QList<QList<QRect>> &keepClear);

// Where the framed labels of `page` lie on each of its pictures named in
// `images`, in picture pixels and with a margin: what composeReadingPictures
// keeps clear. The caption `except` is left out.
QList<QList<QRect>> labelsOnPictures(const QWidget &page, const QStringList &images, const QString &except);

// `region` of `root` as a picture of `size`: every control the region would
// cut, and every line of text it would show only in part, is left out
// (white), as is everything under a rectangle of `keepClear` (picture
// pixels).
QImage cutPicture(QWidget *root, const QRect &region, QSize size, const QList<QRect> &keepClear);

// The pointers of the reading page, as drawn for the pictures before ours.
QList<PointerPlan> readingPlans();

// Where the small caption naming a menu goes on the first reading picture,
// in picture pixels: in the menu bar's free space right of its last menu,
// covering no menu title. Null when the bar has no room.
QRect usageCaptionPlace(const WindowPicture &picture, QSize captionSize);

// A picture rectangle in page twips.
QRect toTwips(const QRect &pixels, PicturePlace place);

} // namespace tesmal::guideart
