#pragma once

#include "problems/results.h"

#include <QSize>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tesmal {

// Window texts of the learner's results.
inline constexpr char16_t kResultsTitle[] = u"成績表";
inline constexpr char16_t kResultsLearner[] = u"番号：%1";
inline constexpr char16_t kResultsField[] = u"問%1";
inline constexpr char16_t kResultsFieldLine[] = u"書き込んだ回数：%1回　　今の解答：%2　　はじめて正解：%3";
inline constexpr char16_t kResultsNotYet[] = u"まだ";
inline constexpr char16_t kResultsAttemptNumber[] = u"%1回目";
inline constexpr char16_t kResultsRight[] = u"○";
inline constexpr char16_t kResultsWrong[] = u"×";
inline constexpr char16_t kResultsUnreadable[] = u"（この解答のファイルは読めません）";
inline constexpr char16_t kResultsNothing[] = u"まだ書き込んでいません。";
inline constexpr char16_t kResultsPrint[] = u"印刷";
inline constexpr char16_t kResultsClose[] = u"閉じる";
inline constexpr char16_t kResultsPdfStem[] = u"成績表_";

// The learner's own results: for each answer field of the page, how often
// it was written, whether it is right now, when it first was, and every
// attempt as the field drew it, with its date and time. It only reads.
class frmSeiseki final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSeiseki)

public:
    struct Source
    {
        QString learner;
        // The fields' results as the learner's files hold them now.
        std::function<QList<FieldResult>()> read;
        // The outer size of answer field i, in twips.
        std::function<QSize(int)> fieldTwips;
        // Prints the window's paper image; true when printed or saved.
        std::function<bool(const QImage &)> print;
    };

    explicit frmSeiseki(Source source, QWidget *parent = nullptr);
    ~frmSeiseki() override;

    // Reads the files again and shows what they hold.
    void refresh();
    // The whole list, scrolled part included, as it goes on paper.
    QImage paperImage() const;
    const QList<FieldResult> &shown() const { return results_; }

private:
    void build();

    Source source_;
    QList<FieldResult> results_;
    QScrollArea *area_ = nullptr;
    QWidget *content_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *close_ = nullptr;
};

} // namespace tesmal
