#pragma once

#include "problems/learnerwork.h"

#include <QDialog>
#include <QImage>

class QLabel;

namespace tesmal {

// The white progress area, 100 wide and 10 high in its own scale, filled
// from the left in dark teal.
class SaveProgressBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveProgressBar)

public:
    explicit SaveProgressBar(QWidget *parent = nullptr);
    void fillTo(int percent);
    int filled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int filled_ = 0;
};

// The progress of the copy at quit: a percentage and a bar. Shown (not
// modally) by the save and unloaded when it ends.
class frmDataLSave final : public QDialog, public SaveProgress
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDataLSave)

public:
    explicit frmDataLSave(QWidget *parent = nullptr);

    QLabel *Label1() const { return Label1_; }
    SaveProgressBar *Picture1() const { return Picture1_; }

    // SaveProgress
    void begin() override;
    void step(int percent) override;
    void end() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *Picture2_;
    SaveProgressBar *Picture1_;
    QLabel *Label1_;
};

} // namespace tesmal
