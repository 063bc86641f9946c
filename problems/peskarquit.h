#pragma once

#include "problems/learnerwork.h"

#include <functional>

namespace tesmal {

class Dialogs;
class ProblemPage;
class Storage;

// Our own words after the documented ones, when work could not be copied:
// where it is, and how it comes back.
inline constexpr char16_t kWorkKeptText[] =
    u"解答はこのコンピューターに残してあります。次に同じ番号で始めると、元に戻ります。";
// The same when the failure will not go away by itself.
inline constexpr char16_t kWorkStuckText[] =
    u"解答はこのコンピューターに残してありますが、このままでは保存できません。先生に知らせてください。";
inline constexpr char16_t kSaveIncompleteText[] = u"解答の一部を保存できませんでした。";
inline constexpr char16_t kSaveNothingText[] = u"解答を保存できませんでした。";
inline constexpr char16_t kSaveFailedText[] = u"データの保存ができませんでした。終了します。";
// The data stick was found by its label but takes no file (locked, or
// mounted read-only).
inline constexpr char16_t kStickUnwritableText[] =
    u"データ用のディスク（QEL）に書き込めません。書き込み禁止になっていないか確かめてください。";

// How a quit went, for the caller and for tests.
enum class QuitOutcome {
    Refused,         // No, or Cancel at the floppy question: the program runs on
    DataLoadFailed,  // nothing asked, nothing saved
    Saved,           // every working file copied, verified and removed
    PartlyKept,      // some work stayed on this computer; the learner was told
    StoreNotFound,   // the third search found no floppy; the work stayed
    StoreUnwritable, // the floppy was found but takes nothing; the work stayed
    EndedAtOnce,     // the media configuration vanished: its message, no save
};

// Peskar's close request: the question, the counts, the search for the
// learner's store, the copy with its progress window, and the removal of
// what was copied. A working file goes only once its copy reads back equal.
class PeskarQuit
{
public:
    struct Parts
    {
        Storage &storage;
        Dialogs &dialogs;
        ProblemPage &page;
        // The quit button's colour while the request runs.
        std::function<void(bool)> highlightQuitButton;
        // The progress window; shown only when there is something to copy.
        std::function<SaveProgress *()> progressWindow;
    };

    // `files` stands for the file system in tests.
    explicit PeskarQuit(Parts parts, const WorkFiles &files = systemWorkFiles());

    // True lets the main window close.
    bool closeRequest();
    // The program must end (the content disc is gone): the work is saved as
    // at a quit, without the question; Cancel at the floppy question keeps
    // it on this computer instead of refusing.
    QuitOutcome saveBeforeEnd();
    QuitOutcome lastOutcome() const { return outcome_; }

private:
    enum class Ending { Asked, Forced };
    bool saveWork(Ending ending);
    bool finish(QuitOutcome outcome, bool close);

    Parts parts_;
    const WorkFiles &files_;
    QuitOutcome outcome_ = QuitOutcome::Refused;
};

} // namespace tesmal
