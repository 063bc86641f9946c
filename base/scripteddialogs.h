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

    void script(std::initializer_list<DialogAnswer> answers) { answers_.append(answers); }
    void script(DialogAnswer answer) { answers_.append(answer); }

    const QList<Shown> &shown() const { return shown_; }
    QStringList texts() const;
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); answers_.clear(); }

private:
    QList<DialogAnswer> answers_;
    QList<Shown> shown_;
};

} // namespace tesmal
