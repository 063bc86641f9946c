/*
 * Builds a frameless splash window on a light green ground. A full-size canvas, Picture1, carries
 * the program's icon and four centred blue labels placed in twips; the middle and largest label is
 * the program's title. The constructor creates Timer1 but neither sets its interval nor starts it:
 * the owner reaches it through timer() and listens to Timer1_Timer, which each timeout re-emits.
 * The window is centred at its designed size of 7830 by 4335 twips.
 */
#include "shell/frmfirst.h"

#include "base/appsetup.h"
#include "base/twips.h"
#include "base/formkit.h"
#include "shell/programicon.h"

#include <QLabel>
#include <QTimer>

namespace tesmal {

namespace {

constexpr QRgb kLightGreen = 0x80FF80;
// Wording of our own: the course above the title, the makers below it.
constexpr char16_t kCourseTitle[] = u"中学２年　数学　― 図形の角 ―";
constexpr char16_t kCreditFirst[] = u"制作：Tesmal 開発グループ";
constexpr char16_t kCreditSecond[] = u"Qt 6 版";

// Every label spans the same 6960-twip band from 360 twips in, with its text centred, so only the
// top, the height, the size and the weight differ.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, qreal points, bool bold,
                 int top, int height)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(formFont(kFacePMincho, points, bold));
    setTextColour(label, kBlue);
    placeTwips(label, 360, top, 6960, height);
    return label;
}

} // namespace

frmFirst::frmFirst(Program program, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmFirst"));
    setBackgroundColour(this, kLightGreen);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    setBackgroundColour(Picture1, kLightGreen);

    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programIconPixmap(program, twipsToPixels(480)));
    placeTwips(Image1, 720, 540, 480, 480);

    addLabel(Picture1, "Label2", QString::fromUtf16(kCourseTitle), 15.75, true, 1020, 480);
    Label1 = addLabel(Picture1, "Label1", programTitle(program), 35.25, true, 1620, 720);
    addLabel(Picture1, "Label3", QString::fromUtf16(kCreditFirst), 12, false, 2700, 360);
    addLabel(Picture1, "Label4", QString::fromUtf16(kCreditSecond), 12, false, 3120, 360);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Signal to signal: each tick of the timer goes out unchanged as Timer1_Timer.
    connect(Timer1, &QTimer::timeout, this, &frmFirst::Timer1_Timer);

    centreOnScreen(this, 7830, 4335);
}

void frmFirst::resizeEvent(QResizeEvent *event)
{
    // Picture1 follows the window so its green fills it, while the labels keep their twip places
    // on it.
    Picture1->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace tesmal
