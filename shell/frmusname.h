#pragma once

#include "shell/storage.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tesmal {

class Dialogs;
struct StorageState;

// The learner-number window. It writes the number into the storage state as
// it is typed; Main reads how the window was closed.
class frmUsName final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmUsName)

public:
    enum class Closing { Open, Ok, Cancel, CloseBox };

    frmUsName(StorageState &state, Dialogs &dialogs, QWidget *parent = nullptr);

    Closing closing() const { return closing_; }

    // Whether the learner's folder for a number can be used; a problem keeps
    // the window open with its message.
    void setFolderCheck(std::function<LearnerFolderProblem(const QString &)> check)
    {
        folderCheck_ = std::move(check);
    }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Command1_Click();
    void Command2_Click();
    // Tells the learner when the number cannot name a folder.
    bool numberIsUsable();

    StorageState &state_;
    Dialogs &dialogs_;
    QLabel *Label1;
    QLabel *Label3;
    QLineEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command2;
    Closing closing_ = Closing::Open;
    std::function<LearnerFolderProblem(const QString &)> folderCheck_;
};

} // namespace tesmal
