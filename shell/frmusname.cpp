#include "shell/frmusname.h"

#include "base/appsetup.h"
#include "base/dialogs.h"
#include "base/formkit.h"
#include "shell/storage.h"
#include "shell/storagestate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tesmal {

namespace {

constexpr char16_t kTitle[] = u"   ユーザ名";
constexpr char16_t kLabel1Text[] =
    u"あなたを特定するための番号（生徒番号など何でもよい）を入れてください";
constexpr char16_t kLabel3Text[] = u"注意：２度目以降は、同じ番号を使い続けてください。";
constexpr char16_t kCommand1Caption[] = u"OK";
constexpr char16_t kCommand2Caption[] = u"キャンセル";
constexpr char16_t kEmptyNumber[] = u"生徒番号を入れてください！";
// The number names the learner's folder, so it must be able to.
constexpr char16_t kUnusableNumber[] =
    u"この番号はフォルダー名に使えません。\r\n"
    u"「/」「\\」や制御文字を含まず、「.」「..」でもない番号を入れてください。";

// The learner's folder for the number cannot be used. Another number would
// split the learner's work in two, so the teacher is asked instead.
constexpr char16_t kAskTheTeacher[] =
    u"いつもの番号で合っているか確かめてください。合っているときは、先生に知らせてください。";
constexpr char16_t kFolderCannotBeMade[] = u"この番号のフォルダーを作ることができませんでした。";
constexpr char16_t kFolderNotAFolder[] =
    u"この番号のフォルダーの場所に、フォルダーではないもの（ファイルやリンク）があります。";
constexpr char16_t kFolderIsInstallation[] =
    u"この番号のフォルダーは、プログラムのフォルダーと同じ名前になるため使えません。";

constexpr int kMaxNumberLength = 50;

// The captions' colours are fixed, so their background is too: on a dark
// desktop the blue would sink into dark grey. Pure red on white falls short
// of the contrast small text needs; this red keeps the warning's look.
constexpr QRgb kWindowBackground = 0xFFFFFF;
constexpr QRgb kWarningRed = 0xCC0000;

} // namespace

frmUsName::frmUsName(StorageState &state, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), state_(state), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmUsName"));
    setWindowTitle(QString::fromUtf16(kTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setBackgroundColour(this, kWindowBackground);

    Label1 = new QLabel(QString::fromUtf16(kLabel1Text), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFont(formFont(kFacePMincho, 11.25, false));
    setTextColour(Label1, kBlue);
    placeTwips(Label1, 240, 240, 5370, 450);
    // Two lines of this face need a little more than the designed height;
    // the room down to the next label is free.
    Label1->resize(Label1->width(), std::max(Label1->height(), Label1->heightForWidth(Label1->width())));

    Label3 = new QLabel(QString::fromUtf16(kLabel3Text), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(formFont(kFacePMincho, 11.25, false));
    setTextColour(Label3, kWarningRed);
    placeAutoSized(Label3, 240, 780);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(kMaxNumberLength);
    Text1->setFont(formFont(kFacePGothic, 14.25, true));
    placeTwips(Text1, 1260, 1200, 3495, 495);
    // The prompt above names the box for a screen reader.
    Label1->setBuddy(Text1);

    Command1 = new QPushButton(QString::fromUtf16(kCommand1Caption), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(formFont(kFacePMincho, 14.25, true));
    placeTwips(Command1, 1140, 1980, 1515, 495);

    Command2 = new QPushButton(QString::fromUtf16(kCommand2Caption), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(formFont(kFacePMincho, 12, true));
    placeTwips(Command2, 3060, 1980, 1755, 495);

    // Enter reaches OK through the number box only, never twice.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString &text) { state_.LearnerNumber = foldLearnerNumber(text); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { Command1->click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    centreOnScreen(this, 5880, 2700);
    Text1->setFocus();
}

bool frmUsName::numberIsUsable()
{
    const char16_t *problem = nullptr;
    if (!isUsableLearnerNumber(state_.LearnerNumber)) {
        problem = kUnusableNumber;
    } else if (folderCheck_) {
        switch (folderCheck_(state_.LearnerNumber)) {
        case LearnerFolderProblem::None: break;
        case LearnerFolderProblem::CannotMake: problem = kFolderCannotBeMade; break;
        case LearnerFolderProblem::NotAFolder: problem = kFolderNotAFolder; break;
        case LearnerFolderProblem::Installation: problem = kFolderIsInstallation; break;
        }
    }
    if (!problem)
        return true;
    QString text = QString::fromUtf16(problem);
    if (problem != kUnusableNumber)
        text += QStringLiteral("\r\n") + QString::fromUtf16(kAskTheTeacher);
    dialogs_.message(text, DialogIcon::Exclamation);
    if (Text1->isVisible())
        Text1->setFocus();
    return false;
}

void frmUsName::Command1_Click()
{
    // The input method's full-width "２４０７" and a stray blank name the
    // same learner as "2407".
    state_.LearnerNumber = foldLearnerNumber(Text1->text());
    if (state_.LearnerNumber.isEmpty()) {
        dialogs_.message(QString::fromUtf16(kEmptyNumber), DialogIcon::Exclamation);
        if (Text1->isVisible())
            Text1->setFocus();
        return;
    }
    if (!numberIsUsable())
        return;
    closing_ = Closing::Ok;
    accept();
}

void frmUsName::Command2_Click()
{
    state_.LearnerNumber.clear();
    closing_ = Closing::Cancel;
    reject();
}

void frmUsName::closeEvent(QCloseEvent *event)
{
    // The close box keeps the number as typed; an empty one ends the
    // program, a typed one must be usable like one given with OK.
    if (!state_.LearnerNumber.isEmpty() && !numberIsUsable()) {
        event->ignore();
        return;
    }
    closing_ = Closing::CloseBox;
    QDialog::closeEvent(event);
}

void frmUsName::keyPressEvent(QKeyEvent *event)
{
    // Esc has no meaning here; Enter belongs to the number box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tesmal
