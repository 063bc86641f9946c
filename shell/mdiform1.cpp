#include "shell/mdiform1.h"

#include "base/appsetup.h"
#include "base/twips.h"
#include "base/formkit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tesmal {

namespace {

constexpr char16_t kPeskarTitle[] = u"Tesmal";
constexpr char16_t kNolvaTitle[] = u"Tesmal 使用法";
constexpr char16_t kIndexMenuTitle[] = u"目　次";
// The quit button and the menu item share their caption.
constexpr char16_t kCommand6Caption[] = u"終了";
constexpr const char16_t *kOwariCaption = kCommand6Caption;

constexpr QRgb kDarkTeal = 0x004040;
constexpr int kDesignedWidth = 9480;
constexpr int kFrameWidth = 9435;

// A top panel whose frame of buttons stays centred when the window is wider.
class ButtonPanel final : public QWidget
{
public:
    ButtonPanel(QWidget *frame, QWidget *parent) : QWidget(parent), frame_(frame) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        frame_->move((width() - frame_->width()) / 2, frame_->y());
        QWidget::resizeEvent(event);
    }

private:
    QWidget *frame_;
};

} // namespace

MDIForm1::MDIForm1(Program program, QWidget *parent) : QMainWindow(parent), program_(program)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QString::fromUtf16(program == Program::Peskar ? kPeskarTitle : kNolvaTitle));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panels_ = new QVBoxLayout;
    panels_->setSpacing(0);
    column->addLayout(panels_);

    Frame1_ = new QWidget;
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    setBackgroundColour(Frame1_, kDarkTeal);
    Picture1_ = new ButtonPanel(Frame1_, central);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Frame1_->setParent(Picture1_);
    Frame1_->setGeometry(twipsRect(0, 0, kFrameWidth, 530));
    Picture1_->setFixedHeight(twipsToPixels(555));
    Picture1_->setMinimumWidth(twipsToPixels(kFrameWidth));
    panels_->addWidget(Picture1_);

    Command6_ = new QPushButton(QString::fromUtf16(kCommand6Caption), Frame1_);
    Command6_->setObjectName(QStringLiteral("Command6"));
    Command6_->setFont(formFont(kFacePMincho, 14.25, true));
    setButtonColour(Command6_, kGrey);
    if (program == Program::Peskar)
        placeTwips(Command6_, 8160, 60, 1215, 420);
    else
        placeTwips(Command6_, 7860, 60, 1515, 420);
    connect(Command6_, &QPushButton::clicked, this, [this] { Command6_Click(); });

    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    mdiArea_->setBackground(Qt::white);
    column->addWidget(mdiArea_, 1);
    setCentralWidget(central);

    indexMenu_ = menuBar()->addMenu(QString::fromUtf16(kIndexMenuTitle));
    owari_ = indexMenu_->addAction(QString::fromUtf16(kOwariCaption));
    owari_->setObjectName(QStringLiteral("owari"));
    indexMenu_->addSeparator();
    connect(owari_, &QAction::triggered, this, [this] { close(); });

    resize(twipsToPixels(kDesignedWidth), twipsToPixels(8250));
}

QMdiSubWindow *MDIForm1::addChildWindow(QWidget *window)
{
    QMdiSubWindow *sub = mdiArea_->addSubWindow(window);
    loadedWindows_ << QPointer<QWidget>(sub);
    return sub;
}

void MDIForm1::trackWindow(QWidget *window)
{
    loadedWindows_ << QPointer<QWidget>(window);
}

void MDIForm1::placeOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = (pixelsToTwips(area.width()) - kDesignedWidth) / 2;
    const int height = pixelsToTwips(area.height()) - 400;
    // The designed size counts the frame, Qt's size does not.
    const QSize frameExtra = frameGeometry().size() - size();
    move(area.x() + twipsToPixels(left), area.y());
    resize(twipsToPixels(9600) - frameExtra.width(), twipsToPixels(height) - frameExtra.height());
}

void MDIForm1::Command6_Click()
{
    if (quitPrelude_)
        quitPrelude_();
    close();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // A second request while the first one asks its question is not a new one.
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    const bool allowed = !closeRequest_ || closeRequest_();
    closing_ = false;
    if (!allowed) {
        event->ignore();
        return;
    }
    unloadOtherWindows();
    event->accept();
}

void MDIForm1::unloadOtherWindows()
{
    for (qsizetype i = loadedWindows_.size() - 1; i >= 0; --i) {
        if (QWidget *window = loadedWindows_[i])
            window->close();
    }
    loadedWindows_.clear();
}

} // namespace tesmal
