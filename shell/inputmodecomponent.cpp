/*
 * Keeps the input method off the answer fields through an application-wide event filter. While the
 * switch is on, each field named Picture1_ followed by digits has its composition reset and its
 * input method disabled as it takes the focus. InputModeComponent owns one switch, and
 * createOutsideComponent makes a component only for its class identifier.
 */
#include "shell/inputmodecomponent.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QRegularExpression>
#include <QWidget>

namespace tesmal {

InputModeSwitch::~InputModeSwitch()
{
    setOn(false);
}

void InputModeSwitch::setOn(bool on)
{
    // Setting the state it already has does nothing, so the filter is installed at most once;
    // without an application there is nothing to filter.
    if (on == on_ || !qApp)
        return;
    on_ = on;
    if (on) {
        qApp->installEventFilter(this);
        // A field that already has the focus is kept plain from now on.
        if (QWidget *focus = QApplication::focusWidget(); isAnswerField(focus))
            eventFilter(focus, nullptr);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool InputModeSwitch::isAnswerField(const QWidget *widget)
{
    static const QRegularExpression name(QStringLiteral("^Picture1_[0-9]+$"));
    return widget && name.match(widget->objectName()).hasMatch();
}

bool InputModeSwitch::eventFilter(QObject *watched, QEvent *event)
{
    // A null event, as setOn passes for the field that already has the focus, is handled like a
    // focus-in.
    if (event && event->type() != QEvent::FocusIn)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!isAnswerField(widget))
        return false;
    // A composition begun elsewhere must not land in the answer.
    QGuiApplication::inputMethod()->reset();
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    widget->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    // Never consumes the event, so the field still takes the focus.
    return false;
}

InputModeComponent::InputModeComponent() : switch_(std::make_unique<InputModeSwitch>()) {}

InputModeComponent::~InputModeComponent() = default;

std::unique_ptr<InputModeComponent> createOutsideComponent(const QUuid &classId)
{
    if (classId != InputModeComponent::kClassId)
        return nullptr;
    return std::make_unique<InputModeComponent>();
}

} // namespace tesmal
