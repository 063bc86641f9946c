#pragma once

#include <QLabel>
#include <QLine>
#include <QList>
#include <QRect>
#include <QWidget>

namespace tesmal::guide {

// Both the answer page and the practice page point here for fractions.
inline constexpr char16_t kFractionExplanation[] = u"分数指数入力.rtf";

// The page windows' font: "ＭＳ Ｐ明朝", bold unless said otherwise.
QFont pageFont(qreal points, bool bold = true);

// How a label of a guide page is drawn.
struct LabelStyle
{
    qreal points = 14.25;
    bool bold = true;
    QRgb colour = 0x000000;
    bool framed = false;   // single border
    bool wrap = false;
    bool fixedSize = false; // keeps the documented size instead of fitting its text
    QRgb background = 0;    // 0: transparent
};

// A label at its documented place (twips). An auto-sized label fits its text;
// a wrapped one keeps the documented width and grows in height.
QLabel *addPageLabel(QWidget *page, const char *name, const QString &text, QRect twips, const LabelStyle &style);

// The title box every page carries: application title, three blanks, page.
QLabel *addTitleBox(QWidget *page, QPoint twips, const QString &applicationTitle, int pageNumber);

// Red lines drawn over a page (pointers and frames), from twips to twips.
class RedLines final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RedLines)

public:
    RedLines(QList<QLine> twipLines, QWidget *page);
    const QList<QLine> &lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLine> lines_;
};

} // namespace tesmal::guide
