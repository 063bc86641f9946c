#pragma once

#include "base/dialogs.h"
#include "editor/testing/fakeeditorhost.h"
#include "problems/learnerwork.h"
#include "problems/peskarquit.h"
#include "problems/problempage.h"
#include "problems/testing/quietpageview.h"
#include "shell/fakevolumes.h"
#include "shell/storage.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tesmal {

// A course of three questions on the problem page, written into
// `programFolder`: 540 for the first, "a" or "b" for the second, 180 for
// the third. The store on the hard disk.
inline void writeSmallCourse(const QString &programFolder)
{
    const QString data = programFolder + QStringLiteral("/data/");
    QDir().mkpath(data);
    const auto put = [&data](const char *name, const QByteArray &bytes) {
        QFile f(data + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    put("CDFD.dat", "No,No\r\n");
    put("DK252_3.dat", "Q1,0,0,0,1,False,False,False\r\nQ2,0,0,0,2,False,False,False\r\n"
                       "Q3,0,0,0,1,False,False,False\r\n");
    put("DA252_3_1.dat", "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n");
    put("DA252_3_2_1.dat", "a,futuu,False\r\n");
    put("DA252_3_2_2.dat", "b,futuu,False\r\n");
    put("DA252_3_3.dat", "1,futuu,False\r\n8,futuu,False\r\n0,futuu,False\r\n");
}

// One learner's run of Peskar without windows: the page opened, answers
// committed by the page's own commit, and the quit's copy into the store.
class LearnerJourney
{
public:
    LearnerJourney(const QString &programFolder, const QString &userDataRoot, const QString &learner)
    {
        state.ProgramFolder = programFolder;
        state.UserDataRoot = userDataRoot;
        state.LearnerNumber = learner;
        QDir().mkpath(userDataRoot);
        storage.ReadMediaMode();
        storage.PrepareLearnerRoot();
        LearnerWork(state).claimWorkingFolders();
        host.sizes.fill(QSize(1035, 555));
        host.onClick = [this](int field) { editor.SelectAnswerField(field); };
        page.ReadAttemptCounts();
        editor.CurrentPage = kProblemPageNumber;
        editor.page().LastField = 2;
        opened = page.LoadPageData();
    }

    // Writes `symbols` into `field` and commits them.
    void commit(int field, const QStringList &symbols)
    {
        editor.SelectAnswerField(field);
        if (editor.active().CellCount > 0) {
            host.dialogsFake.script(DialogAnswer::Yes);
            editor.ClearAnswer();
        }
        for (const QString &s : symbols) {
            editor.PendingSymbol = s;
            editor.InsertSymbol();
        }
        page.CommitAnswer();
    }

    bool quit()
    {
        host.dialogsFake.script(DialogAnswer::Yes);
        PeskarQuit quit({storage, host.dialogsFake, page, {}, {}});
        return quit.closeRequest() && quit.lastOutcome() == QuitOutcome::Saved;
    }

    StorageState state;
    FakeVolumes volumes;
    FakeEditorHost host;
    StorageServices services{Program::Peskar, &host.dialogsFake, &volumes, {}};
    AnswerEditor editor{EditorVariant::Peskar, host};
    Storage storage{state, services};
    QuietPageView view;
    ProblemPage page{editor, storage, host.dialogsFake, view};
    bool opened = false;
};

} // namespace tesmal
