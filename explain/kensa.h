#pragma once

#include "explain/explanationprint.h"
#include "explain/itemlist.h"

#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace tesmal {

class Dialogs;
class Storage;

// List1 of the item list: tells when a mouse button comes up over it or the
// Enter key goes down in it, which is when the selected entry opens.
class ItemListBox final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListBox)

public:
    explicit ItemListBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseReleased();
    void enterPressed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Text1 of the search window: Enter is the search's, not a default button's.
class SearchTextBox final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchTextBox)

public:
    explicit SearchTextBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void enterTyped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The item list window.
class KenSa final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KenSa)

public:
    explicit KenSa(QWidget *parent = nullptr);

    QFrame *Picture1() const { return picture1_; }
    QLabel *Label1() const { return label1_; }
    QPushButton *Command1_1() const { return command1_1_; }
    QPushButton *Command2() const { return command2_; }
    QPushButton *Command1_0() const { return command1_0_; }
    ItemListBox *List1() const { return list1_; }

Q_SIGNALS:
    // The close box: the window is only hidden, so the list stays built.
    void closedByLearner();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QFrame *picture1_;
    QLabel *label1_;
    QPushButton *command1_1_;
    QPushButton *command2_;
    QPushButton *command1_0_;
    ItemListBox *list1_;
};

// The search window.
class Kensa2 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Kensa2)

public:
    explicit Kensa2(QWidget *parent = nullptr);

    QFrame *Picture1() const { return picture1_; }
    QLabel *Label1() const { return label1_; }
    SearchTextBox *Text1() const { return text1_; }
    QPushButton *Command1() const { return command1_; }
    QPushButton *Command2() const { return command2_; }
    QPushButton *Command3() const { return command3_; }
    QPushButton *Command4() const { return command4_; }
    QPushButton *Command5() const { return command5_; }
    QPushButton *Command6(int index) const { return index == 0 ? command6_0_ : command6_1_; }

Q_SIGNALS:
    void activated();

protected:
    bool event(QEvent *event) override;

private:
    QFrame *picture1_;
    QLabel *label1_;
    SearchTextBox *text1_;
    QPushButton *command1_;
    QPushButton *command2_;
    QPushButton *command3_;
    QPushButton *command4_;
    QPushButton *command5_;
    QPushButton *command6_0_;
    QPushButton *command6_1_;
};

// What the item list needs of the program around it.
struct ItemListServices
{
    // Opens an explanation by name (the viewer's ShowExplanation).
    std::function<void(const QString &)> showExplanation;
    // Ends the program at once, saving nothing: the content volume is gone.
    // Default: leaves the event loop.
    std::function<void()> endProgram;
    // Told of each window as it is made, so that the main window can unload
    // it with the rest.
    std::function<void(QWidget *)> windowLoaded;
    PrintServices print;
};

// The item list and search windows of one program, made on the first
// opening and only hidden afterwards, and the steps behind their buttons.
class ItemListWindows final : public QObject, private ItemListHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListWindows)

public:
    ItemListWindows(Storage &storage, const ExplanationNameTable &names, Dialogs &dialogs,
                    ItemListServices services, QObject *parent = nullptr);
    ~ItemListWindows() override;

    // The menu kensaku2 (Peskar) and the guide's search (Nolva): shows the
    // list, building it the first time, with entry 0 selected.
    void OpenItemList();
    // Hides both windows; they stay loaded.
    void hideWindows();

    // Null until the first opening.
    KenSa *kenSa() const { return kenSa_.get(); }
    Kensa2 *kensa2() const { return kensa2_.get(); }
    const ItemList &list() const { return list_; }

private:
    bool load();
    void connectKenSa();
    void connectKensa2();
    // Makes the windows show the state.
    void refresh();
    // Runs one step of the core and shows where it ended.
    template<typename Step>
    void run(Step step);

    void letPendingEventsRun() override;
    void focusText1() override;
    void focusCommand2() override;
    void focusList1() override;
    void showKensa2() override;
    void hideKensa2() override;
    void hideKenSa() override;
    void ShowExplanation(const QString &name) override;
    void printLines(const QStringList &lines) override;

    Storage &storage_;
    const ExplanationNameTable &names_;
    Dialogs &dialogs_;
    ItemListServices services_;
    ItemList list_;
    std::unique_ptr<KenSa> kenSa_;
    std::unique_ptr<Kensa2> kensa2_;
};

} // namespace tesmal
