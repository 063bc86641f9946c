/*
 * Builds and runs the main window: a column of button panels over a multiple-document area where
 * the pages live. Each panel is a ButtonPanel holding a dark teal frame of buttons. panelOrder_
 * holds their order from top to bottom, and setPanelTop, GraphPos and relayoutPanels rebuild the
 * panels_ layout from it whenever a View item moves or shows a panel. Key buttons are built from
 * the mainbuttons tables and pass their clicks to the editor panel given later through
 * setEditorPanel. Menu items mostly press the matching buttons, so both share one path. Closing
 * asks closeRequest_, then releases the input-mode component and closes the tracked windows,
 * newest first.
 */
#include "shell/mdiform1.h"

#include "base/appsetup.h"
#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "editor/buttonpanel.h"
#include "shell/frmabout.h"
#include "shell/inputmodecomponent.h"
#include "shell/mainbuttons.h"
#include "shell/printing.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kPeskarTitle[] = u"Tesmal";
constexpr char16_t kNolvaTitle[] = u"Tesmal 使用法";
// The quit button and the menu item share their caption.
constexpr char16_t kQuitCaption[] = u"終了";
// Peskar's page buttons without a page of this course.
constexpr char16_t kNoPageName[] = u"未収録のページ";
constexpr char16_t kProgressTip[] = u"今までの解答の経過を表示します。";

// Nolva's main buttons; the first four share their captions with menu items.
constexpr char16_t kIntroCaption[] = u"はじめに";
constexpr char16_t kReadingCaption[] = u"説明見方";
constexpr char16_t kAnsweringCaption[] = u"解答方法";
constexpr char16_t kPracticeCaption[] = u"解答練習";
constexpr char16_t kSearchCaption[] = u"検索";
constexpr char16_t kReadingItem[] = u"説明の見方";

constexpr char16_t kIndexMenu[] = u"目　次";
constexpr char16_t kViewMenu[] = u"表示";
constexpr char16_t kPrintMenu[] = u"印刷";
// The search menu's title and Nolva's search button share one text, as do the version menu and its
// item.
constexpr const char16_t *kSearchMenu = kSearchCaption;
constexpr char16_t kVersionMenu[] = u"バージョン情報";
constexpr const char16_t *kVersionItem = kVersionMenu;
constexpr char16_t kResetItem[] = u"初期化";
constexpr char16_t kResultsItem[] = u"成績表";
constexpr char16_t kMainButtonsItem[] = u"主ボタン";
constexpr char16_t kLettersItem[] = u"文字数字ボタン";
constexpr char16_t kUpperCaseItem[] = u"大文字ボタン";
constexpr char16_t kSymbolsItem[] = u"特殊文字類入力";
constexpr char16_t kPrinterSetupItem[] = u"プリンターの設定";
constexpr char16_t kPagePrintItem[] = u"ページ印刷";
constexpr char16_t kItemSearchItem[] = u"項目の検索";
constexpr char16_t kGuideSearchItem[] = u"説明項目検索";
constexpr char16_t kPagePdfStem[] = u"ページ印刷_";

constexpr QRgb kDarkTeal = 0x004040;
// The window's designed size in twips, used for its first size and for centring in
// mainWindowFrame.
constexpr int kDesignedWidth = 9480;
constexpr int kDesignedHeight = 8250;
// Width of every panel's frame of buttons; a panel is never narrower.
constexpr int kFrameWidth = 9435;
// Milliseconds that Nolva's "a" key stays light orange.
constexpr int kFlashInterval = 300;
// Panels stacked by GraphPos keep this gap in the designed layout; stacked
// panels close it.
constexpr int kGraphPosGap = 60;

// A top panel whose frame of buttons stays centred when the window is wider.
class ButtonPanel final : public QWidget
{
public:
    ButtonPanel(int heightTwips, QWidget *parent) : QWidget(parent), heightTwips_(heightTwips)
    {
        // The height is fixed, so panels never stretch; only the document area below takes extra
        // height.
        setFixedHeight(twipsToPixels(heightTwips));
        setMinimumWidth(twipsToPixels(kFrameWidth));
    }
    void setFrame(QWidget *frame) { frame_ = frame; }
    int heightTwips() const { return heightTwips_; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Centres the frame in twips: a panel 10035 twips wide puts it at (10035 - 9435) / 2 =
        // 300, and its top stays where it is.
        if (frame_)
            frame_->move(twipsToPixels((pixelsToTwips(width()) - kFrameWidth) / 2), frame_->y());
        QWidget::resizeEvent(event);
    }

private:
    int heightTwips_;
    QWidget *frame_ = nullptr;
};

// A button whose caption breaks onto a second line when it does not fit,
// as the square write button's does.
class WrappingButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // The style draws the button with its text removed; the caption is then drawn over it, split
    // by captionLines inside a two-pixel inset, in the disabled text colour when the button is
    // off.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = rect().adjusted(2, 2, -2, -2);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(area, Qt::AlignCenter, captionLines(caption, fontMetrics(), area.width()).join(u'\n'));
    }
};

QAction *addItem(QMenu *menu, const char *name, const char16_t *caption)
{
    QAction *item = menu->addAction(QString::fromUtf16(caption));
    item->setObjectName(QString::fromLatin1(name));
    // Every item is followed by a separator line.
    menu->addSeparator();
    return item;
}

QAction *addCheckItem(QMenu *menu, const char *name, const char16_t *caption)
{
    QAction *item = addItem(menu, name, caption);
    item->setCheckable(true);
    item->setChecked(true);
    return item;
}

// Only the first menu is made without a leading separator; a menu is named only when a name is
// given.
QMenu *addMenu(QMenuBar *bar, const char16_t *title, bool leadingSeparator, const char *name = nullptr)
{
    QMenu *menu = bar->addMenu(QString::fromUtf16(title));
    if (name)
        menu->setObjectName(QString::fromLatin1(name));
    // The separator lines are part of the menus' look, the leading ones too.
    menu->setSeparatorsCollapsible(false);
    if (leadingSeparator)
        menu->addSeparator();
    return menu;
}

// The menu bar keeps the gap that a hidden spacer menu held: a menu
// followed by one is drawn that much narrower than its place.
class SpacedMenuBarStyle final : public QProxyStyle
{
public:
    // Parented to the bar, which deletes it along with itself.
    explicit SpacedMenuBarStyle(QMenuBar *bar) : bar_(bar) { setParent(bar); }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // The item before a spacer is measured wider by the gap, and drawControl paints it at its
        // old width, so the extra space stays blank.
        if (type == CT_MenuBarItem && widget == bar_ && followedBySpacer(option))
            s.rwidth() += gap(option, widget);
        return s;
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem && widget == bar_ && followedBySpacer(option)) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem narrower = *item;
                narrower.rect.setWidth(item->rect.width() - gap(option, widget));
                QProxyStyle::drawControl(element, &narrower, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Finds the bar action with the item's title and checks whether the next one is a hidden,
    // untitled spacer; the first action with a matching title decides, and untitled items never
    // count.
    bool followedBySpacer(const QStyleOption *option) const
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item || item->text.isEmpty())
            return false;
        const QList<QAction *> actions = bar_->actions();
        for (int i = 0; i + 1 < actions.size(); ++i) {
            if (actions[i]->text() == item->text)
                return !actions[i + 1]->isVisible() && actions[i + 1]->text().isEmpty();
        }
        return false;
    }

    // What an empty menu title took, with the spacing after it.
    int gap(const QStyleOption *option, const QWidget *widget) const
    {
        // Measures an item with empty text, styled like the bar, and adds the bar's spacing
        // between items.
        QStyleOptionMenuItem empty;
        empty.initFrom(widget);
        empty.menuItemType = QStyleOptionMenuItem::Normal;
        empty.fontMetrics = option->fontMetrics;
        const QSize emptyText = option->fontMetrics.size(Qt::TextShowMnemonic, QString());
        return QProxyStyle::sizeFromContents(CT_MenuBarItem, &empty, emptyText, widget).width()
            + pixelMetric(PM_MenuBarItemSpacing, nullptr, widget);
    }

    QMenuBar *bar_;
};

// The menus with an empty title and no items that stand between the others.
void addSpacer(QMenuBar *bar, const char *name)
{
    // Both the menu and its bar action carry the name, so either can be looked up by it.
    QMenu *menu = bar->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // Empty, it would stop the keyboard in the menu bar and be read out as
    // a nameless menu: it keeps its name but takes no place.
    menu->menuAction()->setVisible(false);
}

// Keys of the menu items a learner needs, shown in the menus.
void setShortcut(QAction *item, QKeySequence keys)
{
    item->setShortcut(keys);
    // Works anywhere in this window, whichever child has the focus.
    item->setShortcutContext(Qt::WindowShortcut);
}

} // namespace

MDIForm1::MDIForm1(Program program, QWidget *parent) : QMainWindow(parent), program_(program)
{
    setObjectName(u"MDIForm1"_s);
    setWindowTitle(QString::fromUtf16(program == Program::Peskar ? kPeskarTitle : kNolvaTitle));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panels_ = new QVBoxLayout;
    panels_->setSpacing(0);
    column->addLayout(panels_);

    // Panels take the window's own background colour, except Peskar's letter panel, which is grey.
    const QRgb menuColour = palette().color(QPalette::Window).rgb();
    const bool peskar = program == Program::Peskar;
    // Panels enter panelOrder_ from top to bottom: Picture1, Picture5 (Peskar only), Picture2,
    // Picture3. Their heights are 555, 555, 540 and 975 twips in Peskar, and 555, 510 and 960 in
    // Nolva.
    picture1_ = addPanel("Picture1", "Frame1", 555, 530, menuColour);
    frame1_ = picture1_->findChild<QWidget *>(u"Frame1"_s);
    if (peskar) {
        picture5_ = addPanel("Picture5", "Frame5", 555, 495, menuColour);
        picture2_ = addPanel("Picture2", "Frame2", 540, 495, kGrey);
    } else {
        picture2_ = addPanel("Picture2", "Frame2", 510, 485, menuColour);
    }
    picture3_ = addPanel("Picture3", "Frame3", peskar ? 975 : 960, 915, menuColour);

    // frame1_ must be found before this call, since the main buttons go into it.
    buildMainButtons();
    if (picture5_)
        addKeys(picture5_->findChild<QWidget *>(u"Frame5"_s), upperCaseKeys());
    addKeys(picture2_->findChild<QWidget *>(u"Frame2"_s), letterKeys(program));
    addKeys(picture3_->findChild<QWidget *>(u"Frame3"_s), symbolKeys(program));

    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(u"MDIClient"_s);
    mdiArea_->setBackground(Qt::white);
    // A page taller or wider than the screen leaves scroll bars, and the
    // wheel over the page scrolls it.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretch 1 gives the document area all the height that the fixed panels leave.
    column->addWidget(mdiArea_, 1);
    setCentralWidget(central);

    timer2_ = new QTimer(this);
    timer2_->setObjectName(u"Timer2"_s);
    // One flash: the first tick restores Command7's grey and stops the timer until the next click.
    connect(timer2_, &QTimer::timeout, this, [this] {
        setButtonColour(button(u"Command7"_s), kGrey);
        timer2_->stop();
    });

    buildMenus();
    resize(twipsToPixels(kDesignedWidth), twipsToPixels(kDesignedHeight));

    if (!peskar) {
        // The guide's pages show the key panels when they need them.
        picture2_->hide();
        picture3_->hide();
        // Its failures are ignored: without it the fields simply stay as they are.
        component_ = createOutsideComponent(InputModeComponent::kClassId);
        // From here until releaseOutsideComponent turns it off, the switch filters the whole
        // application.
        if (InputModeSwitch *s = component_ ? component_->Switch() : nullptr)
            s->setOn(true);
    }
}

MDIForm1::~MDIForm1()
{
    // Releases the component even when the window goes without a close event; after closeEvent
    // this does nothing, since component_ is already null.
    releaseOutsideComponent();
}

QWidget *MDIForm1::addPanel(const char *panelName, const char *frameName, int height, int frameHeight,
                            QRgb background)
{
    // In the constructor the central widget is not yet set, so the panels start as children of the
    // window itself.
    auto *panel = new ButtonPanel(height, centralWidget() ? centralWidget() : this);
    panel->setObjectName(QString::fromLatin1(panelName));
    setBackgroundColour(panel, background);
    auto *frame = new QWidget(panel);
    frame->setObjectName(QString::fromLatin1(frameName));
    setBackgroundColour(frame, kDarkTeal);
    // The frame starts at the panel's left edge; ButtonPanel's resize then moves it to the centre.
    frame->setGeometry(twipsRect(0, 0, kFrameWidth, frameHeight));
    panel->setFrame(frame);
    panelOrder_ << panel;
    panels_->addWidget(panel);
    return panel;
}

QPushButton *MDIForm1::addButton(QWidget *frame, const QString &name, const QString &caption, QRect twips,
                                 const QFont &font)
{
    // Only the write key, Command43, wraps its caption onto two lines.
    auto *b = name == u"Command43" ? new WrappingButton(caption, frame) : new QPushButton(caption, frame);
    b->setObjectName(name);
    b->setFont(font);
    // The answer field keeps the keyboard; the buttons only act on it.
    b->setFocusPolicy(Qt::NoFocus);
    placeTwips(b, twips.x(), twips.y(), twips.width(), twips.height());
    return b;
}

void MDIForm1::buildMainButtons()
{
    // One main button: its name, caption, left and size in twips; every one sits 60 twips from the
    // top.
    struct Main
    {
        const char *name;
        const char16_t *caption;
        int left, width, height;
    };
    // Peskar's Command1, Command2, Command4, Command64 and Command65 have no caption: they are
    // disabled, take no tab focus and are read out as a page not in this course.
    static constexpr Main peskar[] = {
        {"Command3", kPageButtonCaption, 60, 1095, 420},
        {"Command1", nullptr, 1200, 1095, 420},
        {"Command2", nullptr, 2340, 1095, 420},
        {"Command4", nullptr, 3480, 1095, 420},
        {"Command64", nullptr, 4620, 1095, 435},
        {"Command65", nullptr, 5760, 1095, 435},
        {"Command5", kProgressButtonCaption, 6900, 1215, 420},
        {"Command6", kQuitCaption, 8160, 1215, 420},
    };
    static constexpr Main nolva[] = {
        {"Command1", kIntroCaption, 60, 1515, 420},    {"Command2", kReadingCaption, 1620, 1515, 420},
        {"Command3", kAnsweringCaption, 3180, 1455, 420}, {"Command4", kPracticeCaption, 4680, 1515, 420},
        {"Command5", kSearchCaption, 6240, 1575, 420}, {"Command6", kQuitCaption, 7860, 1515, 420},
    };
    const bool isPeskar = program_ == Program::Peskar;
    const QFont font = formFont(kFacePMincho, 14.25, true);
    for (const Main &m : isPeskar ? std::span<const Main>(peskar) : std::span<const Main>(nolva)) {
        QPushButton *b = addButton(frame1_, QString::fromLatin1(m.name),
                                   m.caption ? QString::fromUtf16(m.caption) : QString(),
                                   QRect(m.left, 60, m.width, m.height), font);
        b->setEnabled(m.caption != nullptr);
        setButtonColour(b, kGrey);
        // Tab reaches the main buttons; a click still leaves the focus where it is.
        if (m.caption)
            b->setFocusPolicy(Qt::TabFocus);
        else
            b->setAccessibleName(QString::fromUtf16(kNoPageName));
    }
    command6_ = button(u"Command6"_s);
    connect(command6_, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // Command3 and Command5 exist in both programs, so they share these handlers; in Nolva,
    // Command5 also emits itemListRequested.
    connect(button(u"Command3"_s), &QPushButton::clicked, this, &MDIForm1::Command3_Click);
    connect(button(u"Command5"_s), &QPushButton::clicked, this, &MDIForm1::Command5_Click);
    if (isPeskar) {
        button(u"Command5"_s)->setToolTip(QString::fromUtf16(kProgressTip));
        colourPageButtons();
        return;
    }
    connect(button(u"Command1"_s), &QPushButton::clicked, this, &MDIForm1::Command1_Click);
    connect(button(u"Command2"_s), &QPushButton::clicked, this, &MDIForm1::Command2_Click);
    connect(button(u"Command4"_s), &QPushButton::clicked, this, &MDIForm1::Command4_Click);
    connect(button(u"Command5"_s), &QPushButton::clicked, this, &MDIForm1::itemListRequested);
    // Nolva's first button starts light yellow, as Peskar's Command3 does through
    // colourPageButtons.
    setButtonColour(button(u"Command1"_s), kLightYellow);
}

// Restores Peskar's page buttons to their first colours: the captionless ones grey and Command3
// light yellow. Nolva is left alone.
void MDIForm1::colourPageButtons()
{
    if (program_ != Program::Peskar)
        return;
    for (const QString &name : {u"Command1"_s, u"Command2"_s, u"Command4"_s, u"Command64"_s, u"Command65"_s})
        setButtonColour(button(name), kGrey);
    setButtonColour(button(u"Command3"_s), kLightYellow);
}

void MDIForm1::addKeys(QWidget *frame, const QList<KeyButton> &keys)
{
    for (const KeyButton &key : keys) {
        // A system-default key is drawn in 9-point regular PGothic whatever its points and bold
        // say.
        const QFont font = key.font == KeyFont::SystemDefault ? formFont(kFacePGothic, 9, false)
                                                              : formFont(kFacePMincho, key.points, key.bold);
        QPushButton *b = addButton(frame, key.name, key.caption, key.twips, font);
        if (!key.tip.isEmpty())
            b->setToolTip(key.tip);
        if (!key.accessibleName.isEmpty())
            b->setAccessibleName(key.accessibleName);
        if (key.grey)
            setButtonColour(b, kGrey);
        // Keys whose action is Nothing get no handler at all; each handler holds its own copy of
        // the record.
        if (key.action != KeyAction::Nothing)
            connect(b, &QPushButton::clicked, this, [this, key, b] { keyClicked(key, b); });
    }
}

void MDIForm1::keyClicked(const KeyButton &key, QPushButton *button)
{
    // Nolva's "a" flashes light orange until Timer2 ticks.
    if (program_ == Program::Nolva && key.name == u"Command7") {
        timer2_->start(kFlashInterval);
        setButtonColour(button, kLightOrange);
    }
    // Clear-all turns light orange and, unlike Nolva's "a", has no timer here to turn it back.
    if (key.action == KeyAction::ClearAll)
        setButtonColour(button, kLightOrange);
    // The colours change even with no editor panel; only the editing waits for one.
    if (!editorPanel_)
        return;
    switch (key.action) {
    case KeyAction::Nothing: break;
    case KeyAction::Write: editorPanel_->writeSymbol(key.symbol); break;
    case KeyAction::WriteAgain: editorPanel_->writeAgain(); break;
    case KeyAction::Edit:
    // Clear-all runs its operation like any editing key, and the table sets that operation to
    // ClearAnswer.
    case KeyAction::ClearAll: editorPanel_->edit(key.operation); break;
    case KeyAction::Commit: editorPanel_->writeCommand(); break;
    }
}

void MDIForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setStyle(new SpacedMenuBarStyle(bar));
    const bool peskar = program_ == Program::Peskar;
    // A menu item presses its button, so both take one path; a disabled button ignores the press,
    // and a button name that is not found does nothing.
    auto press = [this](QAction *item, const char16_t *buttonName) {
        connect(item, &QAction::triggered, this, [this, buttonName] {
            if (QPushButton *b = button(QString::fromUtf16(buttonName)))
                b->click();
        });
    };

    QMenu *index = addMenu(bar, kIndexMenu, false);
    if (peskar) {
        QAction *page = addItem(index, "mondai3", kPageButtonCaption);
        press(page, u"Command3");
        setShortcut(page, QKeySequence(Qt::CTRL | Qt::Key_1));
        QAction *progress = addItem(index, "keika_1", kProgressButtonCaption);
        press(progress, u"Command5");
        setShortcut(progress, QKeySequence(Qt::CTRL | Qt::Key_K));
        QAction *write = addItem(index, "kakikomi_1", kWriteCaption);
        press(write, u"Command43");
        setShortcut(write, QKeySequence(Qt::CTRL | Qt::Key_S));
        connect(addItem(index, "syokika", kResetItem), &QAction::triggered, this, &MDIForm1::syokika_Click);
        QAction *results = addItem(index, "seiseki", kResultsItem);
        connect(results, &QAction::triggered, this, &MDIForm1::resultsRequested);
        setShortcut(results, QKeySequence(Qt::CTRL | Qt::Key_R));
    } else {
        // Nolva's four page items press Command1 to Command4 with Ctrl+1 to Ctrl+4: the third, at
        // i = 2, takes Ctrl+3 and presses Command3.
        const std::pair<const char *, const char16_t *> pages[] = {{"mondai1", kIntroCaption},
                                                                   {"monndai2", kReadingItem},
                                                                   {"mondai3", kAnsweringCaption},
                                                                   {"monndai4", kPracticeCaption}};
        static constexpr const char16_t *buttons[] = {u"Command1", u"Command2", u"Command3", u"Command4"};
        for (int i = 0; i < 4; ++i) {
            QAction *page = addItem(index, pages[i].first, pages[i].second);
            press(page, buttons[i]);
            setShortcut(page, QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        }
    }
    // Quit closes the window directly, so quitPrelude_ runs only for the quit button, while
    // closeRequest_ runs for both.
    owari_ = addItem(index, "owari", kQuitCaption);
    setShortcut(owari_, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(owari_, &QAction::triggered, this, [this] { close(); });

    // The bar runs index, spacer, view, spacer, print, spacer, search, spacer, version; each
    // hidden spacer widens the menu before it.
    addSpacer(bar, "space1");
    QMenu *view = addMenu(bar, kViewMenu, true);
    QAction *aruph3 = addCheckItem(view, "aruph3", kMainButtonsItem);
    QAction *arupha = addCheckItem(view, "arupha", kLettersItem);
    QAction *oomoji = peskar ? addCheckItem(view, "Oomoji", kUpperCaseItem) : nullptr;
    QAction *graph4 = addCheckItem(view, "graph4", kSymbolsItem);
    // Only Nolva moves the main buttons to the top and restacks with GraphPos; Peskar just shows
    // or hides them in place.
    connect(aruph3, &QAction::triggered, this, [this, aruph3] {
        // Nolva puts the main buttons back at the very top.
        if (program_ == Program::Nolva && aruph3->isChecked())
            setPanelTop(picture1_, 0);
        picture1_->setVisible(aruph3->isChecked());
        if (program_ == Program::Nolva)
            GraphPos();
    });
    // The letter and upper-case panels reappear just below the main buttons' height, or at the top
    // when those are hidden; the symbol panel reappears where it stands in the order.
    connect(arupha, &QAction::triggered, this, [this, arupha] { togglePanel(arupha, picture2_, true); });
    if (oomoji)
        connect(oomoji, &QAction::triggered, this, [this, oomoji] { togglePanel(oomoji, picture5_, true); });
    connect(graph4, &QAction::triggered, this, [this, graph4] { togglePanel(graph4, picture3_, false); });

    addSpacer(bar, "space2");
    QMenu *print = addMenu(bar, kPrintMenu, true);
    connect(addItem(print, "setPrinter", kPrinterSetupItem), &QAction::triggered, this,
            &MDIForm1::setPrinter_Click);
    QAction *pagePrint = addItem(print, "pri1", kPagePrintItem);
    connect(pagePrint, &QAction::triggered, this, &MDIForm1::pri1_Click);
    setShortcut(pagePrint, QKeySequence(Qt::CTRL | Qt::Key_P));

    addSpacer(bar, peskar ? "space3" : "space51");
    QMenu *search = addMenu(bar, kSearchMenu, true, peskar ? nullptr : "subKensa1");
    QAction *itemList = addItem(search, peskar ? "kensaku2" : "subKensa2", peskar ? kItemSearchItem : kGuideSearchItem);
    // Peskar's item asks for the item list itself; Nolva's presses Command5, which asks for it
    // through its connection.
    if (peskar)
        connect(itemList, &QAction::triggered, this, &MDIForm1::itemListRequested);
    else
        press(itemList, u"Command5");
    setShortcut(itemList, QKeySequence(Qt::CTRL | Qt::Key_F));

    addSpacer(bar, peskar ? "space81" : "spacever01");
    QMenu *version = addMenu(bar, kVersionMenu, true);
    connect(addItem(version, peskar ? "Verjyon2" : "ver11", kVersionItem), &QAction::triggered, this,
            &MDIForm1::showAbout);
}

void MDIForm1::togglePanel(QAction *item, QWidget *panel, bool joinBelowMainButtons)
{
    if (!item->isChecked())
        panel->hide();
    else if (joinBelowMainButtons)
        showPanelAt(panel, picture1_->isVisibleTo(this) ? panelHeight(picture1_) : 0);
    else
        panel->show();
    if (program_ == Program::Nolva)
        GraphPos();
}

QPushButton *MDIForm1::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QAction *MDIForm1::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

int MDIForm1::panelHeight(const QWidget *panel) const
{
    // Valid only for panels made by addPanel, which are all ButtonPanels.
    return static_cast<const ButtonPanel *>(panel)->heightTwips();
}

// Gives the panel's top in twips as the sum of the visible panels above it. Hidden panels take no
// room, and a panel not in the list gets the total height of all visible ones. With all of
// Peskar's panels shown, Picture2's top is 555 + 555 = 1110.
int MDIForm1::panelTop(const QWidget *panel) const
{
    int top = 0;
    for (QWidget *p : panelOrder_) {
        if (p == panel)
            return top;
        if (p->isVisibleTo(this))
            top += panelHeight(p);
    }
    return top;
}

QList<QWidget *> MDIForm1::visiblePanels() const
{
    QList<QWidget *> visible;
    for (QWidget *p : panelOrder_) {
        if (p->isVisibleTo(this))
            visible << p;
    }
    return visible;
}

// Moves the panel in panelOrder_ to just before the first visible panel whose top is at least top,
// or to the end; hidden panels keep their places. Moving Peskar's Picture5 to 555 with all shown:
// Picture1 starts at 0, short of 555, and Picture2 then starts at 555, so Picture5 goes before
// Picture2. A panel not in the list is left alone.
void MDIForm1::setPanelTop(QWidget *panel, int top)
{
    if (!panelOrder_.removeOne(panel))
        return;
    qsizetype at = panelOrder_.size();
    int y = 0;
    for (qsizetype i = 0; i < panelOrder_.size(); ++i) {
        QWidget *p = panelOrder_[i];
        if (!p->isVisibleTo(this))
            continue;
        if (y >= top) {
            at = i;
            break;
        }
        y += panelHeight(p);
    }
    panelOrder_.insert(at, panel);
    relayoutPanels();
}

void MDIForm1::showPanelAt(QWidget *panel, int top)
{
    // The place is chosen among the other visible panels, with the moved one taken out of the
    // count.
    setPanelTop(panel, top);
    panel->show();
}

// Takes every panel out of the layout and adds them back in panelOrder_'s order; the widgets
// themselves stay.
void MDIForm1::relayoutPanels()
{
    for (QWidget *p : panelOrder_)
        panels_->removeWidget(p);
    for (QWidget *p : panelOrder_)
        panels_->addWidget(p);
}

void MDIForm1::GraphPos()
{
    const bool one = picture1_->isVisibleTo(this);
    const bool two = picture2_->isVisibleTo(this);
    const bool three = picture3_->isVisibleTo(this);
    // The target lies 60 twips past the bottom of the panel above, so setPanelTop puts the moved
    // panel after it: with Nolva's Picture1 shown, below(picture1_) is 0 + 555 + 60 = 615.
    auto below = [this](QWidget *above) { return panelTop(above) + panelHeight(above) + kGraphPosGap; };
    if (one) {
        setPanelTop(picture1_, 0);
        // Each shown panel goes under the nearest shown one above it, in the fixed order Picture1,
        // Picture2, Picture3.
        if (two) {
            setPanelTop(picture2_, below(picture1_));
            if (three)
                setPanelTop(picture3_, below(picture2_));
        } else if (three) {
            setPanelTop(picture3_, below(picture1_));
        }
    } else if (two) {
        setPanelTop(picture2_, 0);
        if (three)
            setPanelTop(picture3_, below(picture2_));
    } else if (three) {
        setPanelTop(picture3_, 0);
    }
}

void MDIForm1::setEditorPanel(ButtonEditorPanel *panel)
{
    editorPanel_ = panel;
    // The panel gets this window so it can reach the buttons; a null panel only detaches the
    // current one.
    if (panel)
        panel->setButtons(this);
}

void MDIForm1::setHandPointer(const QCursor &pointer)
{
    // Only the main buttons Command1 to Command6 take the pointer; a missing name is skipped.
    for (int i = 1; i <= 6; ++i) {
        if (QPushButton *b = button(u"Command%1"_s.arg(i)))
            b->setCursor(pointer);
    }
}

QMdiSubWindow *MDIForm1::addChildWindow(QWidget *window)
{
    QMdiSubWindow *sub = mdiArea_->addSubWindow(window);
    // The subwindow, not the page, is tracked, and the QPointer turns null when it is deleted, so
    // unloadOtherWindows skips it.
    loadedWindows_ << QPointer<QWidget>(sub);
    return sub;
}

void MDIForm1::trackWindow(QWidget *window)
{
    loadedWindows_ << QPointer<QWidget>(window);
}

QStringList captionLines(const QString &caption, const QFontMetrics &metrics, int width)
{
    // A caption that fits, or has fewer than two characters, stays on one line; a longer one gives
    // exactly two lines, and a five-character one is split 3 + 2.
    if (metrics.horizontalAdvance(caption) <= width || caption.size() < 2)
        return {caption};
    // Two halves, the first the longer: "書き込み" reads "書き / 込み", never
    // "書き込 / み", which cuts the word's ending off.
    const qsizetype cut = (caption.size() + 1) / 2;
    return {caption.left(cut), caption.mid(cut)};
}

QRect mainWindowFrame(const QRect &screen, const QRect &available)
{
    // Falls back to the whole screen when the available area is invalid.
    const QRect area = available.isValid() ? available : screen;
    // The width is at most 9600 twips and the height is the screen's less 400 twips; both are
    // capped by the area.
    const int width = std::min(twipsToPixels(9600), area.width());
    const int height = std::min(twipsToPixels(pixelsToTwips(screen.height()) - 400), area.height());
    // Centres the designed width in the area, clamped so the window stays inside it: an area 12000
    // twips wide gives a left of (12000 - 9480) / 2 = 1260. The top is the area's top.
    const int left = twipsToPixels((pixelsToTwips(area.width()) - kDesignedWidth) / 2);
    return {area.x() + std::clamp(left, 0, area.width() - width), area.y(), width, height};
}

void MDIForm1::placeOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = mainWindowFrame(screen->geometry(), screen->availableGeometry());
    // The designed size counts the frame, Qt's size does not.
    const QSize frameExtra = frameGeometry().size() - size();
    move(frame.topLeft());
    resize(frame.width() - frameExtra.width(), frame.height() - frameExtra.height());
}

void MDIForm1::showInClientArea(QWidget *widget)
{
    QWidget *viewport = mdiArea_->viewport();
    // Scrolls only to a widget inside the document area's viewport; any other widget does nothing.
    if (!widget || !viewport->isAncestorOf(widget))
        return;
    // A little of the page around the field, so its border and mark show.
    constexpr int kRoom = 8;
    const QRect wanted = QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    const QRect seen = viewport->rect();
    // Scrolls the least amount. With a view from 0 to 400 and a field from 420 to 460 plus room,
    // the end 468 passes 400 by 68, and the start 412 - 68 is still in view, so the bar moves by
    // 68.
    const auto scrollBy = [](QScrollBar *bar, int start, int end, int viewStart, int viewEnd) {
        int delta = 0;
        if (end > viewEnd)
            delta = end - viewEnd;
        // The start wins when the widget is larger than the view.
        if (start - delta < viewStart)
            delta = start - viewStart;
        bar->setValue(bar->value() + delta);
    };
    scrollBy(mdiArea_->verticalScrollBar(), wanted.top() - kRoom, wanted.bottom() + kRoom, seen.top(),
             seen.bottom());
    scrollBy(mdiArea_->horizontalScrollBar(), wanted.left() - kRoom, wanted.right() + kRoom, seen.left(),
             seen.right());
}

void MDIForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The window cannot stay maximised: it goes straight back to its size.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void MDIForm1::setPrintServices(const PrintServices &services)
{
    // Keeps its own copy of the services; without any, printing uses a default PrintServices.
    printServices_ = std::make_unique<PrintServices>(services);
}

QPrinter &MDIForm1::printer()
{
    // Made on first use and kept, so a choice in the printer setup carries over to later page
    // prints.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void MDIForm1::pri1_Click()
{
    // Peskar prints its problem page; Nolva the first guide page shown.
    QWidget *page = nullptr;
    const QStringList names = program_ == Program::Peskar ? QStringList{u"Form3"_s}
                                                          : QStringList{u"Form1"_s, u"Form2"_s, u"Form3"_s};
    // The first visible page found by name under the document area is the one printed; with none,
    // or with no dialogs, nothing happens.
    for (const QString &name : names) {
        QWidget *candidate = mdiArea_->findChild<QWidget *>(name);
        if (candidate && candidate->isVisible()) {
            page = candidate;
            break;
        }
    }
    if (!page || !dialogs_)
        return;
    const QImage image = windowImage(page, program_ == Program::Peskar);
    printWindowImage(image, printer(), *dialogs_, printServices_ ? *printServices_ : PrintServices{},
                     QString::fromUtf16(kPagePdfStem));
}

bool MDIForm1::printImage(const QImage &image, const QString &pdfStem)
{
    if (!dialogs_)
        return false;
    // Returns false without dialogs, and otherwise what printWindowImage reports.
    return printWindowImage(image, printer(), *dialogs_, printServices_ ? *printServices_ : PrintServices{}, pdfStem);
}

void MDIForm1::setPrinter_Click()
{
    QPrintDialog dialog(&printer(), this);
    // Only the printer choice is offered: file output and page ranges are turned off.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // The choice is the printer's now; nothing more is read back.
    dialog.exec();
}

void MDIForm1::showAbout()
{
    // The busy pointer lasts until this method returns.
    BusyPointer busy;
    if (program_ == Program::Peskar)
        QCoreApplication::processEvents();
    // The about window is made once and tracked, so later calls only recentre and raise it, and
    // the close closes it.
    if (!about_) {
        about_ = new frmAbout(program_, this);
        trackWindow(about_);
    }
    centreOnScreen(about_, 5730, 3555);
    about_->show();
    about_->raise();
}

void MDIForm1::releaseOutsideComponent()
{
    if (!component_)
        return;
    // The switch goes off first, which removes its application filter, before the switch and the
    // component are freed; a second call finds component_ null and returns.
    if (InputModeSwitch *s = component_->Switch())
        s->setOn(false);
    component_->releaseSwitch();
    component_.reset();
}

void MDIForm1::Command6_Click()
{
    // The prelude runs before the close request, which can still refuse.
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
    // The flag stays set only while closeRequest_ runs, so a close that arrives from inside that
    // call is refused.
    closing_ = true;
    const bool allowed = !closeRequest_ || closeRequest_();
    closing_ = false;
    if (!allowed) {
        event->ignore();
        return;
    }
    // Only an allowed close frees the component and closes the other windows.
    releaseOutsideComponent();
    unloadOtherWindows();
    event->accept();
}

void MDIForm1::unloadOtherWindows()
{
    // Closes the tracked windows newest first, skips those already deleted, then forgets them all.
    for (qsizetype i = loadedWindows_.size() - 1; i >= 0; --i) {
        if (QWidget *window = loadedWindows_[i])
            window->close();
    }
    loadedWindows_.clear();
}

} // namespace tesmal
