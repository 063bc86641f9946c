/*
 * Records every box, then answers from the front of the script; when the script is empty, the
 * fallback is the answer QtDialogs gives for a closed box.
 */
#include "base/scripteddialogs.h"

namespace tesmal {

DialogAnswer ScriptedDialogs::ask(const QString &text, DialogButtons buttons, DialogIcon icon,
                                  const QString &title)
{
    // The box is recorded before it is answered, so texts() lists unscripted boxes too.
    shown_.append({text, buttons, icon, title});
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    switch (buttons) {
    case DialogButtons::Ok: return DialogAnswer::Ok;
    case DialogButtons::YesNo: return DialogAnswer::No;
    case DialogButtons::RetryCancel: return DialogAnswer::Cancel;
    }
    return DialogAnswer::Ok;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown &s : shown_)
        result << s.text;
    return result;
}

} // namespace tesmal
