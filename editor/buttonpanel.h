#pragma once

#include "editor/editorhost.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QPushButton;
class QTimer;
class QWidget;

namespace tesmal {

// The main window's part of the editor over whatever editing buttons a
// window holds, found by their names (Command39, Command40, Command41,
// Command42, Command46), and the caret timer Timer1 whose ticks blink the
// caret. Buttons that are not there are passed over.
class ButtonEditorPanel final : public QObject, public EditorPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ButtonEditorPanel)

public:
    // `programFolder` holds the exponent button's pictures.
    ButtonEditorPanel(QWidget *buttons, QString programFolder, QObject *parent = nullptr);

    void setButtons(QWidget *buttons) { buttons_ = buttons; }
    void setProgramFolder(const QString &folder) { programFolder_ = folder; }
    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
    QTimer *timer() const { return timer_; }

    void setFractionButtonsVisible(bool visible) override;
    void showExponentPicture(bool exponentRow) override;
    void highlightPlaceButton(PlaceButton button) override;
    void resetClearButtonColour() override;
    bool caretTimerEnabled() const override;
    void setCaretTimerEnabled(bool enabled) override;

private:
    QPushButton *button(const char *name) const;

    QPointer<QWidget> buttons_;
    QString programFolder_;
    QTimer *timer_;
    std::function<void()> tick_;
};

} // namespace tesmal
