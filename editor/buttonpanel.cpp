/*
 * Carries the main window's editing buttons and caret timer to whichever editor was last given to
 * setEditor. Every key, edit and write call goes through the type-erased Drive and is dropped
 * while owner_ is null, which happens after clearEditor or once the owning object is destroyed.
 * The timer ticks every 500 ms. On each tick it runs the tick function when one is set, and
 * otherwise blinks the registered editor's caret. Buttons are looked up by object name under
 * buttons_ on every call, so a missing button or button widget makes that call do nothing.
 */
#include "editor/buttonpanel.h"

#include "base/formkit.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kCaretInterval = 500;
constexpr char16_t kExponentPicture[] = u"sisuu.bmp";
constexpr char16_t kExponentRowPicture[] = u"sisuu2.bmp";
} // namespace

ButtonEditorPanel::ButtonEditorPanel(QWidget *buttons, QString programFolder, QObject *parent)
    : QObject(parent), buttons_(buttons), programFolder_(std::move(programFolder)), timer_(new QTimer(this))
{
    timer_->setObjectName(u"Timer1"_s);
    timer_->setInterval(kCaretInterval);
    // A set tick takes precedence over the registered editor's blink; with neither, a tick does
    // nothing.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (tick_)
            tick_();
        else if (owner_)
            drive_.blink();
    });
}

void ButtonEditorPanel::clearEditor()
{
    // Resetting drive_ drops the closures that hold the editor pointer, along with the host
    // pointer.
    drive_ = {};
    owner_.clear();
}

void ButtonEditorPanel::writeSymbol(const QString &symbol)
{
    if (owner_)
        drive_.insert(&symbol);
}

void ButtonEditorPanel::writeAgain()
{
    // A null symbol leaves PendingSymbol as it is, so the symbol chosen last is inserted again.
    if (owner_)
        drive_.insert(nullptr);
}

void ButtonEditorPanel::edit(EditOperation operation)
{
    if (owner_)
        drive_.edit(operation);
}

void ButtonEditorPanel::writeCommand()
{
    // setEditor sets drive_.host in the same call that sets owner_, and clearEditor resets both,
    // so the host is set whenever owner_ is.
    if (owner_)
        drive_.host->writeCommand();
}

QPushButton *ButtonEditorPanel::button(const char *name) const
{
    // Null when buttons_ was never set or has been destroyed, or when no child button has this
    // name.
    return buttons_ ? buttons_->findChild<QPushButton *>(QString::fromLatin1(name)) : nullptr;
}

void ButtonEditorPanel::setFractionButtonsVisible(bool visible)
{
    // The denominator and numerator buttons, by the names highlightPlaceButton gives them.
    for (const char *name : {"Command40", "Command41"}) {
        if (QPushButton *b = button(name))
            b->setVisible(visible);
    }
}

void ButtonEditorPanel::showExponentPicture(bool exponentRow)
{
    QPushButton *b = button("Command42");
    if (!b)
        return;
    const QString file =
        QDir(programFolder_).filePath(QString::fromUtf16(exponentRow ? kExponentRowPicture : kExponentPicture));
    const QPixmap picture(file);
    // Without its picture the button keeps the one it has.
    if (picture.isNull())
        return;
    b->setIcon(picture);
    b->setIconSize(picture.size());
    b->setProperty("tesmalPicture", file);
}

void ButtonEditorPanel::highlightPlaceButton(PlaceButton which)
{
    // Only the button of the current place is light yellow; the other two are grey.
    setButtonColour(button("Command39"), which == PlaceButton::Normal ? kLightYellow : kGrey);
    setButtonColour(button("Command40"), which == PlaceButton::Denominator ? kLightYellow : kGrey);
    setButtonColour(button("Command41"), which == PlaceButton::Numerator ? kLightYellow : kGrey);
}

void ButtonEditorPanel::resetClearButtonColour()
{
    setButtonColour(button("Command46"), kGrey);
}

bool ButtonEditorPanel::caretTimerEnabled() const
{
    return timer_->isActive();
}

void ButtonEditorPanel::setCaretTimerEnabled(bool enabled)
{
    // start() restarts the 500 ms count even when the timer is already running.
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

} // namespace tesmal
