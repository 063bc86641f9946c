/*
 * Shows the copy progress at quit, not modally, through the SaveProgress calls. begin resets the
 * bar and the percentage box and shows the dialog, step writes the percentage and fills the bar,
 * and end closes the dialog; each one lets pending events run between files. SaveProgressBar keeps
 * its fill, clamped to 0–100, in filled_ and paints a white area with a dark-teal strip covering
 * that share of its width. Picture2 is a grey backdrop holding every control, and resizeEvent
 * keeps it at the dialog's size.
 */
#include "problems/frmdatalsave.h"

#include "base/appsetup.h"
#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"

#include <QLabel>
#include <QPainter>

namespace tesmal {

namespace {

constexpr char16_t kTitle[] = u" Tesmal";
// The wording speaks of a floppy also when the store is on the hard disk.
constexpr char16_t kLabel2Text[] = u"データーをフロッピーデイスクにコピーしてます。";
constexpr char16_t kLabel3Text[] = u"しばらくお待ちください。";
constexpr char16_t kPercentSuffix[] = u" %";
constexpr QRgb kBarColour = 0x004040;
constexpr int kScaleWidth = 100;

} // namespace

SaveProgressBar::SaveProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
}

void SaveProgressBar::fillTo(int percent)
{
    // Values out of range stop at the ends: step(130) fills 100 and step(-5) fills 0.
    const int filled = std::clamp(percent, 0, kScaleWidth);
    // A thousand files move the bar a hundred times: the same fill is not
    // painted again.
    if (filled == filled_)
        return;
    filled_ = filled;
    update();
}

void SaveProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The scale is 100 wide: p units are p hundredths of the width.
    const int width = (this->width() * filled_ + kScaleWidth / 2) / kScaleWidth;
    painter.fillRect(QRect(0, 0, width, height()), QColor::fromRgb(kBarColour));
}

frmDataLSave::frmDataLSave(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDataLSave"));
    setWindowTitle(QString::fromUtf16(kTitle));
    // The title bar carries no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setBackgroundColour(this, kGrey);

    Picture2_ = new QWidget(this);
    Picture2_->setObjectName(QStringLiteral("Picture2"));
    setBackgroundColour(Picture2_, kGrey);

    auto *label2 = new QLabel(QString::fromUtf16(kLabel2Text), Picture2_);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(formFont(kFacePMincho, 14.25, true));
    setTextColour(label2, kBlue);
    placeAutoSized(label2, 540, 540);

    auto *label3 = new QLabel(QString::fromUtf16(kLabel3Text), Picture2_);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setFont(formFont(kFacePMincho, 14.25, true));
    setTextColour(label3, kBlue);
    placeAutoSized(label3, 1920, 1080);

    Picture1_ = new SaveProgressBar(Picture2_);
    placeTwips(Picture1_, 600, 1860, 4635, 315);

    Label1_ = new QLabel(Picture2_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setFont(formFont(kFacePMincho, 14.25, true));
    Label1_->setFrameShape(QFrame::Box);
    Label1_->setAlignment(Qt::AlignCenter);
    placeTwips(Label1_, 5340, 1860, 1095, 315);

    centreOnScreen(this, 7290, 3150);
    setFixedSize(size());
}

void frmDataLSave::resizeEvent(QResizeEvent *event)
{
    Picture2_->setGeometry(rect());
    QDialog::resizeEvent(event);
}

void frmDataLSave::begin()
{
    // A dialog shown again starts from an empty bar and box, not from the last copy's figures.
    Picture1_->fillTo(0);
    Label1_->clear();
    QDialog::show();
    letPendingEventsRun();
}

void frmDataLSave::step(int percent)
{
    Label1_->setText(QString::number(percent) + QString::fromUtf16(kPercentSuffix));
    Picture1_->fillTo(percent);
    letPendingEventsRun();
}

void frmDataLSave::end()
{
    close();
    letPendingEventsRun();
}

} // namespace tesmal
