#pragma once

#include "shell/program.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace tesmal {

// The main window of either program: the button panels above, the page
// windows in the MDI area below. Every way to quit (the quit button
// Command6, the menu item owari, the close box) reaches closeEvent, which
// asks the program's close request and, unless it refuses, unloads the
// other windows, the most recently loaded first.
class MDIForm1 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MDIForm1)

public:
    explicit MDIForm1(Program program, QWidget *parent = nullptr);

    Program program() const { return program_; }
    QMdiArea *mdiArea() const { return mdiArea_; }
    // The button panels stack here, top down, above the MDI area.
    QVBoxLayout *panels() const { return panels_; }
    QWidget *Picture1() const { return Picture1_; }
    QWidget *Frame1() const { return Frame1_; }
    QPushButton *Command6() const { return Command6_; }
    QMenu *indexMenu() const { return indexMenu_; }
    QAction *owari() const { return owari_; }

    // A page window inside the MDI area; it is unloaded with the main window.
    QMdiSubWindow *addChildWindow(QWidget *window);
    // A window of its own (explanations, item list, About) that is unloaded
    // with the main window.
    void trackWindow(QWidget *window);

    // Returns false to refuse the close. Without one the window just closes.
    void setCloseRequest(std::function<bool()> request) { closeRequest_ = std::move(request); }
    // Runs when Command6 is pressed, before the close (Nolva first unloads
    // its item-list windows there).
    void setQuitButtonPrelude(std::function<void()> prelude) { quitPrelude_ = std::move(prelude); }

    // Top of the screen, centred by the designed width of 9480 twips, 9600
    // wide and as high as the screen less 400 twips.
    void placeOnScreen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Command6_Click();
    void unloadOtherWindows();

    Program program_;
    QMdiArea *mdiArea_;
    QVBoxLayout *panels_;
    QWidget *Picture1_;
    QWidget *Frame1_;
    QPushButton *Command6_;
    QMenu *indexMenu_;
    QAction *owari_;
    std::function<bool()> closeRequest_;
    std::function<void()> quitPrelude_;
    QList<QPointer<QWidget>> loadedWindows_;
    bool closing_ = false;
};

} // namespace tesmal
