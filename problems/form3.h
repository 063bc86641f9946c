#pragma once

#include "editor/answerfieldset.h"
#include "editor/answereditor.h"
#include "problems/problempage.h"

#include <QLabel>
#include <QList>
#include <QWidget>

#include <functional>

class QTimer;

namespace tesmal {

class StarFigure;

// A question area's frame: a rounded rectangle, its border shown only while
// the mouse is over the area.
class QuestionFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuestionFrame)

public:
    explicit QuestionFrame(QWidget *parent = nullptr);
    void setBorderVisible(bool visible);
    bool borderVisible() const { return visible_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool visible_ = false;
};

// What the page asks of the rest of the program.
struct Form3Hooks
{
    std::function<void(const QString &)> showExplanation;
    std::function<void()> closeSplash;
    std::function<void()> showEndForm;
    std::function<void()> allCorrectNotice;
    // The page opened: the letter panel shows, the page buttons are coloured.
    std::function<void()> pageOpened;
    // A click on a field restarts its history: the progress button's caption.
    std::function<void(const QString &)> setProgressCaption;
    // The progress button is light yellow while a step of the history runs.
    std::function<void(bool)> setProgressHighlighted;
    // An answer field became the active one: the window around the page
    // brings it wholly into view.
    std::function<void(QWidget *)> showField;
};

// The outer size of the page's answer field `field`, in twips: the size its
// answers are drawn at elsewhere (results, prints). Empty past the last.
QSize problemFieldTwips(int field);

// The problem page "Ｐ１": the printed problem, two figures, three answer
// fields with their marks, and the question areas that open explanations.
class Form3 final : public QWidget, public EditorHost, public ProblemPageView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form3)

public:
    Form3(Storage &storage, Dialogs &dialogs, EditorPanel &panel, QString applicationTitle,
          Form3Hooks hooks = {}, QWidget *parent = nullptr);
    ~Form3() override;

    AnswerEditor &editor() { return editor_; }
    ProblemPage &page() { return page_; }
    AnswerCanvasWidget *field(int i) const { return fields_.at(i); }
    QLabel *mark(int i) const { return marks_.value(i); }
    QWidget *questionArea(int i) const { return areas_.value(i); }
    QuestionFrame *questionFrame(int i) const { return frames_.value(i); }
    // The all-correct check, started once when the window loads.
    QTimer *timer1() const { return timer1_; }

    // The window's load: once, when the main window loads.
    void Form_Load();
    // The page button "Ｐ１" and the menu item: opens the page.
    void Command3_Click();
    // A click on answer field i.
    void Picture1_Click(int i);

    // The designed size; the height follows the last answer field.
    static QSize designedSizeTwips();
    // What a course checker must know of the page: its answer fields and the
    // explanation each question area opens.
    static int answerFieldCount();
    static QRect answerFieldTwips(int field);
    static QString questionExplanationName(int area);

    // EditorHost
    Dialogs &dialogs() override { return dialogs_; }
    bool pageVisible(int page) const override;
    bool fieldVisible(int page, int field) const override { return fields_.fieldVisible(page, field); }
    void focusField(int page, int field) override;
    QSize canvasSizeTwips(int page, int field) const override { return fields_.canvasSizeTwips(page, field); }
    void setCanvasScale(int page, int field, const CanvasScale &scale) override
    {
        fields_.setCanvasScale(page, field, scale);
    }
    AnswerCanvas *canvas(int page, int field) override { return fields_.canvas(page, field); }
    void clickField(int field) override { Picture1_Click(field); }
    EditorPanel &panel() override { return panel_; }
    void hideGradingMark(int field) override { setMarkVisible(field, false); }
    void writeCommand() override { page_.CommitAnswer(); }
    bool itemListVisible() const override;

    // ProblemPageView
    bool pageVisible() const override { return isVisible(); }
    bool fieldVisible(int field) const override { return fieldVisible(kProblemPageNumber, field); }
    void focusField(int field) override { focusField(kProblemPageNumber, field); }
    bool markVisible(int field) const override;
    void setMarkVisible(int field, bool visible) override;
    void setPageWidthTwips(int width) override;
    // Without a hook the notice frmMsg is shown here, modally.
    void showAllCorrectNotice() override;
    void setProgressCaption(int attempt) override;
    void setProgressHighlighted(bool highlighted) override;
    void clearFieldCanvas(int field) override;

    void setItemListVisibleQuery(std::function<bool()> query) { itemListVisible_ = std::move(query); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QLabel *addLabel(const char *name, const QString &text, QRect twips, int pointSizeTimes100,
                     QRgb colour = 0x000000, bool wrap = false);
    void showFramesFor(int area);
    void bringIntoView(int field);
    void Timer1_Timer();

    Storage &storage_;
    Dialogs &dialogs_;
    EditorPanel &panel_;
    QString applicationTitle_;
    Form3Hooks hooks_;
    AnswerEditor editor_;
    ProblemPage page_;
    AnswerFieldSet fields_;
    QList<QLabel *> marks_;
    QList<QWidget *> areas_;
    QList<QuestionFrame *> frames_;
    QLabel *labTitle_ = nullptr;
    QTimer *timer1_ = nullptr;
    std::function<bool()> itemListVisible_;
};

// Tooltip of an answer field that is not the current one.
inline constexpr char16_t kChooseFieldTip[] = u"この問題を選ぶなら、ここをクリックしてください。";

} // namespace tesmal
