#pragma once

#include "editor/answereditor.h"
#include "editor/editorhost.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;

namespace tesmal {

// Captions of the main window's editing buttons.
inline constexpr char16_t kNormalCaption[] = u"普通";
inline constexpr char16_t kNumeratorCaption[] = u"分子";
inline constexpr char16_t kDenominatorCaption[] = u"分母";
inline constexpr char16_t kDeleteCaption[] = u"１字消し";
inline constexpr char16_t kClearCaption[] = u"全消し";
inline constexpr char16_t kWriteCaption[] = u"書き込み";
inline constexpr char16_t kCaretLeftCaption[] = u"←";
inline constexpr char16_t kCaretRightCaption[] = u"→";
inline constexpr char16_t kCaretUpCaption[] = u"↑";
inline constexpr char16_t kCaretDownCaption[] = u"↓";

// What an editing button of the main window runs on the editor in use.
enum class EditOperation {
    SetNormalPlace,
    SetNumeratorPlace,
    SetDenominatorPlace,
    ToggleExponent,
    DeleteSymbol,
    ClearAnswer,
    CaretLeft,
    CaretRight,
    CaretUp,
    CaretDown,
};

// The bridge between the main window and the editor of the page in use:
// the editing buttons that follow the caret (Command39, Command40,
// Command41, Command42, Command46, found by name under the window), the
// caret timer Timer1 whose ticks blink the caret, and the way back from the
// key and editing buttons to the editor. Buttons that are not there are
// passed over; with no editor the buttons do nothing.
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

    // The editor the buttons drive and whose caret the timer blinks, with
    // the page that owns it (its write command); forgotten when `owner`
    // goes.
    template <class Int>
    void setEditor(BasicAnswerEditor<Int> &editor, EditorHost &host, QObject *owner);
    void clearEditor();
    bool hasEditor() const { return bool(owner_); }

    // A key button: PendingSymbol is set to `symbol` and written.
    void writeSymbol(const QString &symbol);
    // The key that writes again whatever was chosen last.
    void writeAgain();
    void edit(EditOperation operation);
    // The write button.
    void writeCommand();

    void setFractionButtonsVisible(bool visible) override;
    void showExponentPicture(bool exponentRow) override;
    void highlightPlaceButton(PlaceButton button) override;
    void resetClearButtonColour() override;
    bool caretTimerEnabled() const override;
    void setCaretTimerEnabled(bool enabled) override;

private:
    // Type-erased access to either program's editor.
    struct Drive
    {
        std::function<void(const QString *)> insert;  // null: PendingSymbol unchanged
        std::function<void(EditOperation)> edit;
        std::function<void()> blink;
        EditorHost *host = nullptr;
    };

    QPushButton *button(const char *name) const;

    QPointer<QWidget> buttons_;
    QString programFolder_;
    QTimer *timer_;
    std::function<void()> tick_;
    Drive drive_;
    QPointer<QObject> owner_;
};

template <class Int>
void ButtonEditorPanel::setEditor(BasicAnswerEditor<Int> &editor, EditorHost &host, QObject *owner)
{
    using Editor = BasicAnswerEditor<Int>;
    Editor *e = &editor;
    drive_.insert = [e](const QString *symbol) {
        if (symbol)
            e->PendingSymbol = *symbol;
        e->InsertSymbol();
    };
    drive_.edit = [e](EditOperation operation) {
        static constexpr void (Editor::*operations[])() = {
            &Editor::SetNormalPlace, &Editor::SetNumeratorPlace, &Editor::SetDenominatorPlace,
            &Editor::ToggleExponent, &Editor::DeleteSymbol,      &Editor::ClearAnswer,
            &Editor::CaretLeft,      &Editor::CaretRight,        &Editor::CaretUp,
            &Editor::CaretDown,
        };
        (e->*operations[static_cast<int>(operation)])();
    };
    drive_.blink = [e] { e->BlinkCaret(); };
    drive_.host = &host;
    owner_ = owner;
}

} // namespace tesmal
