#pragma once

#include "shell/program.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace tesmal {

// Peskar's splash: it covers the time until the first page is open. Its
// Timer1 is started by Main and its one tick loads the main window.
class frmFirst final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFirst)

public:
    explicit frmFirst(Program program, QWidget *parent = nullptr);

    QTimer *timer() const { return Timer1; }

Q_SIGNALS:
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *Picture1;
    QLabel *Image1;
    QLabel *Label1;
    QTimer *Timer1;
};

} // namespace tesmal
