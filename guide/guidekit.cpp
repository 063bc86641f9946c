/*
 * Shared pieces for the guide pages: labels placed from layout rectangles given in twips, the
 * framed title box, and a transparent overlay that draws red lines. addPageLabel picks one of
 * three sizing paths from the style, so a label either keeps its documented box, keeps its width
 * and takes the height its text needs, or fits its text and wraps only if it would run off the
 * page.
 */
#include "guide/guidekit.h"

#include "base/appsetup.h"
#include "base/formkit.h"
#include "base/twips.h"

#include <QPainter>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

QFont pageFont(qreal points, bool bold)
{
    return formFont(kFacePMincho, points, bold);
}

QLabel *addPageLabel(QWidget *page, const char *name, const QString &text, QRect twips, const LabelStyle &style)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(pageFont(style.points, style.bold));
    setTextColour(label, style.colour);
    label->setWordWrap(style.wrap);
    if (style.framed)
        label->setFrameShape(QFrame::Box);
    if (style.background)
        setBackgroundColour(label, style.background);
    const QRect px = twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    // A zero-width rectangle skips the first two paths and is sized to its text.
    if (style.fixedSize && px.width() > 0) {
        // A wrapped text our faces set taller than the layout's grows down.
        const int needed = style.wrap ? label->heightForWidth(px.width()) : 0;
        // Only the bottom moves, and only down: a 20-pixel box whose wrapped text needs 34 pixels
        // becomes 34 high, one needing 15 stays 20, and an unwrapped label keeps its box.
        label->setGeometry(px.adjusted(0, 0, 0, std::max(0, needed - px.height())));
    } else if (style.wrap && px.width() > 0) {
        label->setFixedWidth(px.width());
        // With the width fixed, adjustSize settles only the height.
        label->adjustSize();
        label->move(px.topLeft());
    } else {
        label->adjustSize();
        label->move(px.topLeft());
        // Our faces run wider than the layout's: a line that would leave the
        // page wraps at its documented width instead.
        if (px.width() > 0 && label->geometry().right() >= page->width()) {
            label->setWordWrap(true);
            label->setFixedWidth(px.width());
            label->adjustSize();
        }
    }
    return label;
}

QLabel *addTitleBox(QWidget *page, QPoint twips, const QString &applicationTitle, int pageNumber)
{
    // The box keeps 2640 by 255 twips whatever the title's length.
    QLabel *title = addPageLabel(page, "labTitle", applicationTitle + u"   "_s + QString::number(pageNumber),
                                 {twips.x(), twips.y(), 2640, 255},
                                 {.points = 9.75, .bold = false, .framed = true, .fixedSize = true});
    title->setAlignment(Qt::AlignCenter);
    return title;
}

RedLines::RedLines(QList<QLine> twipLines, QWidget *page) : QWidget(page), lines_(std::move(twipLines))
{
    setObjectName(u"RedLines"_s);
    // The overlay ignores the mouse so clicks reach the labels under it; it starts at the page
    // rectangle and is then enlarged to 20000 twips each way, so lines beyond the page's current
    // size are not clipped.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(page->rect());
    resize(twipsToPixels(20000), twipsToPixels(20000));
}

void RedLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgb(kRed), 2));
    for (const QLine &l : lines_)
        painter.drawLine(twipsToPixels(l.x1()), twipsToPixels(l.y1()), twipsToPixels(l.x2()), twipsToPixels(l.y2()));
}

} // namespace tesmal::guide
