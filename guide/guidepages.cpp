/*
 * Builds the three guide pages from fixed tables of texts, rectangles in twips and red-line
 * positions, and turns clicks on their framed labels into requests to the host for a named
 * explanation document. GuidePage holds what the pages share: the title box, the framed guide
 * labels with their explanation names, pictures read from disk only at Form_Load, the red-line
 * overlay and two hidden answer fields. Form1 adds three hot areas whose border follows the mouse
 * and a timer that opens a supplementary explanation once on short screens; Form2 and Form3 are
 * pure layout. A page shows its pictures and hand pointer only after Form_Load.
 */
#include "guide/guidepages.h"

#include "base/atomicfile.h"
#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "shell/pointer.h"
#include "shell/storage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tesmal::guide {

using namespace Qt::Literals::StringLiterals;

namespace {

// Background of every framed guide label, set in addGuideLabel.
constexpr QRgb kLightCyan = 0x80FFFF;
// Pictures of the course are small; anything larger is not one of ours.
constexpr qint64 kMaxIllustrationBytes = 4 * 1024 * 1024;
// Milliseconds between Timer1 ticks; the supplement opens on the first tick at which Form1 is
// visible, so at most this long after it shows.
constexpr int kSupplementInterval = 500;

constexpr char16_t kForm2Tip[] = u"手のマークのこの部分をクリックしてください。";
constexpr char16_t kForm3Tip[] = u"この部分をクリックしてください。";
// Form1 reuses the Form2 hint and sets it only on Label17.
constexpr const char16_t *kForm1Tip = kForm2Tip;

// Form1
constexpr char16_t kWelcome[] = u"ようこそ、中学２年の数学へ";
constexpr char16_t kF1Label2[] = u"この学習ソフトの使い方を説明します。";
constexpr char16_t kF1Label3[] = u"全体の構成";
constexpr char16_t kF1Label4[] = u"①このソフトを起動すると、先ず「目次」が自動的に出ます。";
constexpr char16_t kF1Label5[] = u"②各項目をクリックするとその章の説明や、問題が起動します。";
constexpr char16_t kF1Label6[] = u"③各章には「説明」、「練習問題」、「問題」があります。";
constexpr char16_t kF1Label7[] = u"（１）　各章の「説明」にはその章の基本的な説明があります。";
constexpr char16_t kF1Label8[] = u"（２）　「練習問題」と「問題」は皆さんが答える問題です。";
constexpr char16_t kF1Label9[] = u"（３）　問題の解答および説明を見ることができます。";
constexpr char16_t kF1Label10[] = u"④矢印のマウスポインターが、手の形になったら、そこでクリック";
constexpr char16_t kF1Label11[] = u"すると、説明文が出ます。 （下の例を参照してください。）";
constexpr char16_t kF1Label12[] =
    u"さらに、現れた説明文の中でも、下線付きの赤い文字をクリックすると、その用語の説明が出ます。";
constexpr char16_t kF1Label18[] = u"例";
constexpr char16_t kF1Label17[] = u"ここに、説明の例を示します。";
constexpr char16_t kF1Label13[] = u"２つのポイント。";
constexpr char16_t kF1Label14[] = u"この教材ソフトを使うには、次の２つのポイントを理解してください。";
constexpr char16_t kF1Label15[] = u"１．　説明の見方";
constexpr char16_t kF1Label16[] = u"２．　解答の書き方。";
constexpr char16_t kClickHere[] = u"←　この部分をクリックしてください。";

// One plain label of Form1: object name, text, documented place in twips and drawing style, passed
// as they stand to addPageLabel.
struct TextRow
{
    const char *name;
    const char16_t *text;
    QRect twips;
    LabelStyle style;
};

const TextRow kForm1Texts[] = {
    {"Label1", kWelcome, {1800, 540, 4695, 360}, {.points = 18, .colour = kBlue}},
    {"Label2", kF1Label2, {1740, 1260, 4860, 285}, {.colour = kRed}},
    {"Label3", kF1Label3, {360, 1860, 1515, 285}, {.colour = kBlue}},
    {"Label4", kF1Label4, {480, 2400, 7425, 285}, {}},
    {"Label5", kF1Label5, {480, 2940, 7965, 285}, {}},
    {"Label6", kF1Label6, {480, 3480, 6885, 285}, {}},
    {"Label7", kF1Label7, {840, 4080, 7710, 285}, {}},
    {"Label8", kF1Label8, {840, 4560, 7080, 285}, {}},
    {"Label9", kF1Label9, {840, 5040, 6450, 285}, {}},
    {"Label10", kF1Label10, {480, 5700, 8010, 285}, {}},
    {"Label11", kF1Label11, {780, 6060, 7155, 285}, {}},
    {"Label12", kF1Label12, {780, 6540, 7875, 570}, {.wrap = true}},
    {"Label18", kF1Label18, {780, 7380, 315, 285}, {.colour = kBlue}},
    {"Label17", kF1Label17, {1320, 7380, 3735, 285}, {}},
    {"Label13", kF1Label13, {360, 9360, 1995, 285}, {.colour = kBlue}},
    {"Label14", kF1Label14, {600, 9780, 8295, 285}, {.colour = kRed}},
    {"Label15", kF1Label15, {600, 10260, 2145, 285}, {}},
    {"Label19", kClickHere, {3360, 10260, 4545, 285}, {}},
    {"Label16", kF1Label16, {600, 10860, 2610, 285}, {}},
    {"Label20", kClickHere, {3480, 10860, 4545, 285}, {}},
};
// Form1's hot areas in twips, index k as in Label21_Click: 0 lies over the example line, 1 and 2
// over the two rows that lead to pages 2 and 3.
const QRect kHotAreas[] = {{1260, 7320, 3795, 435}, {960, 10200, 2175, 435}, {1020, 10800, 2115, 435}};

// Form2
constexpr char16_t kF2Label1[] = u"説明などの見方";
constexpr char16_t kF2Label8[] = u"音の設定や、新しくフロピーデイスクを設定するなど。";
constexpr char16_t kF2Label3[] = u"表示ページを変えます";
constexpr char16_t kF2Label7[] = u"成績表を表示します。";
constexpr char16_t kF2Label6[] = u"この使用法を表示します";
constexpr char16_t kF2Label4[] = u"使用法";
constexpr char16_t kF2Label5[] = u"終了します";
constexpr char16_t kF2Label2[] = u"手のマウスポインターのところをクリックしてください。";
// Label9 repeats Label3's text, and both open the same page-display document.
constexpr const char16_t *kF2Label9 = kF2Label3;

constexpr char16_t kSettingsDoc[] = u"設定.rtf";
constexpr char16_t kPageDoc[] = u"ページ表示.rtf";
constexpr char16_t kScoresDoc[] = u"成績表.rtf";
constexpr char16_t kUsageDoc[] = u"使用法.rtf";
constexpr char16_t kQuitDoc[] = u"終了.rtf";
constexpr char16_t kPointerDoc[] = u"マウスポインター.rtf";

// Each entry of the included table names a label and a target, but the page draws only its twips
// line.
const GuideLine kReadingLines[] = {
#include "guide/readinglines.inc"
};

// The caption naming a menu of the first picture, placed where it covers
// no menu title.
constexpr QRect kUsageCaption =
#include "guide/readingplaces.inc"
    ;

// Form3
constexpr char16_t kF3Label1[] = u"問題の解答の書き方１";
constexpr char16_t kF3Label8[] = u"数字入力や、記号入力のボタン表示をオン，オフします。";
constexpr char16_t kF3Label2[] = u"問題のページを選ぶ";
constexpr char16_t kF3Label3[] = u"数字・文字を書きます。";
constexpr char16_t kF3Label10[] = u"書いた文字を消す。";
constexpr char16_t kF3Label4[] = u"記号入力";
constexpr char16_t kF3Label5[] = u"分母、分子，指数記入。";
constexpr char16_t kF3Label15[] = u"記入位置を移動させます。";
constexpr char16_t kF3Label11[] = u"答を解答らんに書いた後、書き込みます。リターンキーまたは、エンターキと同じです";
constexpr char16_t kF3Label13[] = u"正解のとき赤丸。";
constexpr char16_t kF3Label12[] = u"この点滅するところに数字などが書き込まれます。";
constexpr char16_t kF3Label16[] = u"以上";

const GuideLine kAnsweringLines[] = {
#include "guide/answeringlines.inc"
};

// A plain file of bounded size, read as an image; null otherwise.
QPixmap readIllustration(const QString &path)
{
    // Rejects anything not a plain file, any symbolic link and anything over 4 MiB before
    // decoding; the reader's allocation limit of 64 MB makes a small file that claims huge
    // dimensions fail instead of exhausting memory. Any failure yields a null pixmap, which leaves
    // the picture label empty.
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxIllustrationBytes)
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(64);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

// Sizes the page from its twips size and creates the two answer fields with indices 0 and 1,
// hidden, so field(0) and field(1) return widgets; Form_Load hides them again.
GuidePage::GuidePage(int pageNumber, QSize sizeTwips, QString applicationTitle, GuidePageHooks hooks,
                     QWidget *parent)
    : QWidget(parent), hooks_(std::move(hooks)), pageNumber_(pageNumber), sizeTwips_(sizeTwips),
      applicationTitle_(std::move(applicationTitle))
{
    setObjectName(u"Form%1"_s.arg(pageNumber));
    setBackgroundColour(this, 0xFFFFFF);
    setFont(pageFont(14.25));
    resize(twipsToPixels(sizeTwips.width()), twipsToPixels(sizeTwips.height()));
    for (int i = 0; i < 2; ++i) {
        auto *canvas = new AnswerCanvasWidget(i, this);
        canvas->setObjectName(u"Picture1_%1"_s.arg(i));
        canvas->setFont(pageFont(9, false));
        canvas->hide();
        fields_ << canvas;
    }
}

// Searches all descendants by object name and returns the first match, or null when no child has
// that name.
QLabel *GuidePage::label(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

void GuidePage::setTitleAt(QPoint twips)
{
    addTitleBox(this, twips, applicationTitle_, pageNumber_);
}

// The tooltip is copied from tooltip_ at creation, so Form2 and Form3 set tooltip_ before their
// first addGuideLabel; a later change would not reach labels already made. The page filters each
// label's events, and the explanation name is stored per label for eventFilter and explanationOf.
QLabel *GuidePage::addGuideLabel(const char *name, const char16_t *text, QRect twips, const char16_t *explanation,
                                 bool wrap, bool fixedSize)
{
    QLabel *label = addPageLabel(this, name, QString::fromUtf16(text), twips,
                                 {.framed = true, .wrap = wrap, .fixedSize = fixedSize, .background = kLightCyan});
    label->setToolTip(tooltip_);
    label->installEventFilter(this);
    guideLabels_ << label;
    explanations_.insert(label, QString::fromUtf16(explanation));
    return label;
}

// Only the geometry is set now; the file name is kept and the pixmap is read in Form_Load, once
// the program folder is known. Scaled contents stretch whatever image is read to the documented
// rectangle.
QLabel *GuidePage::addIllustration(const char *name, const char *file, QRect twips)
{
    auto *image = new QLabel(this);
    image->setObjectName(QString::fromLatin1(name));
    image->setScaledContents(true);
    image->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    illustrations_ << qMakePair(image, QString::fromLatin1(file));
    return image;
}

void GuidePage::addRedLines(QList<QLine> lines)
{
    // Created after the labels and pictures, the overlay is the newest child and so paints above
    // them, while mouse events pass through it to the labels beneath.
    redLines_ = new RedLines(std::move(lines), this);
}

void GuidePage::Form_Load(const StorageState &state)
{
    // Only the address is kept: Form1's Timer1_Timer reads state_ later, so the StorageState given
    // here has to outlive the page.
    state_ = &state;
    // Position, size and hidden fields are set again, so a repeated load puts the page back to its
    // layout.
    move(0, 0);
    resize(twipsToPixels(sizeTwips_.width()), twipsToPixels(sizeTwips_.height()));
    for (AnswerCanvasWidget *f : fields_)
        f->hide();
    letPendingEventsRun();
    for (auto &[image, file] : illustrations_) {
        // Each picture is read from the illustration folder under the program folder; a missing or
        // rejected file leaves that picture empty rather than stopping the load.
        const QString folder = joinPath(state.ProgramFolder, QString::fromUtf16(kIllustrationFolder));
        image->setPixmap(readIllustration(joinPath(folder, file)));
    }
    // Without a hand pointer the guide labels keep the default cursor.
    if (const auto hand = loadHandPointer(state)) {
        for (QLabel *label : guideLabels_)
            label->setCursor(*hand);
    }
}

bool GuidePage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on one of this page's guide labels counts; it is consumed even
    // when no showExplanation hook is set, while presses, moves and other buttons go on to QWidget
    // and so reach the label.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (QLabel *label : guideLabels_) {
            if (label == watched) {
                if (hooks_.showExplanation)
                    hooks_.showExplanation(explanations_.value(label));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HotArea::setBorderVisible(bool visible)
{
    // Repaints only on a change, since showBorderOf sets every area on each mouse move.
    if (border_ == visible)
        return;
    border_ = visible;
    update();
}

void HotArea::paintEvent(QPaintEvent *)
{
    if (!border_)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // Shrinking the rectangle by one pixel keeps the right and bottom edges of the one-pixel pen
    // inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

Form1::Form1(QString applicationTitle, GuidePageHooks hooks, QWidget *parent)
    : GuidePage(1, {9520, 13000}, std::move(applicationTitle), std::move(hooks), parent)
{
    // Mouse tracking lets mouseMoveEvent run with no button held, so moving off a hot area onto
    // the page clears its border; the text labels below are made transparent to the mouse for the
    // same reason.
    setMouseTracking(true);
    setTitleAt({6420, 60});
    auto *shape1 = new QFrame(this);
    shape1->setObjectName(u"Shape1"_s);
    shape1->setGeometry(twipsRect(1680, 360, 4935, 675));
    // A red frame round the welcome line, drawn by style sheet and transparent to the mouse.
    shape1->setStyleSheet(u"#Shape1 { border: 2px solid #FF0000; background: transparent; }"_s);
    shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const TextRow &row : kForm1Texts) {
        QLabel *label = addPageLabel(this, row.name, QString::fromUtf16(row.text), row.twips, row.style);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // label() finds Label17 only because the table loop above has already created it.
    label("Label17")->setToolTip(QString::fromUtf16(kForm1Tip));
    image1_ = addIllustration("Image1", "form1_image1.png", {2400, 7740, 5850, 1365});
    // Tracking and filtering the picture's moves lets the border clear while the mouse is over the
    // picture too.
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);
    for (int k = 0; k < 3; ++k) {
        auto *area = new HotArea(this);
        area->setObjectName(u"Label21_%1"_s.arg(k));
        const QRect r = kHotAreas[k];
        area->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        area->setMouseTracking(true);
        area->installEventFilter(this);
        hotAreas_ << area;
    }
    // Without a hook the height comes from the page's screen; with no screen it falls back to
    // kSupplementScreenHeight itself, which is not below the limit, so the supplement does not
    // start.
    if (!hooks_.screenHeightTwips) {
        hooks_.screenHeightTwips = [this] {
            const QScreen *s = screen();
            return s ? pixelsToTwips(s->geometry().height()) : kSupplementScreenHeight;
        };
    }
    timer1_ = new QTimer(this);
    timer1_->setObjectName(u"Timer1"_s);
    timer1_->setInterval(kSupplementInterval);
    connect(timer1_, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1()
{
    timer1_->stop();
}

void Form1::Form_Load(const StorageState &state)
{
    // The base load runs first, so state_ is set before Timer1 can tick and write the marker.
    GuidePage::Form_Load(state);
    SupplementPending = false;
    const QString marker = state.UserDataRoot.isEmpty()
        ? QString()
        : joinPath(state.UserDataRoot, QString::fromUtf16(kMarkerFileName));
    // The supplement waits only when the screen is shorter than kSupplementScreenHeight, a user
    // data folder is known and its marker file is absent: with 10800 twips and no marker Timer1
    // starts; with 12000 twips, or a marker already written, it does not.
    if (hooks_.screenHeightTwips() < kSupplementScreenHeight && !marker.isEmpty() && !QFileInfo::exists(marker)) {
        SupplementPending = true;
        timer1_->start();
    }
    // The hot areas are plain widgets, not guide labels, so the base load's hand pointer misses
    // them and they get it here.
    if (const auto hand = loadHandPointer(state)) {
        for (HotArea *area : hotAreas_)
            area->setCursor(*hand);
    }
    // No border shows until the mouse reaches an area.
    showBorderOf(-1);
}

void Form1::Timer1_Timer()
{
    // Ticks while Form1 is hidden do nothing and the timer keeps running, so the supplement opens
    // at the first tick after Form1 becomes visible.
    if (!isVisible() || !SupplementPending)
        return;
    if (hooks_.showExplanation)
        hooks_.showExplanation(QString::fromUtf16(kSupplementExplanation));
    // Pending is cleared and the timer stopped before the marker is written, so this run opens the
    // supplement only once whatever the write does.
    SupplementPending = false;
    timer1_->stop();
    // Unwritten, the marker leaves the supplement for the next run.
    if (state_ && !state_->UserDataRoot.isEmpty())
        writeFileAtomically(joinPath(state_->UserDataRoot, QString::fromUtf16(kMarkerFileName)), "Yes\r\n");
}

void Form1::showBorderOf(int k)
{
    // Any k outside 0 to 2, such as -1, clears every border; otherwise only area k shows one.
    for (int i = 0; i < hotAreas_.size(); ++i)
        hotAreas_[i]->setBorderVisible(i == k);
}

void Form1::Label21_Click(int k)
{
    // Area 0 opens the example explanation; any other k asks for page k + 1, so 1 gives page 2 and
    // 2 gives page 3.
    if (k == 0) {
        if (hooks_.showExplanation)
            hooks_.showExplanation(QString::fromUtf16(kExampleExplanation));
    } else if (hooks_.goToPage) {
        hooks_.goToPage(k + 1);
    }
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // The base handler runs first; a move over the page itself, outside any hot area, then clears
    // the borders.
    QWidget::mouseMoveEvent(event);
    showBorderOf(-1);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the picture's move go on as usual after the borders clear.
    if (watched == image1_ && event->type() == QEvent::MouseMove) {
        showBorderOf(-1);
        return false;
    }
    for (int k = 0; k < hotAreas_.size(); ++k) {
        if (watched != hotAreas_[k])
            continue;
        switch (event->type()) {
        case QEvent::Enter:
        // Enter and every move inside an area show its border; press and release are consumed so
        // they go no further, only a left release counts as a click, and other events pass on with
        // false.
        case QEvent::MouseMove: showBorderOf(k); return true;
        case QEvent::MouseButtonPress: return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                Label21_Click(k);
            return true;
        default: return false;
        }
    }
    // Anything not about the picture or a hot area goes to the guide-label handling of GuidePage.
    return GuidePage::eventFilter(watched, event);
}

Form2::Form2(QString applicationTitle, GuidePageHooks hooks, QWidget *parent)
    : GuidePage(2, {9520, 13000}, std::move(applicationTitle), std::move(hooks), parent)
{
    // Set before the guide labels below, which copy it at creation.
    tooltip_ = QString::fromUtf16(kForm2Tip);
    setTitleAt({5760, 180});
    addPageLabel(this, "Label1", QString::fromUtf16(kF2Label1), {300, 240, 2865, 405},
                 {.points = 20.25, .colour = kBlue});
    // Pictures come before the guide labels so the labels stack above them; the red lines, added
    // last, stack above both.
    addIllustration("Image1", "form2_image1.png", {60, 2100, 9450, 4845});
    // Label4 is a plain caption without frame, explanation or event filter, at the place read from
    // the generated include.
    addPageLabel(this, "Label4", QString::fromUtf16(kF2Label4), kUsageCaption, {.points = 9.75});
    addGuideLabel("Label8", kF2Label8, {2130, 900, 7110, 315}, kSettingsDoc, false);
    addGuideLabel("Label3", kF2Label3, {300, 960, 1770, 600}, kPageDoc, true);
    addGuideLabel("Label7", kF2Label7, {4020, 1290, 2775, 315}, kScoresDoc, false);
    addGuideLabel("Label6", kF2Label6, {5700, 1680, 3075, 315}, kUsageDoc, false);
    addGuideLabel("Label5", kF2Label5, {7260, 4200, 1440, 315}, kQuitDoc, false);
    // Label2 keeps its documented box and, being wrapped, grows down if its text needs more
    // height.
    addGuideLabel("Label2", kF2Label2, {5580, 5040, 3000, 885}, kPointerDoc, true, true);
    addGuideLabel("Label9", kF2Label9, {1080, 7380, 2850, 315}, kPageDoc, false);
    addIllustration("Image2", "form2_image2.png", {60, 8340, 4500, 3285});
    addIllustration("Image3", "form2_image3.png", {4980, 8400, 4125, 3105});
    // Only the lines' twips reach the overlay; the label and target names stay in the table for
    // readingPageLines.
    QList<QLine> lines;
    for (const GuideLine &line : kReadingLines)
        lines << line.twips;
    addRedLines(lines);
}

Form3::Form3(QString applicationTitle, GuidePageHooks hooks, QWidget *parent)
    : GuidePage(3, {9990, 12000}, std::move(applicationTitle), std::move(hooks), parent)
{
    // As on Form2, the tooltip is in place before the first guide label copies it.
    tooltip_ = QString::fromUtf16(kForm3Tip);
    addPageLabel(this, "Label1", QString::fromUtf16(kF3Label1), {300, 360, 4305, 435},
                 {.points = 21.75, .colour = kBlue});
    setTitleAt({6180, 540});
    addIllustration("Image1", "form3_image1.png", {60, 2520, 9570, 4380});
    // Form3 names most explanation documents inline; only the page-display and fraction documents
    // are shared constants.
    addGuideLabel("Label8", kF3Label8, {3360, 1080, 4815, 615}, u"表示.rtf", true, true);
    addGuideLabel("Label2", kF3Label2, {240, 1380, 2625, 315}, kPageDoc, false);
    addGuideLabel("Label3", kF3Label3, {3660, 1860, 3015, 315}, u"文字入力.rtf", true);
    addGuideLabel("Label10", kF3Label10, {6600, 5400, 2550, 315}, u"文字消し.rtf", false);
    addGuideLabel("Label4", kF3Label4, {1140, 6540, 1515, 315}, u"記号入力.rtf", true);
    addGuideLabel("Label5", kF3Label5, {4980, 6600, 1755, 600}, kFractionExplanation, true);
    addGuideLabel("Label15", kF3Label15, {2580, 7200, 1935, 600}, u"記入位置移動.rtf", true);
    addGuideLabel("Label11", kF3Label11, {6420, 7740, 2865, 1170}, u"書き込み.rtf", true);
    addGuideLabel("Label13", kF3Label13, {180, 7500, 1455, 600}, u"正解表示.rtf", true);
    addGuideLabel("Label12", kF3Label12, {2880, 8220, 3375, 600}, u"カーソル.rtf", true);
    addPageLabel(this, "Label16", QString::fromUtf16(kF3Label16), {8520, 9720, 615, 285}, {});
    QList<QLine> lines;
    for (const GuideLine &line : kAnsweringLines)
        lines << line.twips;
    addRedLines(lines);
}

// Both spans view static tables, so they stay valid for the whole program and list the same lines
// the pages draw.
std::span<const GuideLine> readingPageLines()
{
    return kReadingLines;
}

std::span<const GuideLine> answeringPageLines()
{
    return kAnsweringLines;
}

} // namespace tesmal::guide
