#pragma once

#include "base/failurelog.h"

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

    // Leaves a trace of a failure for the teacher: the file concerned and
    // why. Every message about a failure, and every course file that could
    // not be read, is recorded here; the programs set the log.
    virtual void logFailure(const QString &file, const QString &reason)
    {
        if (failureLog_)
            failureLog_->record(file, reason);
    }
    // The log is owned by the program and outlives every message.
    void setFailureLog(FailureLog *log) { failureLog_ = log; }

private:
    FailureLog *failureLog_ = nullptr;
};

} // namespace tesmal
