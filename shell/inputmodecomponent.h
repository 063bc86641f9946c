#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>

class QWidget;

namespace tesmal {

// Nolva's outside component, in-process. The main window makes it by its
// class identifier, reads its switch object and turns the switch on at load
// and off at the close, then releases both; nothing else is asked of it.
//
// While the switch is on, answer fields (the canvases named Picture1_<i>)
// never take an input method: typed keys arrive as the half-width
// characters the editor accepts, instead of kana or full-width text that it
// would refuse.
class InputModeSwitch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputModeSwitch)

public:
    static constexpr QUuid kInterfaceId{0x4272B5FA, 0xB197, 0x4F4C, 0xA4, 0xA6, 0x65, 0x2B, 0xC8, 0x95, 0x59, 0x62};

    explicit InputModeSwitch(QObject *parent = nullptr) : QObject(parent) {}
    ~InputModeSwitch() override;

    bool isOn() const { return on_; }
    void setOn(bool on);

    // Whether a widget is an answer field that the switch keeps plain.
    static bool isAnswerField(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool on_ = false;
};

class InputModeComponent final
{
public:
    static constexpr QUuid kClassId{0x03507FA4, 0x7FDB, 0x4956, 0x88, 0x37, 0x61, 0x5A, 0xE1, 0x91, 0x1D, 0x48};
    static constexpr QUuid kInterfaceId{0x7B4B305D, 0x2C02, 0x4084, 0xAD, 0x8C, 0x4C, 0x8B, 0x8E, 0xEE, 0x12, 0x67};

    InputModeComponent();
    ~InputModeComponent();
    InputModeComponent(const InputModeComponent &) = delete;
    InputModeComponent &operator=(const InputModeComponent &) = delete;

    // The object-valued property; null once released.
    InputModeSwitch *Switch() const { return switch_.get(); }
    // Releases the switch object, as a caller lets go of it.
    void releaseSwitch() { switch_.reset(); }

private:
    std::unique_ptr<InputModeSwitch> switch_;
};

// Makes the component registered under `classId`; null for any other.
std::unique_ptr<InputModeComponent> createOutsideComponent(const QUuid &classId);

} // namespace tesmal
