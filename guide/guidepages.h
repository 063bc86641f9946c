#pragma once

#include "editor/answercanvaswidget.h"
#include "guide/guidekit.h"
#include "shell/storagestate.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <functional>
#include <span>

class QTimer;

namespace tesmal::guide {

// What the guide pages ask of the program around them.
struct GuidePageHooks
{
    std::function<void(const QString &)> showExplanation;
    // Form1's hot areas go to page 2 or 3 (the main window's part of it).
    std::function<void(int)> goToPage;
    // Form1: the height of the screen, in twips.
    std::function<int()> screenHeightTwips;
};

// A guide page: a fixed layout of texts, pictures and red pointer lines,
// whose framed labels open explanations. Its two answer fields stay hidden.
class GuidePage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuidePage)

public:
    int pageNumber() const { return pageNumber_; }
    QLabel *label(const char *name) const;
    // The explanation a framed guide label opens; empty for others.
    QString explanationOf(const QLabel *label) const { return explanations_.value(label); }
    const QList<QLabel *> &guideLabels() const { return guideLabels_; }
    RedLines *redLines() const { return redLines_; }
    AnswerCanvasWidget *field(int i) const { return fields_.value(i); }

    // The page's load, once, with the main window.
    virtual void Form_Load(const StorageState &state);

protected:
    GuidePage(int pageNumber, QSize sizeTwips, QString applicationTitle, GuidePageHooks hooks, QWidget *parent);

    // A framed guide label on light cyan that opens `explanation`.
    QLabel *addGuideLabel(const char *name, const char16_t *text, QRect twips, const char16_t *explanation,
                          bool wrap, bool fixedSize = false);
    // A picture of the course at its fixed size; a missing file leaves it empty.
    QLabel *addIllustration(const char *name, const char *file, QRect twips);
    void addRedLines(QList<QLine> lines);
    void setTitleAt(QPoint twips);

    bool eventFilter(QObject *watched, QEvent *event) override;

    GuidePageHooks hooks_;
    const StorageState *state_ = nullptr;

private:
    int pageNumber_;
    QSize sizeTwips_;
    QString applicationTitle_;
    QList<QLabel *> guideLabels_;
    QHash<const QLabel *, QString> explanations_;
    QList<QPair<QLabel *, QString>> illustrations_;
    QList<AnswerCanvasWidget *> fields_;
    RedLines *redLines_ = nullptr;
    QString tooltip_;

    friend class Form1;
    friend class Form2;
    friend class Form3;
};

// A transparent hot area of the introduction: no text, a single border
// only while the mouse is over it.
class HotArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotArea)

public:
    explicit HotArea(QWidget *parent) : QWidget(parent) {}
    void setBorderVisible(bool visible);
    bool borderVisible() const { return border_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool border_ = false;
};

// The introduction "はじめに".
class Form1 final : public GuidePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    Form1(QString applicationTitle, GuidePageHooks hooks = {}, QWidget *parent = nullptr);
    ~Form1() override;

    void Form_Load(const StorageState &state) override;
    HotArea *hotArea(int k) const { return hotAreas_.value(k); }
    QTimer *timer1() const { return timer1_; }
    bool SupplementPending = false;
    // A tick of Timer1: the supplementary explanation, once Form1 shows.
    void Timer1_Timer();
    void Label21_Click(int k);
    // The mouse over hot area k, or over the page or its picture (-1).
    void showBorderOf(int k);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QList<HotArea *> hotAreas_;
    QLabel *image1_ = nullptr;
    QTimer *timer1_ = nullptr;
};

// How explanations are read "説明見方".
class Form2 final : public GuidePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form2)

public:
    Form2(QString applicationTitle, GuidePageHooks hooks = {}, QWidget *parent = nullptr);
};

// How answers are written "解答方法".
// A red line of the answering page, in page twips: p1 on the thing in the
// picture that `target` names, p2 at the guide label `label` (none: a side of
// a frame round the target). Placed by tools/guideart.
struct GuideLine
{
    const char *label;
    const char *target;
    QLine twips;
};
std::span<const GuideLine> answeringPageLines();
// The red lines of the reading page, placed the same way.
std::span<const GuideLine> readingPageLines();

class Form3 final : public GuidePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form3)

public:
    Form3(QString applicationTitle, GuidePageHooks hooks = {}, QWidget *parent = nullptr);
};

// The folder of the course's illustrations in the program folder.
inline constexpr char16_t kIllustrationFolder[] = u"illust";
inline constexpr char16_t kMarkerFileName[] = u"setumei.dat";
inline constexpr char16_t kSupplementExplanation[] = u"説明補１.rtf";
inline constexpr char16_t kExampleExplanation[] = u"例.rtf";
// Below this screen height the introduction opens the supplement by itself.
inline constexpr int kSupplementScreenHeight = 11700;

} // namespace tesmal::guide
