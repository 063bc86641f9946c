/*
 * Opens the learner's records before the page opens. Earlier runs' work is recovered first, and
 * the run stops with a message if that recovery is blocked or the working folders cannot be
 * claimed. The attempt counts are then read and raised to match the attempt files, with one notice
 * when anything was rebuilt.
 */
#include "problems/learnerstart.h"

#include "base/dialogs.h"
#include "problems/learnerwork.h"
#include "problems/problempage.h"
#include "shell/storage.h"

namespace tesmal {

RecordsStart openLearnerRecords(const StorageState &state, ProblemPage &page, Dialogs &dialogs)
{
    LearnerWork work(state);
    const RecoveryReport recovery = work.recoverEarlierWork();
    if (recovery.blocked) {
        dialogs.message(recovery.blockingOwner.isEmpty()
                            ? QString::fromUtf16(kUnknownWorkStuckText)
                            : QString::fromUtf16(kOthersWorkStuckText).arg(recovery.blockingOwner),
                        DialogIcon::Exclamation);
        return RecordsStart::OthersWorkStuck;
    }
    // Work that nobody is recorded for would be nobody's after a crash.
    if (!work.claimWorkingFolders() || work.workingOwner() != state.LearnerNumber) {
        dialogs.message(QString::fromUtf16(kOwnerNotRecordedText), DialogIcon::Exclamation);
        return RecordsStart::OwnerNotRecorded;
    }

    bool damaged = page.ReadAttemptCounts() == CountFileReading::Damaged;
    // A count file left in the working folder is newer than the store's.
    if (const QString folder = work.answerFolder(); !folder.isEmpty()) {
        const QString left = joinPath(folder, ProblemPage::attemptCountFileName());
        // The read stands to the left of || so it runs even when the store's count file was
        // already damaged.
        damaged = page.readAttemptCountsFrom(left) == CountFileReading::Damaged || damaged;
    }
    const bool raised = page.raiseCountsToAttemptFiles();
    if (damaged || raised)
        dialogs.message(QString::fromUtf16(kCountsRebuiltText), DialogIcon::None);
    return RecordsStart::Ready;
}

} // namespace tesmal
