#pragma once

#include "problems/results.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace tesmal {

class Dialogs;

// Texts of the teacher's window.
inline constexpr char16_t kOverviewTitle[] = u"成績表（先生用）";
inline constexpr char16_t kOverviewCourse[] = u"採点：%1 の講座の正解と、Peskar と同じ採点のしかたで採点しています。";
inline constexpr char16_t kOverviewNoCourse[] = u"講座を読めません（%1 がありません）。採点できません。";
inline constexpr char16_t kOverviewFolders[] = u"読んだフォルダー：%1";
inline constexpr char16_t kOverviewChoose[] = u"フォルダーを選ぶ…";
inline constexpr char16_t kOverviewCsv[] = u"CSVに書き出す…";
inline constexpr char16_t kOverviewPrint[] = u"印刷";
inline constexpr char16_t kOverviewLearner[] = u"番号";
inline constexpr char16_t kOverviewFolder[] = u"フォルダー";
inline constexpr char16_t kOverviewField[] = u"問%1";
inline constexpr char16_t kOverviewRight[] = u"正解の人数";
inline constexpr char16_t kOverviewMedian[] = u"回数の中央値";
inline constexpr char16_t kOverviewWrongTitle[] = u"よくある誤答（問%1）";
inline constexpr char16_t kOverviewWrongCount[] = u"%1人";
inline constexpr char16_t kOverviewNoWrong[] = u"誤答はありません。";
inline constexpr char16_t kOverviewProblems[] = u"読めなかったもの：";
inline constexpr char16_t kOverviewCsvWritten[] = u"CSVファイルに書き出しました。\r\n";
inline constexpr char16_t kOverviewCsvFailed[] = u"CSVファイルを書き出せませんでした。\r\n";
inline constexpr char16_t kOverviewPdfStem[] = u"成績表_先生用_";

// The class's results: one row per learner store, one column per answer
// field (○, the number of attempts, or nothing), the totals, and each
// field's most frequent wrong answers drawn as the fields draw them.
class ResultsOverview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultsOverview)

public:
    struct Services
    {
        Dialogs *dialogs = nullptr;
        // The folder the teacher picks; empty when cancelled.
        std::function<QString()> chooseFolder;
        // Where the CSV goes; empty when cancelled.
        std::function<QString()> chooseCsvFile;
        // Prints the window's paper image.
        std::function<bool(const QImage &)> print;
    };

    // `course`: where the keys are read from, as named to the teacher.
    ResultsOverview(QString courseName, std::optional<CourseKeys> keys, QString missing, Services services,
                    QWidget *parent = nullptr);
    ~ResultsOverview() override;

    // Reads and grades every store under `folders` and shows them.
    void load(const QStringList &folders);
    void showResults(ClassResults results);
    const ClassResults &results() const { return results_; }
    QTableWidget *table() const { return table_; }
    // How many wrong answers are shown per field.
    static constexpr int kWrongShown = 5;
    bool exportCsv(const QString &path);
    QImage paperImage() const;

private:
    void fillTable();
    void fillWrongAnswers();

    QString courseName_;
    std::optional<CourseKeys> keys_;
    Services services_;
    ClassResults results_;
    QStringList folders_;
    QLabel *course_ = nullptr;
    QLabel *folderLine_ = nullptr;
    QTableWidget *table_ = nullptr;
    QWidget *wrong_ = nullptr;
    QPlainTextEdit *problems_ = nullptr;
    QWidget *paper_ = nullptr;
};

} // namespace tesmal
