#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace tesmal {

// Peskar's notice that a problem data file could not be read. Its OK closes
// it and then quits as the main window's quit button does (`quit`).
class EndForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndForm)

public:
    explicit EndForm(std::function<void()> quit, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Command1_Click();

    std::function<void()> quit_;
    QWidget *Picture1;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Command1;
};

} // namespace tesmal
