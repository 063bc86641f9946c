#pragma once

#include <QStringList>

#include <functional>

namespace tesmal {

class Dialogs;
class MDIForm1;
struct StorageState;

inline constexpr char16_t kPeskarQuitQuestion[] = u"「問題」を終了してもよろしいですか？";

// The close requests of the main window: true lets it close.

// Peskar's: its question, unless the page data failed to load; the saving of
// the learner's work hooks in here later.
bool peskarCloseRequest(MDIForm1 &main, Dialogs &dialogs, bool dataLoadFailed);

struct NolvaCloseHooks
{
    // No to the question: the guide goes back to its first page.
    std::function<void()> showFirstGuidePage;
    // Yes: the outside component is released, the guide and explanation
    // windows unloaded and the answer pages cleared, before the working
    // files go.
    std::function<void()> releaseWindows;
};

// Nolva's: its question; No shows the first guide page again, Yes removes
// the "*.dat" working files of UserDataRoot/QELTemp that this run wrote
// (`ownFiles`), never those of a Peskar running beside it.
bool nolvaCloseRequest(MDIForm1 &main, Dialogs &dialogs, const StorageState &state, const QStringList &ownFiles,
                       const NolvaCloseHooks &hooks);

} // namespace tesmal
