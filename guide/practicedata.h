#pragma once

#include "editor/answerfiles.h"
#include "shell/storagestate.h"

#include <QString>

#include <array>
#include <span>

namespace tesmal::guide {

inline constexpr int kPracticePage = 4;
inline constexpr int kPracticeCount = 20;     // problems 0..19
inline constexpr int kPracticeAlternatives = 10;
inline constexpr int kPracticeKeyCells = 51;

// The practice problems of the course: one page-record line and up to ten
// accepted answers each. The model answer of a problem is its first key.
struct PracticeData
{
    std::array<QuestionRecord, kPracticeCount> Records{};
    std::array<std::array<AnswerKey, kPracticeAlternatives>, kPracticeCount> Keys{};

    void clear();
    int keyCount(int problem) const;
    const AnswerKey &model(int problem) const { return Keys[problem][0]; }
    bool grade(int problem, std::span<const StoredCell> answer) const;

    static QString recordName();
    // `problem` counts from 0; the file names count from 1.
    static QString keyFileName(int problem, int alternative, int keyCount);
    static QString answerFileName(int problem);
};

enum class PracticeLoad {
    Loaded,
    RecordMissing,
    KeyMissing,
};

// A practice data file in "data" of ProgramFolder, then of ContentRoot; a
// name in another letter case counts (media written elsewhere). Empty when
// there is none, or only something that is not a plain file.
QString findPracticeFile(const StorageState &state, const QString &name);

// Reads the record and then the keys, problem by problem, stopping at the
// first file missing; what was read before stays.
PracticeLoad loadPracticeData(const StorageState &state, PracticeData &data);

} // namespace tesmal::guide
