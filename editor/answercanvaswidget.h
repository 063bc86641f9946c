#pragma once

#include "editor/answercanvas.h"
#include "editor/paintercanvas.h"

#include "editor/spokenanswer.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace tesmal {

// An answer field on screen: a white canvas that keeps its drawing in a
// backing image at the field's user scale and only copies it when painted.
// Keys and clicks are reported by signal; the editor decides what they do.
class AnswerCanvasWidget final : public QWidget, public AnswerCanvas
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnswerCanvasWidget)

public:
    explicit AnswerCanvasWidget(int index, QWidget *parent = nullptr);

    int index() const { return index_; }
    void setScale(const CanvasScale &scale);
    const CanvasScale &scale() const { return mapping_.scale; }
    // The whole drawing, at the field's scale from x = 0: wider than the
    // field, which shows the part that `view()` says.
    const QImage &image() const { return image_; }
    const CanvasView &view() const { return view_; }
    // The drawing of the whole answer, at least as wide as the field.
    QImage wholeAnswerImage() const;
    // Logical pixels the drawing is moved left on screen.
    qreal scrollPixels() const;

    void setView(const CanvasView &view) override;
    void clear() override;
    void drawText(double x, double y, const QString &text, int pointSize, QRgb colour) override;
    void drawLine(double x1, double y1, double x2, double y2, QRgb colour) override;

    // While one lives, fields paint as for paper: without the focus mark.
    class PaperCopy
    {
    public:
        PaperCopy() { ++s_paperCopies; }
        ~PaperCopy() { --s_paperCopies; }
        PaperCopy(const PaperCopy &) = delete;
        PaperCopy &operator=(const PaperCopy &) = delete;
    };

    // What assistive technology reads of the field: the answer as spoken
    // text and the caret's stop, asked of the editor when needed.
    void setSpokenSource(std::function<SpokenAnswer()> answer, std::function<int()> caretStop);
    QString spokenText() const;
    int spokenCaret() const;
    void answerChanged() override;

    // Maps a Qt key to the code the editor checks on release; 0 for others.
    static int commandKeyCode(int qtKey);
    // The 8-bit character code of typed text; -1 when the text is none.
    static int characterCode(const QString &text, int qtKey);

Q_SIGNALS:
    void characterTyped(int code);
    void commandKeyReleased(int keyCode);
    void gotFocus();
    void clicked();
    // The field was reached with Tab or Shift+Tab.
    void chosenByKeyboard();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ensureImage();
    QSize innerSize() const;
    PainterCanvas painterCanvas();

    static inline int s_paperCopies = 0;

    int index_;
    std::function<SpokenAnswer()> spoken_;
    std::function<int()> caretStop_;
    // What assistive technology was told last.
    QString toldText_;
    int toldCaret_ = -1;
    ScaleMapping mapping_;
    QImage image_;
    CanvasView view_;
};

} // namespace tesmal
