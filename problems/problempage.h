#pragma once

#include "editor/answereditor.h"
#include "base/atomicfile.h"
#include "editor/answerfiles.h"
#include "shell/storage.h"

#include <QString>

#include <array>
#include <optional>

namespace tesmal {

class Dialogs;

inline constexpr int kProblemPageNumber = 3;
inline constexpr int kAlternativeCount = 10; // alternatives 1..10
inline constexpr int kKeyCellCount = 51;     // key cells 0..50

inline constexpr char16_t kMissingFileText[] = u"ファイルがありません。  ";
inline constexpr char16_t kDataFailureLine1[] = u"データー読み込みに失敗しました。";
inline constexpr char16_t kDataFailureLine2[] = u"正しく動作しません。終了して、再起動してください。";
// Our own, after the missing file's name when the course is read from a
// volume: its label and where it is mounted.
inline constexpr char16_t kNotOnVolumeText[] = u"講座のディスク %1（%2）にもありません。";

inline constexpr char16_t kResetQuestionLine1[] = u"今までの解答を全て削除して、";
inline constexpr char16_t kResetQuestionLine2[] = u"最初の状態にしてもよろしいですか？";
// Our own: the reset could not be stored, so nothing was reset.
inline constexpr char16_t kResetNotSavedText[] =
    u"初期化できませんでした。このコンピューターに記録を書き込めません。今までの解答はそのままです。";
// Our own: the earlier attempts could not be moved aside into the store.
inline constexpr char16_t kResetStoreText[] =
    u"初期化できませんでした。今までの解答をしまっておく場所（データの保存先）に書き込めません。今までの解答はそのままです。";
inline constexpr char16_t kTryAgainOrTeacherText[] =
    u"もう一度やってみて、直らないときは先生に知らせてください。";

// A commit that could not be stored: the first line, then why, then what it
// means for the learner.
inline constexpr char16_t kAnswerNotSavedText[] = u"解答を保存できませんでした。";
inline constexpr char16_t kAnswerNotCountedText[] = u"この解答は記録されていません。";
inline constexpr char16_t kAnswerStillInBoxText[] =
    u"解答は欄に残っています。もう一度「書き込み」を押してください。直らないときは先生に知らせてください。";
// The answer was stored, the page's record of it was not.
inline constexpr char16_t kRecordNotSavedText[] = u"この問題の記録（正解・解答済み）を保存できませんでした。";
inline constexpr char16_t kNoSpaceText[] = u"ディスクに空きがありません。";
inline constexpr char16_t kNotWritableText[] = u"保存先のフォルダーに書き込めません。";
inline constexpr char16_t kWriteFailedText[] = u"ファイルを書き込めませんでした。";

// Attempts are numbered up to here, far beyond what a learner commits; a
// count read beyond it is damaged, and the numbering never overflows.
inline constexpr qint32 kMaxAttemptCount = 1'000'000;

// One line of the count file: a field's count of committed answers.
struct AttemptCountEntry
{
    int page = 0;
    int field = 0;
    qint32 count = 0;
};

// The entries of a count file as our writer leaves it whole: three whole
// numbers at a time (blanks or commas between them), every page and field in
// range, every count one a learner can reach, and a line end after the last
// line. Anything else (empty, torn, garbage) is no value: a damaged file
// says nothing about the counts, not even in part.
std::optional<QList<AttemptCountEntry>> parseAttemptCountFile(QByteArrayView bytes);

// The page, field and attempt an answer file's name gives ("Yk252_3_0_12.dat").
struct AttemptFileName
{
    int page = 0;
    int field = 0;
    qint32 attempt = 0;
};
std::optional<AttemptFileName> parseAnswerFileName(QStringView name);

// What reading a count file found.
enum class CountFileReading {
    Missing, // nothing of that name
    Read,
    Damaged, // something there that is not a whole count file
};

// What the page's records need of the page window.
class ProblemPageView
{
public:
    virtual ~ProblemPageView() = default;
    virtual bool pageVisible() const = 0;
    virtual bool fieldVisible(int field) const = 0;
    virtual void focusField(int field) = 0;
    virtual bool markVisible(int field) const = 0;
    virtual void setMarkVisible(int field, bool visible) = 0;
    virtual void setPageWidthTwips(int width) = 0;
    // Every mark visible after a commit: the all-correct notice, shown modally.
    virtual void showAllCorrectNotice() = 0;
    // The progress button of the main window: the attempt its caption
    // names (0 after a click on a field), and its colour while a step of
    // the history runs.
    virtual void setProgressCaption(int attempt) = 0;
    virtual void setProgressHighlighted(bool highlighted) = 0;
    virtual void clearFieldCanvas(int field) = 0;
};

// The problem page's data and records: the page record and answer keys, the
// commit and grading of answers, the attempt files and their counts, the
// restore when the page opens.
class ProblemPage
{
public:
    ProblemPage(AnswerEditor &editor, Storage &storage, Dialogs &dialogs, ProblemPageView &view);

    // State. Question records per page and question; keys per question only.
    std::array<std::array<QuestionRecord, kFieldCount>, kPageCount> Records{};
    std::array<std::array<AnswerKey, kAlternativeCount>, kFieldCount> Keys{};
    std::array<std::array<qint32, kFieldCount>, kPageCount> AttemptCount{};
    // The attempt the next press of the progress button shows.
    std::array<std::array<qint32, kFieldCount>, kPageCount> HistoryPosition{};
    bool DataLoadFailed = false;
    QString LoadFailureText;

    bool LoadPageRecord();
    bool LoadPageData();
    // The message every caller shows when a data file is missing.
    QString dataFailureMessage() const;
    void showDataFailure();

    void CommitAnswer();
    bool GradeAnswer(int field) const;
    void RestoreAnswers();

    // Every field of pages 1 to 6 starts its history at attempt 1.
    void StartHistory();
    // A click on a field: its history starts again.
    void RestartHistory(int field);
    void ShowNextAttempt();
    void ResetPage();

    // Rewrites "YKNo_252.dat" in UserDataRoot/kaitou; with `createFolder`
    // false (at exit) a missing folder is not made. On failure `failure`
    // says why.
    bool WriteAttemptCounts(bool createFolder = true, WriteFailure *failure = nullptr);
    CountFileReading ReadAttemptCounts();
    // Reads the counts from `path` (a count file left in the working folder
    // by a run whose work could not be saved is newer than the store's). A
    // damaged file changes no count.
    CountFileReading readAttemptCountsFrom(const QString &path);
    // No count stays below an attempt file that is on the disk (in the
    // working folder or the learner's store): the count file is the newest
    // file, the one a power cut tears, and must not let a new attempt take an
    // old one's name. True when a count was raised.
    bool raiseCountsToAttemptFiles();
    void zeroAttemptCounts() { AttemptCount = {}; }

    // File names of the page.
    static QString pageRecordName(int page);
    static QString keyFileName(int page, int question, int alternative, int keyCount);
    static QString answerFileName(int page, int field, int attempt);
    static QString attemptCountFileName();

    // The first folder of the search order that holds `name`; empty if none.
    QString findPageRecord(const QString &name) const;
    QString findKeyFile(const QString &name) const;
    // An attempt file in UserDataRoot/kaitou, else LearnerRoot/kaitou.
    QString findAnswerFile(const QString &name) const;
    // The answer folder of the learner's store; empty without a store.
    QString storeAnswerFolder() const;

    QString userFolder(const QString &sub) const;
    QString workingPageRecordPath() const;
    bool writeWorkingPageRecord(WriteFailure *failure = nullptr);

private:
    // The page's width, its fields laid out empty, every mark hidden.
    void resetPage();
    bool readPageRecordFile();
    bool readKeys();
    void updateMarksFromRecord();
    // The learner is told that a write failed, and why.
    void tellWriteFailed(const QString &file, const char16_t *what, WriteFailure failure,
                         const QString &consequence);
    std::span<const StoredCell> answerOf(int field) const;
    // Something of that name in the working folder or the learner's store.
    bool attemptNameTaken(const QString &name) const;
    // The reset's way of starting the numbers again: the page's attempt files
    // go into a dated folder of the store's answer folder. False, with
    // everything back in place, when that cannot be done.
    bool setAttemptsAside(int page);

    AnswerEditor &editor_;
    const StorageState &state() const { return storage_.state(); }

    Storage &storage_;
    Dialogs &dialogs_;
    ProblemPageView &view_;
    std::array<int, kPageCount> recordLines_{};
    mutable std::array<StoredCell, kMaxSymbols> scratch_{};
};

// A problem data file of the installation: "data" of ProgramFolder, then of
// ContentRoot (both programs search these two for their keys and records).
QString findProblemDataFile(const StorageState &state, const QString &name);

// What a content volume lacks of Peskar's course: the page record, the key
// files it names and the explanation documents, each found neither in the
// program folder nor on the volume. The storage's CourseGaps for Peskar.
QStringList peskarCourseGaps(const StorageState &candidate);

// Finds `name` in `folder`, exactly or, on media written elsewhere, in
// another letter case (folder names too). Empty when there is none.
QString findFileAnyCase(const QString &folder, const QString &name);

} // namespace tesmal
