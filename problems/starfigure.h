#pragma once

#include <QFont>
#include <QPointF>
#include <QWidget>

#include <array>

namespace tesmal {

// Seven points A to G anticlockwise on a circle, A at the top, joined by
// skipping `skip` points each time: skip 1 gives the star of question (1),
// skip 2 the seven-pointed star of question (2), where P, the crossing of CF
// and DG, carries the angle x. Drawn as vectors, sharp at any size.
class StarFigure final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StarFigure)

public:
    StarFigure(int skip, bool markAngleX, QWidget *parent = nullptr);

    // The seven points in a unit square (0..1), and P.
    static std::array<QPointF, 7> points();
    static QPointF crossing(QPointF a1, QPointF a2, QPointF b1, QPointF b2);
    // What a screen reader says of the figure: one sentence.
    static QString description(int skip, bool markAngleX);
    QPointF pointP() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int skip_;
    bool markAngleX_;
};

} // namespace tesmal
