/*
 * Builds the non-modal About dialog for a given Program: icon, title, version, description, an
 * etched separator, a notice and OK. Every position is given in twips and turned into pixels by
 * placeTwips or twipsToPixels, inside a fixed 5730 × 3555 twip window. Peskar gets a different
 * icon spot and an auto-sized title. OK accepts the dialog, and Esc reaches the same end through
 * QDialog's reject.
 */
#include "shell/frmabout.h"

#include "base/appsetup.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "shell/programicon.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kTitleSuffix[] = u"のﾊﾞｰｼﾞｮﾝ情報";
constexpr char16_t kVersionPrefix[] = u"ﾊﾞｰｼﾞｮﾝ ";
constexpr char16_t kDescriptionSuffix[] = u"です。";
constexpr char16_t kDescriptionAdvice[] = u"各自ノートに計算して、答えてください。";
// Short enough that the notice, the blank line and the credit fit below the
// etched line without the last line being cut off.
constexpr char16_t kDisclaimer[] = u"無断で複製・配布することを禁じます。\n\n制作：Tesmal 制作グループ";
constexpr char16_t kOkCaption[] = u"OK";

// The window size in twips, turned into pixels once in the constructor.
constexpr int kWidth = 5730;
constexpr int kHeight = 3555;

// The etched line above the notice: grey over white, one pixel apart.
class EtchedLine final : public QWidget
{
public:
    explicit EtchedLine(QWidget *parent) : QWidget(parent)
    {
        // The line widget covers the whole dialog, so it lets mouse events through to the widgets
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor(0x808080));
        painter.drawLine(twipsToPixels(90), twipsToPixels(2445), twipsToPixels(5654), twipsToPixels(2445));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(twipsToPixels(105), twipsToPixels(2460), twipsToPixels(5654), twipsToPixels(2460));
    }
};

// Creates a named, aligned label that the dialog owns; font, colour and place are set by the
// caller.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    return label;
}

} // namespace

frmAbout::frmAbout(Program program, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmAbout"_s);
    const QString title = programTitle(program);
    setWindowTitle(title + QString::fromUtf16(kTitleSuffix));
    setFont(formFont(kFacePMincho, 9, false));
    setBackgroundColour(this, kGrey);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    setModal(false);

    // Peskar puts its icon at (420, 180) and not (240, 240), and sizes its title to the text
    // instead of a fixed 3885 × 480 box.
    const bool peskar = program == Program::Peskar;
    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(u"picIcon"_s);
    picIcon->setPixmap(programIconPixmap(program, twipsToPixels(540)));
    placeTwips(picIcon, peskar ? 420 : 240, peskar ? 180 : 240, 540, 540);

    lblTitle_ = addLabel(this, "lblTitle", title, Qt::AlignCenter);
    lblTitle_->setFont(formFont(kFacePMincho, 15.75, true));
    setTextColour(lblTitle_, kBlue);
    if (peskar)
        placeAutoSized(lblTitle_, 1710, 240);
    else
        placeTwips(lblTitle_, 1050, 240, 3885, 480);

    lblVersion_ = addLabel(this, "lblVersion", QString::fromUtf16(kVersionPrefix) + programVersion(program),
                           Qt::AlignCenter);
    placeTwips(lblVersion_, 1050, 840, 3885, 225);

    lblDescription_ = addLabel(this, "lblDescription",
                               title + QString::fromUtf16(kDescriptionSuffix) + u"\n\n"_s
                                   + QString::fromUtf16(kDescriptionAdvice),
                               Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(lblDescription_, 0x000000);
    placeTwips(lblDescription_, 1080, 1380, 3885, 630);

    // Created before the notice and OK, so those later siblings paint above it.
    auto *line = new EtchedLine(this);
    line->setGeometry(rect());

    lblDisclaimer_ = addLabel(this, "lblDisclaimer", QString::fromUtf16(kDisclaimer), Qt::AlignRight | Qt::AlignTop);
    lblDisclaimer_->setWordWrap(true);
    setTextColour(lblDisclaimer_, kRed);
    // The designed box is 705 twips high, starting at 2700. The window ends at 3555, so the clamp
    // below lets it grow to at most 855 twips, in pixels.
    placeTwips(lblDisclaimer_, 180, 2700, 3930, 705);
    // The face may need a little more than the designed height; the window's
    // bottom edge is the limit.
    lblDisclaimer_->resize(lblDisclaimer_->width(),
                           std::min(std::max(lblDisclaimer_->heightForWidth(lblDisclaimer_->width()),
                                             lblDisclaimer_->height()),
                                    height() - lblDisclaimer_->y()));

    cmdOK_ = new QPushButton(QString::fromUtf16(kOkCaption), this);
    cmdOK_->setObjectName(u"cmdOK"_s);
    placeTwips(cmdOK_, 4260, 2625, 1310, 345);
    cmdOK_->setDefault(true);
    // With both default and autoDefault set, Enter presses OK while it has focus.
    cmdOK_->setAutoDefault(true);
    // Esc is QDialog's reject, so OK is the cancel button too.
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    // Focus starts on OK, so Enter works as soon as the dialog opens.
    cmdOK_->setFocus();
}

} // namespace tesmal
