/*
 * Draws a seven-pointed star figure as vectors and describes it for screen readers. points() fixes
 * the seven corners in a unit square. paintEvent scales them into the largest centred square of
 * the widget, joins them with one path, writes the letters just outside the circle and, when
 * asked, marks the angle at P, where crossing() meets CF and DG. The widget holds only the skip
 * count and the mark flag, so each paint derives everything afresh from the current size.
 */
#include "problems/starfigure.h"

#include "base/appsetup.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr char16_t kStarFigureName[] = u"星形の図";
constexpr char16_t kStarFigureDescription[] =
    u"円周上に反時計回りに並んだ７つの点Ａ，Ｂ，Ｃ，Ｄ，Ｅ，Ｆ，Ｇを、点Ａから%1に線で結んでできた７つの角をもつ星形";
constexpr char16_t kAngleXDescription[] = u"で、ＣＦとＤＧの交点Ｐにできる∠ＣＰＧに∠ｘのしるしがある";
constexpr double kRadius = 0.40;
constexpr QPointF kCentre(0.5, 0.5);
}

StarFigure::StarFigure(int skip, bool markAngleX, QWidget *parent)
    : QWidget(parent), skip_(skip), markAngleX_(markAngleX)
{
    // The figure takes no clicks, so mouse events reach whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString::fromUtf16(kStarFigureName));
    setAccessibleDescription(description(skip, markAngleX));
}

QString StarFigure::description(int skip, bool markAngleX)
{
    // One sentence of what the figure shows, as the question reads it.
    QString text = QString::fromUtf16(kStarFigureDescription).arg(skip == 1 ? u"一つおき"_s : u"二つおき"_s);
    if (markAngleX)
        text += QString::fromUtf16(kAngleXDescription);
    return text + u"。"_s;
}

std::array<QPointF, 7> StarFigure::points()
{
    std::array<QPointF, 7> p;
    for (int i = 0; i < 7; ++i) {
        // Anticlockwise on screen: the angle grows while y points down.
        const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * i / 7;
        p[i] = QPointF(kCentre.x() + kRadius * std::cos(a), kCentre.y() - kRadius * std::sin(a));
    }
    return p;
}

QPointF StarFigure::crossing(QPointF a1, QPointF a2, QPointF b1, QPointF b2)
{
    const QPointF r = a2 - a1;
    const QPointF s = b2 - b1;
    // Cross product of the two directions; zero means parallel lines, and then a1 is returned as
    // the answer.
    const double denom = r.x() * s.y() - r.y() * s.x();
    if (std::abs(denom) < 1e-12)
        return a1;
    const QPointF d = b1 - a1;
    // Solves a1 + t·r = b1 + u·s by crossing both sides with s, which removes u, so t measures
    // along a1 to a2.
    const double t = (d.x() * s.y() - d.y() * s.x()) / denom;
    return a1 + t * r;
}

QPointF StarFigure::pointP() const
{
    const auto p = points();
    // C = 2, F = 5, D = 3, G = 6.
    return crossing(p[2], p[5], p[3], p[6]);
}

void StarFigure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 300×200 widget gives side 200 and origin (50, 0), so the figure stays square and centred.
    const double side = std::min(width(), height());
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    auto map = [&](QPointF unit) { return origin + unit * side; };
    const auto p = points();

    QPen pen(Qt::black);
    // Line width grows with the figure, and is never thinner than one pixel.
    pen.setWidthF(std::max(1.0, side / 180));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    QPainterPath star;
    int i = 0;
    star.moveTo(map(p[0]));
    for (int k = 0; k < 7; ++k) {
        // Each step advances skip + 1 places modulo 7. Skip 1 visits 0,2,4,6,1,3,5 and then back
        // to 0, so the seventh line closes the star at A.
        i = (i + skip_ + 1) % 7;
        star.lineTo(map(p[i]));
    }
    painter.drawPath(star);

    QFont font(QString::fromUtf16(kFacePMincho));
    font.setBold(true);
    font.setPixelSize(std::max(8, int(side / 13)));
    painter.setFont(font);
    const QString letters = u"ＡＢＣＤＥＦＧ"_s;
    const double box = side / 9;
    for (int k = 0; k < 7; ++k) {
        // Pushes each letter outward along its radius, from 0.40 to 0.465 of the unit square.
        const QPointF out = kCentre + (p[k] - kCentre) * ((kRadius + 0.065) / kRadius);
        const QPointF at = map(out);
        painter.drawText(QRectF(at.x() - box / 2, at.y() - box / 2, box, box), Qt::AlignCenter, letters.at(k));
    }

    if (markAngleX_) {
        const QPointF pp = map(pointP());
        const QPointF toC = map(p[2]) - pp;
        const QPointF toG = map(p[6]) - pp;
        // Qt's angles run anticlockwise from three o'clock, y pointing down.
        const double angleC = std::atan2(-toC.y(), toC.x()) * 180 / std::numbers::pi;
        const double angleG = std::atan2(-toG.y(), toG.x()) * 180 / std::numbers::pi;
        // Folding the difference into -180..180 draws the smaller arc between the rays PC and PG;
        // the sign of the difference gives the direction.
        double span = angleG - angleC;
        while (span > 180)
            span -= 360;
        while (span < -180)
            span += 360;
        const double r = side / 14;
        QPen arcPen(Qt::black);
        arcPen.setWidthF(pen.widthF());
        painter.setPen(arcPen);
        // drawArc takes its angles in sixteenths of a degree.
        painter.drawArc(QRectF(pp.x() - r, pp.y() - r, 2 * r, 2 * r), int(angleC * 16), int(span * 16));
        const double mid = (angleC + span / 2) * std::numbers::pi / 180;
        // The x sits on the bisector of the arc, just beyond it; P goes the opposite way.
        const QPointF label = pp + QPointF(std::cos(mid), -std::sin(mid)) * (r + box * 0.45);
        painter.drawText(QRectF(label.x() - box / 2, label.y() - box / 2, box, box), Qt::AlignCenter, u"ｘ"_s);
        const QPointF pLabel = pp + QPointF(-std::cos(mid), std::sin(mid)) * (box * 0.55);
        painter.drawText(QRectF(pLabel.x() - box / 2, pLabel.y() - box / 2, box, box), Qt::AlignCenter, u"Ｐ"_s);
    }
}

} // namespace tesmal
