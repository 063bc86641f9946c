#include "shell/shutdown.h"

#include "base/dialogs.h"
#include "base/formkit.h"
#include "shell/mdiform1.h"
#include "shell/storage.h"
#include "shell/storagestate.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kNolvaQuitQuestion[] = u"「使用法」を終了してもよろしいですか？";

} // namespace

bool peskarCloseRequest(MDIForm1 &main, Dialogs &dialogs, bool dataLoadFailed)
{
    setButtonColour(main.Command6(), kLightYellow);
    const bool quit = dataLoadFailed
        || dialogs.askYesNo(QString::fromUtf16(kPeskarQuitQuestion), DialogIcon::Question);
    setButtonColour(main.Command6(), kGrey);
    return quit;
}

bool nolvaCloseRequest(MDIForm1 &main, Dialogs &dialogs, const StorageState &state, const QStringList &ownFiles,
                       const NolvaCloseHooks &hooks)
{
    setButtonColour(main.Command6(), kLightYellow);
    if (!dialogs.askYesNo(QString::fromUtf16(kNolvaQuitQuestion), DialogIcon::Question)) {
        if (hooks.showFirstGuidePage)
            hooks.showFirstGuidePage();
        setButtonColour(main.Command6(), kGrey);
        return false;
    }
    if (hooks.releaseWindows)
        hooks.releaseWindows();
    // Files that will not go are left for the next quit; the close goes on.
    // Without a root there is no working folder, and "/QELTemp" is not ours.
    // Only what this run wrote goes: a Peskar running beside us keeps its
    // page record there.
    if (!state.UserDataRoot.isEmpty()) {
        const QString work = joinPath(state.UserDataRoot, QString::fromUtf16(kWorkFolderName));
        for (const QString &file : ownFiles) {
            const QFileInfo info(file);
            if (info.path() == work && info.suffix().compare(u"dat"_s, Qt::CaseInsensitive) == 0 && info.isFile())
                QFile::remove(file);
        }
    }
    setButtonColour(main.Command6(), kGrey);
    return true;
}

} // namespace tesmal
