#pragma once

#include "base/scripteddialogs.h"
#include "editor/answereditor.h"
#include "guide/form4.h"
#include "guide/guidehost.h"
#include "shell/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tesmal::guide {

// The main window's part of the editor, as a test sees it.
class QuietPanel final : public EditorPanel
{
public:
    void setFractionButtonsVisible(bool) override {}
    void showExponentPicture(bool) override {}
    void highlightPlaceButton(PlaceButton) override {}
    void resetClearButtonColour() override {}
    bool caretTimerEnabled() const override { return timer; }
    void setCaretTimerEnabled(bool enabled) override { timer = enabled; }
    bool timer = true;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The practice page over a course in a temporary folder: the bundled
// practice data in the program folder's "data", an empty user data root.
struct GuideRig
{
    explicit GuideRig(bool withCourseData = true)
    {
        state.ProgramFolder = dir.filePath(QStringLiteral("prog"));
        state.ContentRoot = dir.filePath(QStringLiteral("prog/CDROM"));
        state.UserDataRoot = dir.filePath(QStringLiteral("user"));
        QDir().mkpath(state.ProgramFolder + QStringLiteral("/data"));
        QDir().mkpath(state.UserDataRoot);
        services.program = Program::Nolva;
        services.dialogs = &dialogs;
        if (withCourseData) {
            const QDir course(QStringLiteral(TESMAL_SOURCE_DIR "/content/data"));
            for (const QString &name : course.entryList({QStringLiteral("D?00_4*.dat")}, QDir::Files))
                QFile::copy(course.filePath(name), data(name));
        }
        host.setPractice(&form);
    }

    QString data(const QString &name) const { return state.ProgramFolder + QStringLiteral("/data/") + name; }
    QString answer(const QString &name) const { return state.UserDataRoot + QStringLiteral("/kaitou/") + name; }

    // The page loaded hidden with the main window, then opened by its button.
    void open()
    {
        form.Form_Load();
        form.Command4_Click();
    }

    QTemporaryDir dir;
    StorageState state;
    ScriptedDialogs dialogs;
    StorageServices services;
    Storage storage{state, services};
    QuietPanel panel;
    GuideHost host{dialogs, panel};
    NolvaAnswerEditor editor{EditorVariant::Nolva, host};
    Form4 form{editor, storage, dialogs, QStringLiteral("Nolva")};
};

} // namespace tesmal::guide
