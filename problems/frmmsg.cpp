/*
 * Builds the modal all-correct notice: a light-cyan dialog with a red message and an OK button
 * that accepts it. It is fixed at 5520 by 4560 twips and placed 500 twips right of and below the
 * primary screen's top-left corner.
 */
#include "problems/frmmsg.h"

#include "base/appsetup.h"
#include "base/formkit.h"
#include "base/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tesmal {

namespace {

constexpr char16_t kTitle[] = u"  全問正解";
constexpr char16_t kLabel7Text[] = u"全問正解です！ おめでとう。";
constexpr char16_t kCommand1Caption[] = u"OK";
constexpr QRgb kLightCyan = 0xC0FFFF;

} // namespace

frmMsg::frmMsg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(QString::fromUtf16(kTitle));
    // Unlike the save progress dialog, this title bar keeps a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setBackgroundColour(this, kLightCyan);

    Label7_ = new QLabel(QString::fromUtf16(kLabel7Text), this);
    Label7_->setObjectName(QStringLiteral("Label7"));
    Label7_->setFont(formFont(kFacePMincho, 15.75, true));
    // Lets the dialog's light cyan show behind the text.
    Label7_->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(Label7_, kRed);
    placeAutoSized(Label7_, 780, 420);

    Command1_ = new QPushButton(QString::fromUtf16(kCommand1Caption), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setFont(formFont(kFacePGothic, 12, true));
    setButtonColour(Command1_, kLightCyan);
    placeTwips(Command1_, 1680, 3540, 1935, 495);
    // Enter accepts the notice, as a click on OK does.
    Command1_->setDefault(true);
    connect(Command1_, &QPushButton::clicked, this, &QDialog::accept);

    // Not centred: the notice stands near the top left corner of the screen.
    setFixedSize(twipsToPixels(5520), twipsToPixels(4560));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the 500-twip offset is taken from (0, 0).
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(twipsToPixels(500), twipsToPixels(500)));
}

} // namespace tesmal
