/*
 * Runs Peskar's quit: closeRequest asks the learner first, unless the data load failed, while
 * saveBeforeEnd goes straight to saveWork. saveWork writes the attempt counts, searches for the
 * volume labelled QEL, copies the working files through LearnerWork and removes the copies that
 * were verified. Every path ends in finish, which stores the outcome and clears the quit button's
 * highlight; its bool tells whether the main window may close.
 */
#include "problems/peskarquit.h"

#include "base/dialogs.h"
#include "problems/learnerwork.h"
#include "problems/problempage.h"
#include "shell/shutdown.h"
#include "shell/storage.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The search loop rescans at most this many times; once the last search fails, even Retry ends it.
constexpr int kMaxSearches = 3;
const QString kDataDiskLabel = u"QEL"_s;

// Two texts shown as one message, the second on its own line.
QString lines(const char16_t *first, const char16_t *second)
{
    return QString::fromUtf16(first) + u"\r\n"_s + QString::fromUtf16(second);
}

} // namespace

PeskarQuit::PeskarQuit(Parts parts, const WorkFiles &files) : parts_(std::move(parts)), files_(files)
{
}

// Every exit of a request passes here, so the highlight set at its start is always turned off.
bool PeskarQuit::finish(QuitOutcome outcome, bool close)
{
    outcome_ = outcome;
    if (parts_.highlightQuitButton)
        parts_.highlightQuitButton(false);
    return close;
}

bool PeskarQuit::closeRequest()
{
    if (parts_.highlightQuitButton)
        parts_.highlightQuitButton(true);
    // A page whose data never loaded closes at once, with no question and nothing saved.
    if (parts_.page.DataLoadFailed)
        return finish(QuitOutcome::DataLoadFailed, true);
    if (!parts_.dialogs.askYesNo(QString::fromUtf16(kPeskarQuitQuestion), DialogIcon::Question))
        return finish(QuitOutcome::Refused, false);
    return saveWork(Ending::Asked);
}

// The outcome comes from outcome_, which finish sets on every saveWork path, not from saveWork's
// bool.
QuitOutcome PeskarQuit::saveBeforeEnd()
{
    if (parts_.page.DataLoadFailed)
        outcome_ = QuitOutcome::DataLoadFailed;
    else
        saveWork(Ending::Forced);
    return outcome_;
}

bool PeskarQuit::saveWork(Ending ending)
{
    const StorageState &state = parts_.storage.state();
    LearnerWork work(state, files_);
    // The exit variant creates no folder: without one there is nothing to save.
    const bool answerFolderThere = QFileInfo(work.answerFolder()).isDir();
    // WriteAttemptCounts always runs, before the copy, so the counts travel with it; a missing
    // answer folder counts as written because there is nothing to save.
    const bool countsWritten = parts_.page.WriteAttemptCounts(false) || !answerFolderThere;

    bool found = false;
    for (int search = 1; !found; ++search) {
        const StepResult scan = parts_.storage.RescanMedia();
        // The installation is broken: its message has been shown and the
        // program ends at once. The work stays for the next start.
        if (scan == StepResult::EndProgram)
            return finish(QuitOutcome::EndedAtOnce, true);
        if (scan == StepResult::Done && state.DataDiskLabel == kDataDiskLabel) {
            found = true;
            break;
        }
        // Cancel refuses a quit the learner asked for; an end that must
        // come keeps the work instead.
        parts_.dialogs.logFailure(u"data stick"_s, u"no removable volume is labelled QEL at the quit"_s);
        if (!parts_.dialogs.askRetry(QString::fromUtf16(kWrongFloppyText))) {
            if (ending == Ending::Asked)
                return finish(QuitOutcome::Refused, false);
            break;
        }
        // With Retry at the third search, the loop still ends with found false.
        if (search == kMaxSearches)
            break;
    }

    if (!found) {
        // Nothing is copied, and so nothing is removed.
        const bool kept = !work.workLeft().isEmpty();
        for (const QString &file : work.workLeft())
            parts_.dialogs.logFailure(file, u"kept on this computer: no data stick to copy it to"_s);
        parts_.dialogs.message(kept ? lines(kSaveFailedText, kWorkKeptText) : QString::fromUtf16(kSaveFailedText));
        return finish(QuitOutcome::StoreNotFound, true);
    }
    // The stick is prepared only when there is work to copy; with none, its state does not matter.
    if (!work.workLeft().isEmpty() && !parts_.storage.prepareDataDisk()) {
        parts_.dialogs.logFailure(state.LearnerRoot, u"the data stick takes no file (write-protected or read-only)"_s);
        parts_.dialogs.message(lines(kStickUnwritableText, kWorkKeptText), DialogIcon::Exclamation);
        return finish(QuitOutcome::StoreUnwritable, true);
    }

    SaveProgress *progress = nullptr;
    // Without a progressWindow part, progress stays null and SaveLearnerWork shows nothing.
    if (parts_.progressWindow)
        progress = parts_.progressWindow();
    const SaveReport report = work.SaveLearnerWork(progress);
    work.removeSaved(report);
    if (!work.workLeft().isEmpty() || !countsWritten) {
        for (const QString &file : report.failed)
            parts_.dialogs.logFailure(file, u"not copied to "_s + state.LearnerRoot + u" (or the copy read back different); kept"_s);
        if (!countsWritten)
            parts_.dialogs.logFailure(u"YKNo_252.dat"_s, u"the attempt counts could not be written before the copy"_s);
        // Files were counted but none saved, e.g. total 3 and saved empty, so "nothing saved";
        // otherwise, including total 0 with only the counts failing, "part not saved".
        const char16_t *what = report.saved.isEmpty() && report.total > 0 ? kSaveNothingText : kSaveIncompleteText;
        parts_.dialogs.message(lines(what, work.leftWorkIsStuck() ? kWorkStuckText : kWorkKeptText),
                               DialogIcon::Exclamation);
        return finish(QuitOutcome::PartlyKept, true);
    }
    return finish(QuitOutcome::Saved, true);
}

} // namespace tesmal
