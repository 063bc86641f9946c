#pragma once

#include "shell/storagestate.h"

namespace tesmal {

class Dialogs;
class ProblemPage;

// Our own words for a start that must stop before the page opens, and for
// counts that had to be made again from the answers on the disk.
inline constexpr char16_t kOthersWorkStuckText[] =
    u"前にこのコンピューターを使った人（番号 %1）の解答が残っていて、片付けることができません。"
    u"このまま始めると解答が混ざってしまうので、終了します。先生に知らせてください。";
inline constexpr char16_t kUnknownWorkStuckText[] =
    u"前にこのコンピューターを使った人の解答が残っていて、片付けることができません。"
    u"このまま始めると解答が混ざってしまうので、終了します。先生に知らせてください。";
inline constexpr char16_t kOwnerNotRecordedText[] =
    u"このコンピューターに、使っている人の番号を記録できません。"
    u"このまま始めると解答がほかの人のものと混ざってしまうので、終了します。先生に知らせてください。";
inline constexpr char16_t kCountsRebuiltText[] =
    u"解答の回数の記録が正しくなかったので、保存してある解答から作り直しました。今までの解答はなくなっていません。";

// How the learner's records could be opened at the start.
enum class RecordsStart {
    Ready,
    OthersWorkStuck,  // another learner's work could not be set aside; nothing of it was taken
    OwnerNotRecorded, // the working folders cannot be marked as this learner's
};

// Peskar's records before the page opens: earlier runs' work brought to its
// owner (or aside), the working folders marked as this learner's, and the
// counts read from the store, from a count file left in the working folder,
// and never below an attempt file on the disk. A stop or a rebuild is told.
RecordsStart openLearnerRecords(const StorageState &state, ProblemPage &page, Dialogs &dialogs);

} // namespace tesmal
