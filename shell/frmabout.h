#pragma once

#include "shell/program.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tesmal {

// The About window: the program's icon, title and version, a line for the
// learner and our notice. Not modal; OK, Enter and Esc close it.
class frmAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    explicit frmAbout(Program program, QWidget *parent = nullptr);

    QLabel *lblTitle() const { return lblTitle_; }
    QLabel *lblVersion() const { return lblVersion_; }
    QLabel *lblDescription() const { return lblDescription_; }
    QLabel *lblDisclaimer() const { return lblDisclaimer_; }
    QPushButton *cmdOK() const { return cmdOK_; }

private:
    QLabel *lblTitle_;
    QLabel *lblVersion_;
    QLabel *lblDescription_;
    QLabel *lblDisclaimer_;
    QPushButton *cmdOK_;
};

} // namespace tesmal
