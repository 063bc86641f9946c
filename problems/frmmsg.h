#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tesmal {

// The all-correct notice: shown modally while every answer field of the page
// carries its red circle.
class frmMsg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMsg)

public:
    explicit frmMsg(QWidget *parent = nullptr);

    QPushButton *Command1() const { return Command1_; }

private:
    QLabel *Label7_;
    QPushButton *Command1_;
};

} // namespace tesmal
