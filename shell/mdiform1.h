#pragma once

#include "editor/buttonpanel.h"
#include "shell/frmabout.h"
#include "shell/program.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QImage;
class QCursor;
class QFontMetrics;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tesmal {

class Dialogs;
class InputModeComponent;
struct KeyButton;
struct PrintServices;

// Captions the main window shares with its menus.
inline constexpr char16_t kPageButtonCaption[] = u"Ｐ１";
inline constexpr char16_t kProgressButtonCaption[] = u"経過";

// The main window of either program: the button panels stacked along the
// top, the page windows in the MDI area below. Every way to quit (the quit
// button Command6, the menu item owari, the close box) reaches closeEvent,
// which asks the program's close request and, unless it refuses, unloads
// the other windows, the most recently loaded first.
//
// The key and editing buttons drive the editor through the panel given by
// setEditorPanel; the buttons and menus that belong to pages, progress,
// reset and the item list only signal, and the program connects them.
// The lines of a square button's caption: one when it fits `width`, else
// two halves.
QStringList captionLines(const QString &caption, const QFontMetrics &metrics, int width);

// The main window's outer rectangle, in pixels, on a screen whose free part
// (without task bars and docks) is `available`: at its top, centred by the
// designed width, 9600 twips wide and the screen height less 400 twips high,
// but never taller or wider than the free part.
QRect mainWindowFrame(const QRect &screen, const QRect &available);

class MDIForm1 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MDIForm1)

public:
    explicit MDIForm1(Program program, QWidget *parent = nullptr);
    ~MDIForm1() override;

    Program program() const { return program_; }
    QMdiArea *mdiArea() const { return mdiArea_; }

    // The panels: main buttons, upper-case letters (Peskar; null in Nolva),
    // letters and digits, symbols and editing commands; and their frames.
    QWidget *Picture1() const { return picture1_; }
    QWidget *Picture2() const { return picture2_; }
    QWidget *Picture3() const { return picture3_; }
    QWidget *Picture5() const { return picture5_; }
    QWidget *Frame1() const { return frame1_; }
    QPushButton *button(const QString &name) const;
    QPushButton *Command6() const { return command6_; }
    QAction *action(const QString &name) const;
    QAction *owari() const { return owari_; }
    QTimer *Timer2() const { return timer2_; }

    // The stack of top panels. A panel's top, in twips, counts the visible
    // panels above it.
    int panelTop(const QWidget *panel) const;
    int panelHeight(const QWidget *panel) const;
    // Moves a panel to where `top` falls in the stack: before the first
    // other visible panel that starts at or below it. Hidden panels keep
    // their place for when they are shown again.
    void setPanelTop(QWidget *panel, int top);
    // Sets the top, then shows the panel.
    void showPanelAt(QWidget *panel, int top);
    // The visible panels, top down.
    QList<QWidget *> visiblePanels() const;
    // Nolva: restacks the visible panels as main buttons, letters, symbols.
    void GraphPos();

    // The bridge to the editor of the page in use; not owned.
    void setEditorPanel(ButtonEditorPanel *panel);
    ButtonEditorPanel *editorPanel() const { return editorPanel_; }
    // Nolva's main buttons show the hand pointer.
    void setHandPointer(const QCursor &pointer);
    // Peskar: the page button of the page shown is light yellow, the others grey.
    void colourPageButtons();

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
    // wide and as high as the screen less 400 twips; all of it inside the
    // part of the screen the desktop leaves free (mainWindowFrame).
    void placeOnScreen();

    // Scrolls the client area so that `widget` (inside a page window) lies
    // wholly in view, with a little room around it where there is space.
    void showInClientArea(QWidget *widget);

    // Printing: the message boxes it shows, and what it asks of the machine.
    void setDialogs(Dialogs *dialogs) { dialogs_ = dialogs; }
    void setPrintServices(const PrintServices &services);
    // Prints an image of another window through the page print's printer,
    // with the same PDF offer where no printer is installed.
    bool printImage(const QImage &image, const QString &pdfStem);
    QPrinter &printer();
    // The page print of pri1: Peskar's problem page with its written answers,
    // Nolva's first visible guide page.
    void pri1_Click();
    void setPrinter_Click();
    // The About window; made on first use, unloaded with the main window.
    void showAbout();
    frmAbout *about() const { return about_; }

    // Nolva's outside component, started at load; the close request switches
    // it off and releases it.
    InputModeComponent *outsideComponent() const { return component_.get(); }
    void releaseOutsideComponent();

Q_SIGNALS:
    // The main buttons (and the menu items that press them) whose work lies
    // with the pages: Peskar's page button Command3 and progress Command5;
    // Nolva's guide buttons Command1 to Command4 and search Command5.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    // The reset of the page (Peskar's menu item syokika).
    void syokika_Click();
    // Peskar's kensaku2 and Nolva's Command5: the item list.
    void itemListRequested();
    // Peskar's menu item seiseki: the learner's own results.
    void resultsRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *addPanel(const char *panelName, const char *frameName, int height, int frameHeight, QRgb background);
    QPushButton *addButton(QWidget *frame, const QString &name, const QString &caption, QRect twips,
                           const QFont &font);
    void addKeys(QWidget *frame, const QList<KeyButton> &keys);
    void keyClicked(const KeyButton &key, QPushButton *button);
    void buildMainButtons();
    void buildMenus();
    void togglePanel(QAction *item, QWidget *panel, bool joinBelowMainButtons);
    void relayoutPanels();
    void Command6_Click();
    void unloadOtherWindows();

    Program program_;
    QMdiArea *mdiArea_ = nullptr;
    QVBoxLayout *panels_ = nullptr;
    QList<QWidget *> panelOrder_;
    QWidget *picture1_ = nullptr;
    QWidget *picture2_ = nullptr;
    QWidget *picture3_ = nullptr;
    QWidget *picture5_ = nullptr;
    QWidget *frame1_ = nullptr;
    QPushButton *command6_ = nullptr;
    QAction *owari_ = nullptr;
    QTimer *timer2_ = nullptr;
    QPointer<ButtonEditorPanel> editorPanel_;
    Dialogs *dialogs_ = nullptr;
    std::unique_ptr<PrintServices> printServices_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<frmAbout> about_;
    std::unique_ptr<InputModeComponent> component_;
    std::function<bool()> closeRequest_;
    std::function<void()> quitPrelude_;
    QList<QPointer<QWidget>> loadedWindows_;
    bool closing_ = false;
};

} // namespace tesmal
