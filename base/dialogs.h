#pragma once

#include <QString>

namespace tesmal {

enum class DialogButtons { Ok, YesNo, RetryCancel };
enum class DialogIcon { None, Exclamation, Question, Warning };
enum class DialogAnswer { Ok, Yes, No, Retry, Cancel };

// Every message box and question of the programs goes through this, so that
// tests can script the learner's answers.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Multi-line texts use CR LF. An empty title means the program's title.
    virtual DialogAnswer ask(const QString &text, DialogButtons buttons, DialogIcon icon,
                             const QString &title = {}) = 0;

    void message(const QString &text, DialogIcon icon = DialogIcon::None, const QString &title = {})
    {
        ask(text, DialogButtons::Ok, icon, title);
    }
    bool askYesNo(const QString &text, DialogIcon icon, const QString &title = {})
    {
        return ask(text, DialogButtons::YesNo, icon, title) == DialogAnswer::Yes;
    }
    bool askRetry(const QString &text, DialogIcon icon = DialogIcon::None, const QString &title = {})
    {
        return ask(text, DialogButtons::RetryCancel, icon, title) == DialogAnswer::Retry;
    }
};

} // namespace tesmal
