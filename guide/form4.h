#pragma once

#include "editor/answercanvaswidget.h"
#include "editor/answereditor.h"
#include "guide/practicedata.h"

#include <QLabel>
#include <QList>
#include <QWidget>

#include <functional>

class QTimer;

namespace tesmal {
class Dialogs;
class Storage;
} // namespace tesmal

namespace tesmal::guide {

// What the practice page asks of the main window around it.
struct Form4Hooks
{
    std::function<void(const QString &)> showExplanation;
    // The opening's part in the main window: the key panels shown, the guide
    // buttons coloured, the guide pages and the explanation window hidden.
    std::function<void()> opening;
    // The learner's field took the keys: the main window brings it wholly
    // into view.
    std::function<void(QWidget *)> showField;
};

// The answer practice page: a model answer on the left, the learner's copy
// on the right, graded "○" or "×" at the write command; twenty problems in
// a cycle through "次の問題".
class Form4 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form4)

public:
    static constexpr int kLearnerField = 0;
    static constexpr int kModelField = 1;

    Form4(NolvaAnswerEditor &editor, Storage &storage, Dialogs &dialogs, QString applicationTitle,
          Form4Hooks hooks = {}, QWidget *parent = nullptr);
    ~Form4() override;

    // The window's load, once, when the main window loads it hidden.
    void Form_Load();
    // The guide button "解答練習" and its menu item.
    void Command4_Click();
    void LoadPracticeData();
    void ShowModelAnswer();
    // The write command: always grades the learner's field.
    void CommitPractice();
    // "次の問題".
    void Label20_Click();
    void Picture1_Click(int field);

    int PracticeProblem = 0;
    const PracticeData &data() const { return data_; }

    AnswerCanvasWidget *field(int i) const { return fields_.value(i); }
    QLabel *label(const char *name) const;
    QTimer *timer1() const { return timer1_; }
    // A tick of Timer1: "次の問題" red and black in turn.
    void Timer1_Timer();

    // The editor's questions about the page's fields.
    bool fieldVisible(int field) const;
    void focusField(int field);
    static QSize fieldSizeTwips();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void setFieldsVisible(bool visible);
    void setMarks(bool correct, bool shown);
    bool writePracticeAnswer();
    void showProblemNumber();
    bool isField(const QObject *object) const;

    NolvaAnswerEditor &editor_;
    Storage &storage_;
    Dialogs &dialogs_;
    QString applicationTitle_;
    Form4Hooks hooks_;
    PracticeData data_;
    QList<AnswerCanvasWidget *> fields_;
    QLabel *label4_ = nullptr;
    QLabel *label5_ = nullptr;
    QLabel *label15_ = nullptr;
    QLabel *label17_ = nullptr;
    QLabel *label18_ = nullptr;
    QLabel *label20_ = nullptr;
    QLabel *label21_ = nullptr;
    QTimer *timer1_ = nullptr;
    bool blinkRed_ = true;
};

inline constexpr char16_t kPracticeRecordMissingText[] = u"使用法の基本ファイルが有りません。終了してください。";
inline constexpr char16_t kPracticeKeyMissingText[] = u"Nolvaファイルが有りません。終了してください。";
// Our own: the copy could not be kept on this computer; it stays in the box.
inline constexpr char16_t kPracticeNotSavedText[] =
    u"解答を記録できませんでした。このコンピューターに書き込めません。"
    u"解答は欄に残っています。もう一度「書き込み」を押してください。直らないときは先生に知らせてください。";
inline constexpr char16_t kFirstProblemText[] = u"第１問";
inline constexpr char16_t kPracticeInstructionText[] = u"数字入力；数字の記入　　ボタンまたはキーボーだから";
// The page and its two fields as a screen reader names them.
inline constexpr char16_t kPracticePageName[] = u"解答練習のページ";
inline constexpr char16_t kLearnerFieldName[] = u"練習の答え（見本を写して書く）";
inline constexpr char16_t kModelFieldName[] = u"見本の答え";
inline constexpr char16_t kCorrectMark[] = u"○";
inline constexpr char16_t kWrongMark[] = u"×";
inline constexpr char16_t kNextProblemCaption[] = u"次の問題";
inline constexpr char16_t kNextProblemPrompt[] = u"クリックしてください　→";

} // namespace tesmal::guide
