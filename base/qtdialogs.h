#pragma once

#include "base/dialogs.h"

class QWidget;

namespace tesmal {

// Message boxes on screen, modal, captioned with the program's title.
class QtDialogs final : public Dialogs
{
public:
    explicit QtDialogs(QString programTitle, QWidget *parent = nullptr);

    DialogAnswer ask(const QString &text, DialogButtons buttons, DialogIcon icon,
                     const QString &title = {}) override;

    void setParent(QWidget *parent) { parent_ = parent; }
    const QString &programTitle() const { return programTitle_; }

private:
    QString programTitle_;
    QWidget *parent_;
};

} // namespace tesmal
