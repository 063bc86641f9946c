/*
 * A small dialog that tells the user a data file could not be read. It lays out a grey panel, two
 * labels and an OK button by twips positions. OK closes the dialog and then calls the quit
 * callback it was given. Keys other than Enter and Return are swallowed, so Esc does not reject
 * it.
 */
#include "shell/endform.h"

#include "base/appsetup.h"
#include "base/formkit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tesmal {

namespace {

constexpr char16_t kTitle[] = u" 終了";
constexpr char16_t kLabel2Text[] = u"データーファイルが読み込めませんでした。";
constexpr char16_t kLabel1Text[] = u"終了してください！";
constexpr char16_t kCommand1Caption[] = u"OK";

} // namespace

EndForm::EndForm(std::function<void()> quit, QWidget *parent)
    : QDialog(parent), quit_(std::move(quit))
{
    setObjectName(QStringLiteral("EndForm"));
    setWindowTitle(QString::fromUtf16(kTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    setBackgroundColour(this, kGrey);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    setBackgroundColour(Picture1, kGrey);

    Label2 = new QLabel(QString::fromUtf16(kLabel2Text), Picture1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(formFont(kFacePMincho, 14.25, true));
    setTextColour(Label2, kBlue);
    placeAutoSized(Label2, 420, 360);

    Label1 = new QLabel(QString::fromUtf16(kLabel1Text), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(formFont(kFacePMincho, 15.75, true));
    setTextColour(Label1, kRed);
    placeAutoSized(Label1, 1560, 900);

    Command1 = new QPushButton(QString::fromUtf16(kCommand1Caption), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(formFont(kFacePMincho, 14.25, true));
    setButtonColour(Command1, kLightYellow);
    placeTwips(Command1, 2340, 1500, 1335, 435);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Centres the dialog at 6345 × 2310 twips, then freezes whatever pixel size that produced.
    centreOnScreen(this, 6345, 2310);
    setFixedSize(size());
}

void EndForm::Command1_Click()
{
    close();
    // quit_ may be empty, in which case OK only closes the dialog.
    if (quit_)
        quit_();
}

void EndForm::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the default button; no other key does anything here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog's handling passes Enter on to the default button, Command1.
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepting without passing the key on keeps Esc from reaching QDialog's reject.
    event->accept();
}

void EndForm::resizeEvent(QResizeEvent *event)
{
    // No layout is used, so the panel is stretched over the whole dialog by hand on every resize.
    Picture1->setGeometry(rect());
    QDialog::resizeEvent(event);
}

} // namespace tesmal
