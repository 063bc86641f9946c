/*
 * Builds the two item-list windows: KenSa holds List1 and its three buttons, and Kensa2 is the
 * search dialog with Text1 and its buttons. ItemListWindows owns both windows and acts as the
 * ItemListHost of its ItemList. Each button, key or list signal runs an ItemList step through
 * run(), which then copies ItemListState onto the widgets with refresh(). The windows are made on
 * the first OpenItemList, which fills List1 from ItemList::Build. When Build returns EndProgram,
 * both windows are dropped again and the program ends.
 */
#include "explain/kensa.h"

#include "base/appsetup.h"
#include "base/busy.h"
#include "base/twips.h"
#include "shell/storage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// KenSa's caption and its button that opens the search window.
constexpr char16_t kSearch[] = u"検索";
constexpr char16_t kItemListLabel[] = u"項目リスト";
constexpr char16_t kPrint[] = u"印刷";
constexpr char16_t kEndList[] = u"リスト終了";

constexpr char16_t kSearchCaption[] = u"検索指定";
constexpr char16_t kSearchTextLabel[] = u"検索文字を入力→";
constexpr char16_t kText1Tip[] = u"ここに、調べたい項目を記入してください。";
constexpr char16_t kCommand2Tip[] = u"検索を開始、または、続行します";
constexpr char16_t kSearchFromStart[] = u"最初から検索";
constexpr char16_t kCommand1Tip[] = u"最初から検索し直します。";
constexpr char16_t kNewText[] = u"再文字入力";
constexpr char16_t kCommand3Tip[] = u"新しい項目の検索を始めます。";
constexpr char16_t kHit[] = u"ヒット";
constexpr char16_t kCommand6_0Tip[] = u"検索項目に当り（ヒット）しました。";
constexpr char16_t kNoneLeft[] = u"\u3000なし\u3000（終了）";
constexpr char16_t kCommand6_1Tip[] = u"以上、検索項目は有りません。";
constexpr char16_t kShowExplanation[] = u" 説\u3000明 表\u3000示";
constexpr char16_t kCommand5Tip[] = u"説明を表示します。";
constexpr char16_t kEndSearch[] = u"検索終了";
constexpr char16_t kCommand4Tip[] = u"終了します。";

constexpr QRgb kStripGreen = 0x004000;
constexpr QRgb kLabelCyan = 0x00FFFF;

// Window sizes in twips, turned into pixels with twipsToPixels when the windows are built.
constexpr int kKenSaWidth = 5925;
constexpr int kKenSaHeight = 7560;
constexpr int kKensa2Width = 6750;
constexpr int kKensa2Height = 2550;

// CustomizeWindowHint drops the default title-bar buttons, so only the title and the close button
// are added back: no minimise or maximise.
constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A caption broken into lines at its blanks where it is wider than `width`;
// a word still too wide is left to break between its characters.
QString wrapAtBlanks(const QString &caption, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    // SkipEmptyParts drops leading, trailing and doubled blanks, so they never make an empty line.
    for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The first word of a line is always taken, even when wider than `width`; QPainter's
        // TextWordWrap then breaks it between characters.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    // The last line is added even when empty, so an empty caption gives an empty string, not a
    // lone newline.
    lines << line;
    return lines.join(u'\n');
}

// A button whose caption wraps onto further lines where the button is too
// narrow for it: " 説　明 表　示" stands on two, broken at its blank.
class CaptionButton final : public QPushButton
{
public:
    CaptionButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

protected:
    // The style draws the frame with an empty text, and the caption is drawn afterwards into the
    // contents rectangle so that it may take more than one line.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.setPen(palette().color(QPalette::ButtonText));
        // Wrapping is done only when the whole caption is too wide; a caption that fits stays on
        // one line unchanged.
        const QString wrapped = fontMetrics().horizontalAdvance(caption) <= area.width()
                                    ? caption
                                    : wrapAtBlanks(caption, fontMetrics(), area.width());
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, wrapped);
    }
};

QPushButton *makeButton(QWidget *parent, const char *name, const char16_t *caption, qreal points,
                        const char16_t *tip = nullptr)
{
    auto *button = new CaptionButton(QString::fromUtf16(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(formFont(kFacePMincho, points, true));
    // Enter on a button that has the focus presses it, as in any dialog.
    button->setAutoDefault(true);
    setButtonColour(button, kGrey);
    if (tip)
        button->setToolTip(QString::fromUtf16(tip));
    return button;
}

QFrame *makeStrip(QWidget *parent, QRgb colour)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(u"Picture1"_s);
    setBackgroundColour(strip, colour);
    return strip;
}

QLabel *makeLabel(QWidget *parent, const char16_t *text, qreal points)
{
    auto *label = new QLabel(QString::fromUtf16(text), parent);
    label->setObjectName(u"Label1"_s);
    label->setFont(formFont(kFacePMincho, points, true));
    label->setAutoFillBackground(false);
    return label;
}

void setBaseColour(QWidget *control, QRgb colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, QColor(colour));
    control->setPalette(palette);
}

QRgb baseColour(const QWidget *control)
{
    // QColor::rgb() carries an alpha byte, so white gives 0xFFFFFFFF; the mask leaves 0xFFFFFF,
    // which compares equal to kListWhite.
    return control->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
}

// Only what changed is set again, so that a search that steps through
// thousands of entries repaints nothing it does not have to.
void showColour(QPushButton *button, QRgb colour)
{
    if (buttonColour(button) != colour)
        setButtonColour(button, colour);
}

QRect screenArea(const QWidget *window)
{
    // A window not yet shown may have no screen, so the primary screen stands in; with no screen
    // at all the area is an empty rectangle.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The part the desktop leaves free: a task bar does not cover the window.
    return screen ? screen->availableGeometry() : QRect();
}

void giveFocusIfVisible(QWidget *control)
{
    // Focus is given only to a visible control, so a host focus call on a hidden window does
    // nothing.
    if (control && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

ItemListBox::ItemListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The order is the list's own (Japanese), kept as it is built.
    setSortingEnabled(false);
    // One line of one font each: thousands of names need not be measured.
    setUniformItemSizes(true);
}

void ItemListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first so the row under the pointer is already current, and select has
    // seen it, before mouseReleased opens the entry.
    QListWidget::mouseReleaseEvent(event);
    Q_EMIT mouseReleased();
}

void ItemListBox::keyPressEvent(QKeyEvent *event)
{
    // On the press: the release of the Enter that chose the menu item lands
    // here too, once the list has come up, and must not open an entry.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Holding Enter down opens the entry once; repeats are swallowed too, so they never reach
        // QListWidget.
        if (!event->isAutoRepeat())
            Q_EMIT enterPressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

SearchTextBox::SearchTextBox(QWidget *parent) : QLineEdit(parent) {}

void SearchTextBox::keyPressEvent(QKeyEvent *event)
{
    // Enter is consumed here and never handed to QLineEdit, so the only thing it sets off is
    // enterTyped.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterTyped();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

KenSa::KenSa(QWidget *parent) : QWidget(parent, kFixedDialog)
{
    setObjectName(u"KenSa"_s);
    setWindowTitle(QString::fromUtf16(kSearch));
    setFont(formFont(kFacePMincho, 9, false));

    picture1_ = makeStrip(this, kStripGreen);
    placeTwips(picture1_, 60, 60, 5835, 735);
    label1_ = makeLabel(picture1_, kItemListLabel, 15.75);
    label1_->setAlignment(Qt::AlignCenter);
    setTextColour(label1_, kLabelCyan);
    placeTwips(label1_, 120, 120, 1755, 435);
    command1_1_ = makeButton(picture1_, "Command1_1", kSearch, 14.25);
    placeTwips(command1_1_, 2040, 60, 1035, 555);
    command2_ = makeButton(picture1_, "Command2", kPrint, 14.25);
    placeTwips(command2_, 3120, 60, 1035, 555);
    command1_0_ = makeButton(picture1_, "Command1_0", kEndList, 14.25);
    placeTwips(command1_0_, 4200, 60, 1515, 555);

    list1_ = new ItemListBox(this);
    list1_->setObjectName(u"List1"_s);
    list1_->setFont(formFont(kFacePMincho, 14.25, true));
    setBaseColour(list1_, kListWhite);
    placeTwips(list1_, 0, 840, 5835, 6615);

    setFixedSize(twipsToPixels(kKenSaWidth), twipsToPixels(kKenSaHeight));
}

void KenSa::resizeEvent(QResizeEvent *event)
{
    // Runs on every resize, including the one from setFixedSize; the strip keeps its height and
    // List1 takes the rest.
    QWidget::resizeEvent(event);
    const int margin = twipsToPixels(60);
    const int strip = picture1_->height();
    // Strip and List1 are the window width less 180 twips: 5745 twips in the 5925-twip KenSa.
    picture1_->setGeometry(margin, margin, width() - twipsToPixels(180), strip);
    // List1 starts 120 twips below the strip's height and is shorter by the same amount, so its
    // bottom meets the window's bottom.
    list1_->setGeometry(margin, strip + twipsToPixels(120), width() - twipsToPixels(180),
                        height() - strip - twipsToPixels(120));
}

void KenSa::closeEvent(QCloseEvent *event)
{
    // Accepted, so the window closes as usual; the signal lets the owner hide Kensa2 with it.
    event->accept();
    Q_EMIT closedByLearner();
}

Kensa2::Kensa2(QWidget *parent) : QWidget(parent, kFixedDialog)
{
    setObjectName(u"Kensa2"_s);
    setWindowTitle(QString::fromUtf16(kSearchCaption));
    setFont(formFont(kFacePMincho, 9, false));
    setBackgroundColour(this, kGrey);

    picture1_ = makeStrip(this, kGrey);
    placeTwips(picture1_, 240, 180, 6255, 615);
    label1_ = makeLabel(picture1_, kSearchTextLabel, 14.25);
    placeTwips(label1_, 120, 120, 2355, 315);
    text1_ = new SearchTextBox(picture1_);
    text1_->setObjectName(u"Text1"_s);
    setBaseColour(text1_, kListWhite);
    text1_->setToolTip(QString::fromUtf16(kText1Tip));
    placeTwips(text1_, 2580, 60, 3495, 435);

    // Created in the order the focus moves through them; Command2's
    // caption comes with the state.
    command2_ = makeButton(this, "Command2", u"", 14.25, kCommand2Tip);
    placeTwips(command2_, 240, 960, 1935, 375);
    command1_ = makeButton(this, "Command1", kSearchFromStart, 12, kCommand1Tip);
    placeTwips(command1_, 240, 1440, 1935, 435);
    command3_ = makeButton(this, "Command3", kNewText, 14.25, kCommand3Tip);
    placeTwips(command3_, 240, 1980, 1935, 435);
    command6_0_ = makeButton(this, "Command6_0", kHit, 14.25, kCommand6_0Tip);
    placeTwips(command6_0_, 2340, 960, 1155, 675);
    command6_1_ = makeButton(this, "Command6_1", kNoneLeft, 14.25, kCommand6_1Tip);
    placeTwips(command6_1_, 2340, 1680, 1155, 735);
    command5_ = makeButton(this, "Command5", kShowExplanation, 14.25, kCommand5Tip);
    placeTwips(command5_, 3600, 960, 1335, 1455);
    command4_ = makeButton(this, "Command4", kEndSearch, 14.25, kCommand4Tip);
    placeTwips(command4_, 5040, 960, 1575, 1455);

    setFixedSize(twipsToPixels(kKensa2Width), twipsToPixels(kKensa2Height));
}

bool Kensa2::event(QEvent *event)
{
    // The base class handles the event first and its result is returned unchanged; activated is
    // only an extra notice, leading to Kensa2_GotFocus.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        Q_EMIT activated();
    return handled;
}

ItemListWindows::ItemListWindows(Storage &storage, const ExplanationNameTable &names, Dialogs &dialogs,
                                 ItemListServices services, QObject *parent)
    : QObject(parent), storage_(storage), names_(names), dialogs_(dialogs), services_(std::move(services)),
      list_(*this)
{
}

ItemListWindows::~ItemListWindows() = default;

template<typename Step>
void ItemListWindows::run(Step step)
{
    // Every step is followed by refresh, so the widgets show the state the step left; steps that
    // pause in letPendingEventsRun refresh there as well.
    step();
    refresh();
}

void ItemListWindows::OpenItemList()
{
    bool loaded = true;
    {
        // Scoped so the busy pointer is gone before the program is told to end.
        const BusyPointer busy;
        // The windows are built once; later calls only show, raise and activate them again.
        loaded = kenSa_ || load();
        if (loaded) {
            kenSa_->show();
            kenSa_->raise();
            kenSa_->activateWindow();
            run([this] { list_.ListOpened(); });
        }
    }
    if (loaded)
        return;
    // With no endProgram service the Qt event loop is left with code 0.
    if (services_.endProgram)
        services_.endProgram();
    else
        QCoreApplication::exit(0);
}

void ItemListWindows::hideWindows()
{
    if (kenSa_)
        kenSa_->hide();
    if (kensa2_)
        kensa2_->hide();
}

bool ItemListWindows::load()
{
    kenSa_ = std::make_unique<KenSa>();
    const QRect screen = screenArea(kenSa_.get());
    // The list window goes to the top left of the part of the screen the desktop leaves free.
    kenSa_->move(screen.topLeft());

    kensa2_ = std::make_unique<Kensa2>();
    // Just right of the list window where the screen is wide enough.
    const int screenWidth = pixelsToTwips(screen.width());
    const int searchWidth = pixelsToTwips(kensa2_->frameGeometry().width());
    const int searchHeight = pixelsToTwips(kensa2_->frameGeometry().height());
    const int listWidth = pixelsToTwips(kenSa_->List1()->width());
    // For example, on a screen 15360 twips wide with List1 5745 and Kensa2 6900 twips wide, 12645
    // is less, so Kensa2 stands just right of KenSa's frame; on a 9600-twip screen it is put at
    // 9600 − 6900 = 2700, flush with the right edge.
    const int left = screenWidth > listWidth + searchWidth ? pixelsToTwips(kenSa_->frameGeometry().width())
                                                          : screenWidth - searchWidth;
    // Kensa2 is centred vertically in the free screen area.
    const int top = (pixelsToTwips(screen.height()) - searchHeight) / 2;
    kensa2_->move(screen.x() + twipsToPixels(left), screen.y() + twipsToPixels(top));
    list_.Kensa2_Load();
    connectKenSa();
    connectKensa2();

    if (list_.Build(storage_, names_) == ItemListBuild::EndProgram) {
        // Both windows are dropped, so refresh does nothing and OpenItemList goes on to end the
        // program.
        kensa2_.reset();
        kenSa_.reset();
        return false;
    }
    // Added in the order Build left them; List1 does not sort.
    kenSa_->List1()->addItems(list_.entries());
    if (services_.windowLoaded) {
        services_.windowLoaded(kenSa_.get());
        services_.windowLoaded(kensa2_.get());
    }
    // Pushes the loaded state, Command2's caption included, onto the new widgets.
    refresh();
    return true;
}

void ItemListWindows::connectKenSa()
{
    KenSa *w = kenSa_.get();
    connect(w->Command1_1(), &QPushButton::clicked, this, [this] { run([this] { list_.Command1_1_Release(); }); });
    connect(w->Command1_0(), &QPushButton::clicked, this, [this] { run([this] { list_.Command1_0_Release(); }); });
    connect(w->Command2(), &QPushButton::clicked, this, [this] { run([this] { list_.Command2_Release(); }); });
    // No refresh here: refresh's own setCurrentRow also emits currentRowChanged and comes back to
    // select.
    connect(w->List1(), &QListWidget::currentRowChanged, this, [this](int row) { list_.select(row); });
    // A mouse release on List1 and Enter on it both open the current entry.
    connect(w->List1(), &ItemListBox::mouseReleased, this, [this] { run([this] { list_.FileLoad(); }); });
    connect(w->List1(), &ItemListBox::enterPressed, this, [this] { run([this] { list_.FileLoad(); }); });
    connect(w, &KenSa::closedByLearner, this, [this] { hideKensa2(); });
}

void ItemListWindows::connectKensa2()
{
    Kensa2 *w = kensa2_.get();
    // QLineEdit also emits textChanged when refresh sets Text1, so Text1_Change sees those texts
    // too.
    connect(w->Text1(), &QLineEdit::textChanged, this, [this](const QString &text) { list_.Text1_Change(text); });
    connect(w->Text1(), &SearchTextBox::enterTyped, this, [this] { run([this] { list_.Text1_Enter(); }); });
    // Qt emits pressed, released, then clicked for one click, so MouseDown, MouseUp and Click run
    // in that order, each followed by its own refresh.
    connect(w->Command1(), &QPushButton::pressed, this, [this] { run([this] { list_.Command1_MouseDown(); }); });
    connect(w->Command1(), &QPushButton::released, this, [this] { run([this] { list_.Command1_MouseUp(); }); });
    connect(w->Command1(), &QPushButton::clicked, this, [this] { run([this] { list_.Command1_Click(); }); });
    connect(w->Command2(), &QPushButton::clicked, this, [this] { run([this] { list_.Command2_Click(); }); });
    connect(w->Command3(), &QPushButton::clicked, this, [this] { run([this] { list_.Command3_Release(); }); });
    connect(w->Command4(), &QPushButton::clicked, this, [this] { run([this] { list_.Command4_Click(); }); });
    connect(w->Command5(), &QPushButton::clicked, this, [this] { run([this] { list_.Command5_Click(); }); });
    connect(w->Command6(0), &QPushButton::clicked, this, [this] { run([this] { list_.Command6_Click(0); }); });
    connect(w->Command6(1), &QPushButton::clicked, this, [this] { run([this] { list_.Command6_Click(1); }); });
    connect(w, &Kensa2::activated, this, [this] { run([this] { list_.Kensa2_GotFocus(); }); });
}

void ItemListWindows::refresh()
{
    // Nothing to show before load or after a failed Build.
    if (!kenSa_ || !kensa2_)
        return;
    const ItemListState &s = list_.state();
    showColour(kenSa_->Command1_0(), s.kenSa.Command1_0);
    showColour(kenSa_->Command1_1(), s.kenSa.Command1_1);
    showColour(kenSa_->Command2(), s.kenSa.Command2);
    ItemListBox *list1 = kenSa_->List1();
    if (baseColour(list1) != s.kenSa.List1Background)
        setBaseColour(list1, s.kenSa.List1Background);
    // Compared first, so a row List1 already shows is not set again.
    if (list1->currentRow() != s.ListIndex)
        list1->setCurrentRow(s.ListIndex);

    Kensa2 *k = kensa2_.get();
    showColour(k->Command1(), s.kensa2.Command1);
    showColour(k->Command2(), s.kensa2.Command2);
    showColour(k->Command3(), s.kensa2.Command3);
    showColour(k->Command4(), s.kensa2.Command4);
    showColour(k->Command5(), s.kensa2.Command5);
    showColour(k->Command6(0), s.kensa2.Command6_0);
    showColour(k->Command6(1), s.kensa2.Command6_1);
    if (k->Command2()->text() != s.kensa2.Command2Caption)
        k->Command2()->setText(s.kensa2.Command2Caption);
    // Set only when different, so the cursor is not reset and no extra textChanged is sent for an
    // unchanged text.
    if (k->Text1()->text() != s.kensa2.Text1)
        k->Text1()->setText(s.kensa2.Text1);
}

void ItemListWindows::letPendingEventsRun()
{
    // The state is shown before the waiting events run; the qualified call reaches the free
    // function, not this member.
    refresh();
    tesmal::letPendingEventsRun();
}

void ItemListWindows::focusText1()
{
    // Host calls may come while no window exists, hence each null check.
    if (kensa2_)
        giveFocusIfVisible(kensa2_->Text1());
}

void ItemListWindows::focusCommand2()
{
    if (kensa2_)
        giveFocusIfVisible(kensa2_->Command2());
}

void ItemListWindows::focusList1()
{
    if (kenSa_)
        giveFocusIfVisible(kenSa_->List1());
}

void ItemListWindows::showKensa2()
{
    if (!kensa2_)
        return;
    kensa2_->show();
    kensa2_->raise();
    // Once the window becomes active, Kensa2 emits activated, which runs Kensa2_GotFocus.
    kensa2_->activateWindow();
}

void ItemListWindows::hideKensa2()
{
    if (kensa2_)
        kensa2_->hide();
}

void ItemListWindows::hideKenSa()
{
    if (kenSa_)
        kenSa_->hide();
}

void ItemListWindows::ShowExplanation(const QString &name)
{
    // Without a showExplanation service the request is dropped.
    if (services_.showExplanation)
        services_.showExplanation(name);
}

void ItemListWindows::printLines(const QStringList &lines)
{
    QTextDocument doc;
    doc.setDefaultFont(formFont(kFacePMincho, 12, false));
    // One line of text per paragraph, all in the 12-point document font.
    doc.setPlainText(lines.join(u'\n'));
    printExplanation(doc, QTextCursor(), dialogs_, services_.print);
}

} // namespace tesmal
