/*
 * Builds the answer-writing practice page: instructions, a model field and a learner's field, a
 * correct or wrong mark, and a blinking "next problem" label that acts as a button. Form_Load
 * prepares the editor's practice page and only checks that the practice record exists.
 * Command4_Click shows the page, loads the data through LoadPracticeData and draws the first model
 * through ShowModelAnswer. CommitPractice saves and grades the learner's copy and shows the mark,
 * and Label20_Click steps to the next problem. These methods share PracticeProblem, data_ and the
 * editor's CurrentPage and CurrentField, which each one sets before it draws or reads a field.
 */
#include "guide/form4.h"

#include "base/busy.h"
#include "base/dialogs.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "guide/guidekit.h"
#include "shell/pointer.h"
#include "shell/storage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

namespace {

// The page's designed size in twips; the constructor and Form_Load convert it to pixels when they
// resize.
constexpr int kDesignedWidth = 9550;
constexpr int kDesignedHeight = 13000;
// One size serves both answer fields, and fieldSizeTwips hands it out.
constexpr int kFieldWidth = 3555;
constexpr int kFieldHeight = 855;
// QTimer takes milliseconds, and each tick flips one colour, so a full red-to-black-to-red cycle
// of Label20 takes two seconds.
constexpr int kBlinkInterval = 1000;

// The texts of the page's fixed labels, each named after the label it fills; kLabel15Tip is
// Label15's tooltip.
constexpr char16_t kLabel1[] = u"問題の解答の書き方２";
constexpr char16_t kLabel2[] = u"解答の書き方の練習";
constexpr char16_t kLabel3[] = u"解答は下の右わくに、左に示されるとうり入れてください。";
constexpr char16_t kLabel6[] = u"入力法";
constexpr char16_t kLabel7[] = u"（１）　数字・文字ボタンを利用してもよい。";
constexpr char16_t kLabel8[] = u"（２）　キーボードから数字・文字を入力しても良い。";
constexpr char16_t kLabel9[] =
    u"（３）　＋，－などの記号も、ボタンからでも、キーボードから　　　　でも入力できます。使いやすい法を使ってください。";
constexpr char16_t kLabel10[] =
    u"（４）　書き上げたら、書き込みボタン、または、キーボードの　　　　リターンキー（あるいはエンターキー）押してください。";
constexpr char16_t kLabel11[] = u"注";
constexpr char16_t kLabel12[] =
    u"この時点で、パソコンは、解答がすんだとみなします。そして、解答があってるかどうか判別します。";
constexpr char16_t kLabel13[] = u"（５）　分数は、分母から先に書いてください。";
constexpr char16_t kLabel14[] = u"分母ボタン、分子ボタンを押すと、書けます。";
constexpr char16_t kLabel15[] = u"分母、分子，指数記入。";
constexpr char16_t kLabel15Tip[] = u"この部分をクリックしてください。";
constexpr char16_t kLabel16[] = u"も参考にしてください。";
constexpr char16_t kLabel19[] = u"→";

// The instructions' places below the fields; the table gives their text and
// colour, the layout their rows.
struct Instruction
{
    const char *name;
    const char16_t *text;
    // x, y, width and height in twips; only rows that wrap give a width, and every row gives a
    // height of 0.
    QRect twips;
    QRgb colour;
    bool wrap;
};
// Nine rows, added by the constructor after the fields and marks, in this order.
const Instruction kInstructions[] = {
    {"Label6", kLabel6, {600, 4560, 0, 0}, 0x000000, false},
    {"Label7", kLabel7, {780, 5040, 0, 0}, 0x000000, false},
    {"Label8", kLabel8, {780, 5520, 0, 0}, 0x000000, false},
    {"Label9", kLabel9, {780, 6000, 8400, 0}, 0x000000, true},
    {"Label10", kLabel10, {780, 6900, 8400, 0}, kBlue, true},
    {"Label11", kLabel11, {780, 7800, 0, 0}, kRed, false},
    {"Label12", kLabel12, {1200, 7800, 7980, 0}, 0x000000, true},
    {"Label13", kLabel13, {780, 8640, 0, 0}, kBlue, false},
    {"Label14", kLabel14, {1320, 8940, 0, 0}, kBlue, false},
};

// An unreadable place text in the key falls back to CellPlace::Futuu rather than failing the cell.
StoredCell storedCell(const KeyCell &key)
{
    StoredCell cell;
    cell.Text = key.Text;
    if (!placeFromText(key.Place, cell.Place))
        cell.Place = CellPlace::Futuu;
    cell.IsExponent = key.IsExponent;
    return cell;
}

} // namespace

// Lays every widget out in twips, wires each canvas to the editor with its own field index, and
// starts the blink timer at once, so Label20 blinks even while the page is hidden.
Form4::Form4(NolvaAnswerEditor &editor, Storage &storage, Dialogs &dialogs, QString applicationTitle,
             Form4Hooks hooks, QWidget *parent)
    : QWidget(parent), editor_(editor), storage_(storage), dialogs_(dialogs),
      applicationTitle_(std::move(applicationTitle)), hooks_(std::move(hooks))
{
    setObjectName(u"Form4"_s);
    setAccessibleName(QString::fromUtf16(kPracticePageName));
    setBackgroundColour(this, 0xFFFFFF);
    setFont(pageFont(14.25));
    setFocusPolicy(Qt::StrongFocus);
    resize(twipsToPixels(kDesignedWidth), twipsToPixels(kDesignedHeight));

    addPageLabel(this, "Label1", QString::fromUtf16(kLabel1), {540, 240, 0, 0}, {.points = 20.25, .colour = kBlue});
    addPageLabel(this, "Label2", QString::fromUtf16(kLabel2), {600, 1020, 0, 0}, {});
    addPageLabel(this, "Label3", QString::fromUtf16(kLabel3), {600, 1500, 0, 0}, {.colour = kRed});
    label4_ = addPageLabel(this, "Label4", QString::fromUtf16(kFirstProblemText), {780, 2400, 0, 0},
                           {.colour = kBlue, .framed = true});
    label5_ = addPageLabel(this, "Label5", QString::fromUtf16(kPracticeInstructionText), {780, 2940, 0, 0},
                           {.colour = kRed, .framed = true});
    label21_ = addPageLabel(this, "Label21", QString::fromUtf16(kNextProblemPrompt), {4620, 2280, 0, 0}, {});
    // Label20 has a fixed box with centred, wrapped text, and the event filter turns its left
    // click into Label20_Click.
    label20_ = addPageLabel(this, "Label20", QString::fromUtf16(kNextProblemCaption), {7680, 2100, 735, 600},
                            {.colour = kRed, .framed = true, .wrap = true, .fixedSize = true});
    label20_->setAlignment(Qt::AlignCenter);
    label20_->installEventFilter(this);
    addPageLabel(this, "Label19", QString::fromUtf16(kLabel19), {4260, 3600, 0, 0}, {.points = 20.25});

    // The model on the left (field 1), the learner's copy on the right (field 0).
    const QRect fieldTwips[] = {{4800, 3360, kFieldWidth, kFieldHeight}, {600, 3360, kFieldWidth, kFieldHeight}};
    // Both canvases send clicks and keyboard choice to Picture1_Click, and typed characters, key
    // releases and focus to the editor under their index.
    for (int i = 0; i < 2; ++i) {
        auto *canvas = new AnswerCanvasWidget(i, this);
        canvas->setObjectName(u"Picture1_%1"_s.arg(i));
        const QRect r = fieldTwips[i];
        canvas->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        canvas->setFont(pageFont(9, false));
        canvas->installEventFilter(this);
        connect(canvas, &AnswerCanvasWidget::clicked, this, [this, i] { Picture1_Click(i); });
        connect(canvas, &AnswerCanvasWidget::chosenByKeyboard, this, [this, i] { Picture1_Click(i); });
        connect(canvas, &AnswerCanvasWidget::characterTyped, this, [this, i](int code) { editor_.KeyPress(i, code); });
        connect(canvas, &AnswerCanvasWidget::commandKeyReleased, this,
                [this, i](int key) { editor_.KeyUp(i, key); });
        connect(canvas, &AnswerCanvasWidget::gotFocus, this, [this, i] { editor_.FieldGotFocus(i); });
        // The spoken text and cursor are read when asked, from the editor's current page, so they
        // follow later edits; only the first CellCount cells are spoken.
        canvas->setSpokenSource(
            [this, i] {
                const auto &f = editor_.Fields[editor_.CurrentPage][i];
                return spokenAnswer<std::int16_t>(std::span(f.Cells.data(), std::size_t(f.CellCount)));
            },
            [this, i] { return int(editor_.Cursor[i]); });
        canvas->setAccessibleName(QString::fromUtf16(i == kLearnerField ? kLearnerFieldName : kModelFieldName));
        fields_ << canvas;
    }

    const LabelStyle markStyle{.points = 24, .colour = kRed};
    // The marks are children of the learner's field, 3000 twips into its 3555-twip width, so they
    // sit at its right end.
    label17_ = addPageLabel(fields_[kLearnerField], "Label17", QString::fromUtf16(kCorrectMark), {3000, 0, 0, 0},
                            markStyle);
    label18_ = addPageLabel(fields_[kLearnerField], "Label18", QString::fromUtf16(kWrongMark), {3000, 0, 0, 0},
                            markStyle);
    // They let clicks through to the field beneath, and stay hidden until setMarks shows one.
    for (QLabel *mark : {label17_, label18_}) {
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
    }

    for (const Instruction &row : kInstructions) {
        addPageLabel(this, row.name, QString::fromUtf16(row.text), row.twips,
                     {.colour = row.colour, .wrap = row.wrap});
    }
    // A click on this label opens the fraction explanation through the showExplanation hook.
    label15_ = addPageLabel(this, "Label15", QString::fromUtf16(kLabel15), {1680, 9360, 0, 0},
                            {.framed = true, .background = 0x80FFFF});
    label15_->setToolTip(QString::fromUtf16(kLabel15Tip));
    label15_->installEventFilter(this);
    addPageLabel(this, "Label16", QString::fromUtf16(kLabel16), {4860, 9420, 0, 0}, {});
    addTitleBox(this, {5940, 240}, applicationTitle_, kPracticePage);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(u"Timer1"_s);
    timer1_->setInterval(kBlinkInterval);
    connect(timer1_, &QTimer::timeout, this, &Form4::Timer1_Timer);
    timer1_->start();
}

Form4::~Form4()
{
    // The timer is a child and goes with the page, but stopping it first means no tick arrives
    // during teardown.
    timer1_->stop();
}

QSize Form4::fieldSizeTwips()
{
    return {kFieldWidth, kFieldHeight};
}

QLabel *Form4::label(const char *name) const
{
    // Looks a label up by its object name; the result is null when no child has that name.
    return findChild<QLabel *>(QString::fromLatin1(name));
}

bool Form4::isField(const QObject *object) const
{
    for (const AnswerCanvasWidget *f : fields_) {
        if (f == object)
            return true;
    }
    return false;
}

bool Form4::fieldVisible(int field) const
{
    // The bounds check lets focusField ignore any index outside the fields.
    return field >= 0 && field < fields_.size() && fields_[field]->isVisible();
}

void Form4::focusField(int field)
{
    if (!fieldVisible(field))
        return;
    // When a showField hook is set, it gets the canvas after the focus has moved.
    fields_[field]->setFocus(Qt::OtherFocusReason);
    if (hooks_.showField)
        hooks_.showField(fields_[field]);
}

void Form4::setFieldsVisible(bool visible)
{
    for (AnswerCanvasWidget *f : fields_)
        f->setVisible(visible);
}

void Form4::setMarks(bool correct, bool shown)
{
    // At most one mark is visible; with shown false both hide and the learner's field loses its
    // graded description.
    label17_->setVisible(shown && correct);
    label18_->setVisible(shown && !correct);
    fields_[kLearnerField]->setAccessibleDescription(
        shown ? QString::fromUtf16(correct ? kGradedCorrectText : kGradedWrongText) : QString());
}

void Form4::showProblemNumber()
{
    // PracticeProblem counts from 0, so problem index 2 shows as "第 3 問".
    label4_->setText(u"第 %1 問"_s.arg(PracticeProblem + 1));
    label4_->adjustSize();
    label5_->setText(QString::fromUtf16(kPracticeInstructionText));
}

void Form4::Form_Load()
{
    // Pending events run between steps so that the hidden fields and marks take effect before the
    // editor is set up.
    move(0, 0);
    resize(twipsToPixels(kDesignedWidth), twipsToPixels(kDesignedHeight));
    setFieldsVisible(false);
    letPendingEventsRun();
    editor_.CurrentPage = kPracticePage;
    setMarks(false, false);
    label20_->hide();
    label21_->hide();
    letPendingEventsRun();

    // The data is only looked for here; the page reads it when it opens.
    // The window stays hidden: the main window shows it with its button.
    editor_.BlinkEnabled = true;
    editor_.CurrentPage = kPracticePage;
    // LastField 1 gives the practice page two fields, 0 and 1, with the learner's field current.
    editor_.page().LastField = 1;
    editor_.page().CurrentField = kLearnerField;
    editor_.InitAnswerFields();
    // A missing record is only logged and reported here; nothing is read until Command4_Click.
    if (findPracticeFile(storage_.state(), PracticeData::recordName()).isEmpty()) {
        dialogs_.logFailure(PracticeData::recordName(), u"not found in the program folder or the course"_s);
        dialogs_.message(QString::fromUtf16(kPracticeRecordMissingText));
    }

    PracticeProblem = 0;
    label4_->setText(QString::fromUtf16(kFirstProblemText));
    label4_->adjustSize();
    label5_->setText(QString::fromUtf16(kPracticeInstructionText));
    blinkRed_ = true;
    if (const auto hand = loadHandPointer(storage_.state())) {
        label15_->setCursor(*hand);
        label20_->setCursor(*hand);
    }
}

void Form4::Command4_Click()
{
    {
        // The busy pointer lives only in this block, so it ends before the fields are shown and
        // focused.
        BusyPointer busy;
        setFieldsVisible(false);
        if (hooks_.opening)
            hooks_.opening();
        show();
        move(0, 0);
        raise();
        // The data must be loaded and PracticeProblem reset to 0 before ShowModelAnswer reads the
        // model.
        LoadPracticeData();
        PracticeProblem = 0;
        label4_->setText(QString::fromUtf16(kFirstProblemText));
        label4_->adjustSize();
        setMarks(false, false);
        label20_->hide();
        label21_->hide();
        ShowModelAnswer();
    }
    setFieldsVisible(true);
    focusField(editor_.currentField());
}

void Form4::LoadPracticeData()
{
    editor_.BlinkEnabled = true;
    show();
    move(0, 0);
    // Sets the width to 640 pixels less 410 twips and keeps the current height.
    resize(twipsToPixels(640 * kTwipsPerPixel - 410), height());
    editor_.CurrentPage = kPracticePage;
    editor_.page().LastField = 1;
    editor_.page().CurrentField = kLearnerField;
    editor_.InitAnswerFields();
    focusField(kLearnerField);

    // A missing record clears data_, but a missing key leaves whatever loaded and only reports it.
    switch (loadPracticeData(storage_.state(), data_)) {
    case PracticeLoad::Loaded: break;
    case PracticeLoad::RecordMissing:
        // Nothing of an earlier load stays to be shown as a model.
        data_.clear();
        dialogs_.logFailure(PracticeData::recordName(), u"missing or unreadable in the program folder and the course"_s);
        dialogs_.message(QString::fromUtf16(kPracticeRecordMissingText));
        break;
    case PracticeLoad::KeyMissing:
        dialogs_.logFailure(u"DA00_4_*.dat"_s, u"an answer key of the practice is missing or unreadable"_s);
        dialogs_.message(QString::fromUtf16(kPracticeKeyMissingText));
        break;
    }
}

void Form4::ShowModelAnswer()
{
    // The model field becomes current so that LoadStoredAnswer writes into it, and blinking stays
    // off while it is filled; afterwards the learner's field is current again.
    editor_.BlinkEnabled = false;
    editor_.page().CurrentField = kModelField;
    const AnswerKey &model = data_.model(PracticeProblem);
    std::array<StoredCell, kMaxSymbols> cells;
    // A key longer than kMaxSymbols is cut to its first kMaxSymbols cells.
    const int n = std::min<int>(static_cast<int>(model.size()), kMaxSymbols);
    for (int k = 0; k < n; ++k)
        cells[k] = storedCell(model[k]);
    editor_.LoadStoredAnswer(std::span<const StoredCell>(cells.data(), static_cast<std::size_t>(n)));
    editor_.page().CurrentField = kLearnerField;
    editor_.LayoutAnswer();
    editor_.DrawAnswer();
    editor_.BlinkEnabled = true;
}

bool Form4::writePracticeAnswer()
{
    // Peskar makes the folder at its first commit; a learner who practises
    // first needs it as much.
    const QString root = storage_.state().UserDataRoot;
    // With no user data folder nothing is written and the caller reports it as unsaved.
    if (root.isEmpty())
        return false;
    const QString folder = joinPath(root, QString::fromUtf16(kAnswerFolderName));
    storage_.EnsureUserSubfolder(QString::fromUtf16(kAnswerFolderName));
    const auto written = editor_.writtenCells(kLearnerField);
    std::array<StoredCell, kMaxSymbols> cells;
    for (std::size_t k = 0; k < written.size(); ++k)
        cells[k] = {written[k].Text, written[k].Place, written[k].IsExponent};
    // Each problem writes its own file, named from PracticeProblem, in the answer subfolder.
    return writeAnswerFile(joinPath(folder, PracticeData::answerFileName(PracticeProblem)),
                           std::span<const StoredCell>(cells.data(), written.size()));
}

void Form4::CommitPractice()
{
    // Ignored while the page is hidden. Otherwise the next-problem label and prompt appear even
    // when the commit is refused.
    if (!isVisible())
        return;
    const int before = editor_.currentField();
    editor_.page().CurrentField = kLearnerField;
    label20_->show();
    label21_->show();
    if (editor_.HolePending) {
        dialogs_.message(QString::fromUtf16(kHoleFillFirstText));
    } else {
        // The answer is graded and marked whether or not the save succeeded; a failed save is
        // logged and reported only after the mark is shown.
        const bool saved = writePracticeAnswer();
        const auto written = editor_.writtenCells(kLearnerField);
        std::array<StoredCell, kMaxSymbols> cells;
        for (std::size_t k = 0; k < written.size(); ++k)
            cells[k] = {written[k].Text, written[k].Place, written[k].IsExponent};
        setMarks(data_.grade(PracticeProblem, std::span<const StoredCell>(cells.data(), written.size())), true);
        // The caret of the model field goes with the switch to the copy.
        if (before != kLearnerField)
            editor_.EraseCaret(before);
        editor_.EraseCaret(kLearnerField);
        // An empty learner's field is not laid out or drawn again.
        if (editor_.active().CellCount >= 1) {
            editor_.LayoutAnswer();
            editor_.DrawAnswer();
        }
        // The caret moves to the drawn position of the learner's cursor.
        const auto stop = editor_.stop(editor_.Cursor[kLearnerField]);
        editor_.CaretX = static_cast<std::int16_t>(stop.X);
        editor_.CaretY = static_cast<std::int16_t>(stop.Y);
        if (!saved) {
            dialogs_.logFailure(joinPath(joinPath(storage_.state().UserDataRoot, QString::fromUtf16(kAnswerFolderName)),
                                         PracticeData::answerFileName(PracticeProblem)),
                                u"not written: the practice answer was not kept"_s);
            dialogs_.message(QString::fromUtf16(kPracticeNotSavedText), DialogIcon::Exclamation);
        }
    }
    focusField(kLearnerField);
}

void Form4::Label20_Click()
{
    editor_.ClearAnswer();
    setMarks(false, false);
    // After the last problem, index kPracticeCount - 1, the index wraps to 0; otherwise it goes up
    // by one.
    PracticeProblem = PracticeProblem >= kPracticeCount - 1 ? 0 : PracticeProblem + 1;
    ShowModelAnswer();
    showProblemNumber();
}

void Form4::Picture1_Click(int field)
{
    // An index that names no field is ignored.
    if (field < 0 || field >= fields_.size())
        return;
    editor_.SelectAnswerField(field);
    focusField(field);
}

void Form4::Timer1_Timer()
{
    // Red when blinkRed_ is set, black otherwise, and the flag flips on every tick.
    setTextColour(label20_, blinkRed_ ? kRed : 0x000000);
    blinkRed_ = !blinkRed_;
}

void Form4::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab passes through the page itself to the next control, so that
    // Shift+Tab from the first field leaves the page.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    // Any focus that does not come from Tab or Shift+Tab goes on to the editor's current answer
    // field.
    editor_.FocusAnswerField();
}

bool Form4::eventFilter(QObject *watched, QEvent *event)
{
    // The page sees every key before its fields and keeps the modifiers.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && isField(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        editor_.PageKeyEvent(key->modifiers().testFlag(Qt::ShiftModifier),
                             key->modifiers().testFlag(Qt::ControlModifier));
        // Returning false passes the key on, so the canvas still receives it after the editor has
        // seen the modifiers.
        return false;
    }
    // Only a left-button release counts as a click. Both label clicks are consumed, Label15's even
    // when no showExplanation hook is set.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == label20_) {
            Label20_Click();
            return true;
        }
        if (watched == label15_) {
            if (hooks_.showExplanation)
                hooks_.showExplanation(QString::fromUtf16(kFractionExplanation));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tesmal::guide
