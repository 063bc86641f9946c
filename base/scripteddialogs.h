#pragma once

#include "base/dialogs.h"

#include <QList>

namespace tesmal {

// A test stand-in: records every box it is asked to show and answers from a
// script. With the script used up, OK boxes answer Ok and questions answer
// their second button (No, Cancel), so an unexpected question never loops.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        DialogButtons buttons;
        DialogIcon icon;
        QString title;
    };

    DialogAnswer ask(const QString &text, DialogButtons buttons, DialogIcon icon,
                     const QString &title = {}) override;

    // Records the failure, then passes it on (to a log the test set, if any).
    void logFailure(const QString &file, const QString &reason) override
    {
        failures_.append({file, reason});
        Dialogs::logFailure(file, reason);
    }
    struct Failure
    {
        QString file;
        QString reason;
    };
    const QList<Failure> &failures() const { return failures_; }

    void script(std::initializer_list<DialogAnswer> answers) { answers_.append(answers); }
    void script(DialogAnswer answer) { answers_.append(answer); }

    const QList<Shown> &shown() const { return shown_; }
    QStringList texts() const;
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); answers_.clear(); failures_.clear(); }

private:
    QList<DialogAnswer> answers_;
    QList<Shown> shown_;
    QList<Failure> failures_;
};

} // namespace tesmal
