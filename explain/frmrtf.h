#pragma once

#include <QTextEdit>
#include <QWidget>

class QFrame;
class QPushButton;
class QTimer;

namespace tesmal {

// The document view of an explanation window: a read-only rich-text view
// that tells its window where the mouse goes and when a button comes up.
class RichTextView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextView)

public:
    explicit RichTextView(QWidget *parent = nullptr);

    // Replaces the shown document; the view owns it from now on.
    void showDocument(QTextDocument *doc);

    // Marks the next (or previous) link word; false when there is none
    // that way.
    bool markNextLink(bool forward);

Q_SIGNALS:
    void mouseMoved(QPoint viewportPos);
    void mouseReleased();
    // Enter on a marked link word: opened as a click on it opens it.
    void linkChosen();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};

// The small box in the link colour that the pointer test reads back.
class ReferenceSample final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceSample)

public:
    explicit ReferenceSample(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// What both explanation windows share: the strip, the print button, the
// view, and the layout that follows the window's size.
class ExplanationWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExplanationWindow)

public:
    QFrame *Picture1() const { return picture1_; }
    QPushButton *Command1() const { return command1_; }
    QPushButton *Command2() const { return command2_; }
    RichTextView *RichTextBox1() const { return richTextBox1_; }

    // True once the window has been closed; a closed window stays closed.
    bool isClosed() const { return closed_; }

Q_SIGNALS:
    // Sent once, when the window closes (button or close box).
    void closed();

protected:
    ExplanationWindow(int stripHeightTwips, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The first layout after the load: the view below the strip, 20 twips
    // narrower than the window.
    void layOutLoaded();

    QFrame *picture1_;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
    RichTextView *richTextBox1_;

private:
    bool closed_ = false;
};

// The first explanation window.
class frmRtf1 final : public ExplanationWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmRtf1)

public:
    explicit frmRtf1(QWidget *parent = nullptr);
    ReferenceSample *RichTextBox2() const { return richTextBox2_; }

private:
    ReferenceSample *richTextBox2_;
};

// A link window.
class frmRtf2 final : public ExplanationWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmRtf2)

public:
    explicit frmRtf2(QWidget *parent = nullptr);
    QPushButton *Command3() const { return command3_; }
    QTimer *Timer1() const { return timer1_; }

private:
    QPushButton *command3_;
    QTimer *timer1_;
};

} // namespace tesmal
