/*
 * Builds and runs a problem page laid out in twips. Question labels, two star figures, three
 * answer canvases with correctness marks, three hover areas and rounded frames are all placed from
 * fixed tables and converted to pixels. Form_Load prepares the page and starts a single-shot
 * check. Command3_Click shows the page and reloads its data into the canvases. Timer1_Timer shows
 * a notice only when every mark is visible. eventFilter watches the hover areas and fields: it
 * lights the matching frame and, on release, asks for the question's explanation, while the page's
 * own mouse moves clear the frames. Outside effects go through Form3Hooks, and each hook is
 * checked before it is called.
 */
#include "problems/form3.h"

#include "base/appsetup.h"
#include "base/busy.h"
#include "base/formkit.h"
#include "base/twips.h"
#include "problems/frmmsg.h"
#include "problems/starfigure.h"
#include "shell/mdiform1.h"
#include "shell/pointer.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace tesmal {

using namespace Qt::Literals::StringLiterals;

namespace {

// Page size in twips; Form_Load later shortens the height to just below the last field.
constexpr int kDesignedWidth = 9435;
constexpr int kDesignedHeight = 11295;
// Milliseconds before the single-shot all-correct check runs.
constexpr int kAllCorrectCheckInterval = 2000;
constexpr QRgb kFrameColour = 0xff008080;

// Question texts, word for word.
constexpr char16_t kLabel2[] = u"[３] つぎの問に答えなさい。";
constexpr char16_t kLabel3[] = u"（１）　右図のような７つの点、Ａ，Ｂ，Ｃ，";
constexpr char16_t kLabel4[] = u"Ｄ，Ｅ，Ｆ，Ｇ　を、順に反時計方向に一回りにならべる。次に、点Ａから、一つおきに線で結び、図のような図形を作る。この時、";
constexpr char16_t kLabel5[] = u"∠Ａ＋∠Ｂ＋∠Ｃ＋∠Ｄ＋∠Ｅ　＋∠Ｆ＋∠Ｇ";
constexpr char16_t kLabel6[] = u"の値を求めなさい。";
constexpr char16_t kLabel7[] = u"答＝";
constexpr char16_t kLabel8[] = u"（２）　同じく、図のように、７つの点Ａ，Ｂ";
constexpr char16_t kLabel9[] = u"Ｃ，Ｄ，Ｅ，Ｆ，Ｇ　を順に、左回り（反時計方向）に並べ、今回は２つおきに、点Ａから線を結んで行き、図のような７頂点の星形を作る。";
constexpr char16_t kLabel10[] = u"①　ＣＦとＤＧの交点をＰとするとき、";
constexpr char16_t kLabel11[] = u"∠ＣＰＧ（図の∠ｘ）の大きさを、∠Ａから、∠Ｇの角で表しなさい。";
constexpr char16_t kLabel12[] = u"∠ｘ＝";
constexpr char16_t kLabel13[] = u"②　∠Ａ＋∠Ｂ＋∠Ｃ＋∠Ｄ＋∠Ｅ＋∠Ｆ＋∠Ｇ　の値を求めなさい。";
constexpr char16_t kLabel16[] = u"゜";
constexpr char16_t kLabel17[] = u"注：答えはアルファベット順に書きなさい。";
constexpr char16_t kMark[] = u"○";

// Answer fields, marks, question areas and frames: left, top, width, height.
const QRect kFieldTwips[] = {{1920, 3420, 1035, 555}, {1980, 7740, 4215, 555}, {1980, 9060, 1215, 555}};
// The page as a screen reader names it.
constexpr char16_t kPageName[] = u"問題のページ Ｐ１";
// The answer fields as a screen reader names them, by their questions.
constexpr const char16_t *kFieldNames[] = {u"(1) の答え", u"(2)① ∠x の答え", u"(2)② の答え"};
// One mark per field, at the field's top and 540 twips to its left (field 0: 1920 − 1380);
// addLabel then lifts it 60 twips.
const QPoint kMarkTwips[] = {{1380, 3420}, {1440, 7740}, {1440, 9060}};
// One hover area per question, indexed like the frames: area i lights frame i and opens
// explanation i + 1.
const QRect kAreaTwips[] = {{840, 660, 4395, 2655}, {840, 6180, 4455, 975}, {900, 8520, 8175, 495}};
const QRect kFrameTwips[] = {{840, 660, 4455, 2715}, {840, 6180, 4515, 975}, {960, 8520, 8055, 495}};

// Sizes come in hundredths of a point, so 1425 gives 14.25 pt; text is bold unless asked
// otherwise.
QFont pageFont(int pointSizeTimes100, bool bold = true)
{
    return formFont(kFacePMincho, pointSizeTimes100 / 100.0, bold);
}

// How far the ink of a text's glyphs may reach beyond their advance and the
// line's height ("゜" starts left of its origin, "①" rises above the
// ascent): the room a label needs so that it shows its whole text.
QMargins inkOverhang(const QFont &font, const QString &text)
{
    // Each side keeps the largest overhang among the characters. Room starts at zero and only
    // grows, so a text whose glyphs stay inside their advance and the line adds no margin.
    const QFontMetrics metrics(font);
    QMargins room;
    for (QChar ch : text) {
        const QRect ink = metrics.boundingRect(ch);
        room.setLeft(std::max(room.left(), -ink.left()));
        // Glyph bounds are measured from the baseline, so ink rising 3 px above the ascent gives
        // −(−ascent − 3) − ascent = 3.
        room.setTop(std::max(room.top(), -ink.top() - metrics.ascent()));
        // The +1 turns the inclusive right edge into an exclusive one before it is compared with
        // the advance.
        room.setRight(std::max(room.right(), ink.right() + 1 - metrics.horizontalAdvance(ch)));
        room.setBottom(std::max(room.bottom(), ink.bottom() + 1 - metrics.descent()));
    }
    return room;
}

} // namespace

QuestionFrame::QuestionFrame(QWidget *parent) : QWidget(parent)
{
    // Mouse events at a frame pass to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuestionFrame::setBorderVisible(bool visible)
{
    // Repeated calls with the same value skip the repaint.
    if (visible_ == visible)
        return;
    visible_ = visible;
    update();
}

void QuestionFrame::paintEvent(QPaintEvent *)
{
    if (!visible_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(kFrameColour), 1));
    // The corner radius is an eighth of the shorter side: a 300×60 px frame gets 7.5 px.
    const double radius = std::min(width(), height()) / 8.0;
    // The half-pixel inset centres the 1 px pen on pixel rows, so the border stays inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

Form3::Form3(Storage &storage, Dialogs &dialogs, EditorPanel &panel, QString applicationTitle, Form3Hooks hooks,
             QWidget *parent)
    : QWidget(parent), storage_(storage), dialogs_(dialogs), panel_(panel),
      applicationTitle_(std::move(applicationTitle)), hooks_(std::move(hooks)),
      editor_(EditorVariant::Peskar, *this), page_(editor_, storage, dialogs, *this),
      fields_(kProblemPageNumber, this, editor_, [this](int i) { Picture1_Click(i); })
{
    setObjectName(u"Form3"_s);
    setAccessibleName(QString::fromUtf16(kPageName));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFont(pageFont(1425));
    // Mouse tracking lets mouseMoveEvent clear the frames with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(twipsToPixels(kDesignedWidth), twipsToPixels(kDesignedHeight));

    // The frames lie under everything else.
    for (int i = 0; i < 3; ++i) {
        auto *frame = new QuestionFrame(this);
        frame->setObjectName(u"Shape1_%1"_s.arg(i));
        const QRect r = kFrameTwips[i];
        frame->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        frames_ << frame;
    }

    // Where the layout leaves a label's place open, the text keeps clear of
    // the frames' rounded borders, the marks, the fields and the figures;
    // wrapped labels break where a symbol stays with its letter.
    addLabel("Label2", QString::fromUtf16(kLabel2), {180, 240, 0, 0}, 1425, kBlue);
    addLabel("Label3", QString::fromUtf16(kLabel3), {915, 945, 0, 0}, 1425);
    // Only wrapped labels get a width; a zero width or height means the label sizes to its text.
    addLabel("Label4", QString::fromUtf16(kLabel4), {915, 1245, 4260, 0}, 1425, 0x000000, true);
    addLabel("Label5", QString::fromUtf16(kLabel5), {1140, 2520, 3330, 0}, 1425, 0x000000, true);
    addLabel("Label6", QString::fromUtf16(kLabel6), {2730, 2820, 0, 0}, 1425);
    addLabel("Label7", QString::fromUtf16(kLabel7), {780, 3480, 0, 0}, 1425);
    addLabel("Label8", QString::fromUtf16(kLabel8), {840, 4080, 0, 0}, 1425);
    addLabel("Label9", QString::fromUtf16(kLabel9), {840, 4380, 4800, 0}, 1425, 0x000000, true);
    addLabel("Label10", QString::fromUtf16(kLabel10), {990, 6210, 0, 0}, 1425);
    addLabel("Label11", QString::fromUtf16(kLabel11), {1020, 6510, 4275, 0}, 1425, 0x000000, true);
    addLabel("Label17", QString::fromUtf16(kLabel17), {1980, 7440, 0, 0}, 1200, kBlue);
    addLabel("Label12", QString::fromUtf16(kLabel12), {600, 7800, 0, 0}, 1425);
    addLabel("Label13", QString::fromUtf16(kLabel13), {1080, 8610, 0, 0}, 1425);
    addLabel("Label14", QString::fromUtf16(kLabel7), {780, 9120, 0, 0}, 1425);
    // The degree signs use 18 pt, larger than the question text.
    addLabel("Label16_0", QString::fromUtf16(kLabel16), {2985, 3390, 0, 0}, 1800);
    addLabel("Label16_1", QString::fromUtf16(kLabel16), {3225, 9030, 0, 0}, 1800);

    auto *image2 = new StarFigure(1, false, this);
    image2->setObjectName(u"Image2"_s);
    image2->setGeometry(twipsRect(5820, 600, 2745, 2775));
    auto *image3 = new StarFigure(2, true, this);
    image3->setObjectName(u"Image3"_s);
    image3->setGeometry(twipsRect(5760, 4560, 2790, 2820));

    // Each field gets a screen-reader name, a regular 9 pt font and this page as its event filter
    // for focus and tool tips. Its mark starts hidden and lets the mouse through.
    for (int i = 0; i < 3; ++i) {
        AnswerCanvasWidget *canvas = fields_.add(kFieldTwips[i]);
        canvas->setAccessibleName(QString::fromUtf16(kFieldNames[i]));
        canvas->setFont(pageFont(900, false));
        canvas->installEventFilter(this);

        QLabel *mark = addLabel(qPrintable(u"Label1_%1"_s.arg(i)), QString::fromUtf16(kMark),
                                {kMarkTwips[i].x(), kMarkTwips[i].y() - 60, 0, 0}, 2625, kRed);
        mark->setAttribute(Qt::WA_TranslucentBackground);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
        marks_ << mark;
    }

    // The areas are created after the labels, figures and fields, so they stack above them and
    // catch hovers and clicks over the question text.
    for (int i = 0; i < 3; ++i) {
        auto *area = new QWidget(this);
        area->setObjectName(u"Label15_%1"_s.arg(i));
        const QRect r = kAreaTwips[i];
        area->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        area->setAttribute(Qt::WA_TranslucentBackground);
        area->setMouseTracking(true);
        area->installEventFilter(this);
        areas_ << area;
    }

    labTitle_ = addLabel("labTitle", QString(), {5880, 120, 2640, 255}, 975);
    labTitle_->setFont(pageFont(975, false));
    labTitle_->setAlignment(Qt::AlignCenter);
    labTitle_->setFrameShape(QFrame::Box);
    // A fixed size keeps the title box at its designed size whatever text Form_Load sets.
    labTitle_->setFixedSize(twipsRect(0, 0, 2640, 255).size());

    timer1_ = new QTimer(this);
    timer1_->setObjectName(u"Timer1"_s);
    // Single-shot, so Timer1_Timer runs once for each start; Form_Load starts it.
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &Form3::Timer1_Timer);
}

Form3::~Form3()
{
    timer1_->stop();
}

QSize Form3::designedSizeTwips()
{
    return {kDesignedWidth, kDesignedHeight};
}

int Form3::answerFieldCount()
{
    return int(std::size(kFieldTwips));
}

QRect Form3::answerFieldTwips(int field)
{
    // The caller must pass 0 to answerFieldCount() − 1; unlike problemFieldTwips, this does not
    // check the index.
    return kFieldTwips[field];
}

QString Form3::questionExplanationName(int area)
{
    // Areas count from zero and names from one: area 0 gives F252_<page>_1.rtf.
    return u"F252_%1_%2.rtf"_s.arg(kProblemPageNumber).arg(area + 1);
}

QLabel *Form3::addLabel(const char *name, const QString &text, QRect twips, int pointSizeTimes100, QRgb colour,
                        bool wrap)
{
    // Labels never take the mouse, so moves reach the areas or the page. The ink overhang becomes
    // the contents margin, so the text starts room.left px right of the designed position. For a
    // wrapped label the margins are added to the fixed width, so the text still wraps at the
    // designed width.
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(pageFont(pointSizeTimes100));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setWordWrap(wrap);
    const QMargins room = inkOverhang(label->font(), text);
    label->setContentsMargins(room);
    const QRect px = twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    if (wrap && twips.width() > 0)
        label->setFixedWidth(px.width() + room.left() + room.right());
    label->adjustSize();
    label->move(px.topLeft());
    return label;
}

void Form3::Form_Load()
{
    // After a failed data load the page is left untouched.
    if (page_.DataLoadFailed)
        return;
    move(0, 0);
    const QRect last = fields_.twips(fields_.size() - 1);
    // The height is cut to 400 twips below the last field. If that is the third table entry: 9060
    // + 555 + 400 = 10015 twips.
    resize(width(), twipsToPixels(last.y() + last.height() + 400));
    editor_.CurrentPage = kProblemPageNumber;
    editor_.page().LastField = fields_.size() - 1;
    editor_.page().CurrentField = 0;
    // A failed record load shows the failure, but setup continues.
    if (!page_.LoadPageRecord())
        page_.showDataFailure();
    // The fields stay hidden until Command3_Click shows the page.
    for (AnswerCanvasWidget *f : fields_.canvases())
        f->hide();
    const std::optional<QCursor> hand = loadHandPointer(storage_.state());
    for (QWidget *area : areas_) {
        // When no hand pointer is returned, the areas keep the default cursor.
        if (hand)
            area->setCursor(*hand);
    }
    for (QuestionFrame *frame : frames_)
        frame->setBorderVisible(false);
    labTitle_->setText(applicationTitle_ + u"   "_s + QString::number(kProblemPageNumber));
    if (hooks_.closeSplash)
        hooks_.closeSplash();
    timer1_->start(kAllCorrectCheckInterval);
    letPendingEventsRun();
}

void Form3::Command3_Click()
{
    if (page_.DataLoadFailed)
        return;
    {
        // BusyPointer lives only inside this block, so the busy cursor ends before blinking is
        // turned back on. Blinking stays off while the page is shown and loaded.
        BusyPointer busy;
        editor_.BlinkEnabled = false;
        letPendingEventsRun();
        if (hooks_.pageOpened)
            hooks_.pageOpened();
        show();
        // Keeps the horizontal position and puts the page at the top.
        move(x(), 0);
        raise();
        editor_.CurrentPage = kProblemPageNumber;
        editor_.page().LastField = fields_.size() - 1;
        editor_.page().CurrentField = 0;
        const bool loaded = page_.LoadPageData();
        // On a failed load the failure is shown, but the fields are still shown, cleared and
        // refilled by RestoreAnswers.
        if (!loaded)
            page_.showDataFailure();
        for (AnswerCanvasWidget *f : fields_.canvases()) {
            f->show();
            f->clear();
        }
        page_.RestoreAnswers();
    }
    editor_.BlinkEnabled = true;
}

void Form3::Picture1_Click(int i)
{
    // Out-of-range indices are ignored. History restarts before the field is selected.
    if (i < 0 || i >= fields_.size())
        return;
    page_.RestartHistory(i);
    editor_.SelectAnswerField(i);
}

void Form3::focusField(int page, int field)
{
    fields_.focusField(page, field);
    // The view scrolls only when the focused page is this one.
    if (page == kProblemPageNumber)
        bringIntoView(field);
}

void Form3::bringIntoView(int field)
{
    // Hidden fields, out-of-range indices or a missing hook do nothing.
    if (hooks_.showField && field >= 0 && field < fields_.size() && fields_.at(field)->isVisible())
        hooks_.showField(fields_.at(field));
}

bool Form3::pageVisible(int page) const
{
    return page == kProblemPageNumber && isVisible();
}

bool Form3::itemListVisible() const
{
    // An empty function counts as not visible.
    return itemListVisible_ && itemListVisible_();
}

bool Form3::markVisible(int field) const
{
    // Visibility is judged relative to the page, so a mark counts even while the page itself is
    // hidden.
    return field >= 0 && field < marks_.size() && marks_[field]->isVisibleTo(this);
}

void Form3::setMarkVisible(int field, bool visible)
{
    if (field >= 0 && field < marks_.size()) {
        marks_[field]->setVisible(visible);
        // The accessible description follows the mark, so a screen reader hears the graded text
        // only while the mark shows.
        fields_.at(field)->setAccessibleDescription(visible ? QString::fromUtf16(kGradedCorrectText) : QString());
    }
}

void Form3::setPageWidthTwips(int width)
{
    resize(twipsToPixels(width), height());
}

void Form3::showAllCorrectNotice()
{
    // A set hook replaces the notice; otherwise a modal frmMsg is run over the window.
    if (hooks_.allCorrectNotice) {
        hooks_.allCorrectNotice();
        return;
    }
    frmMsg notice(window());
    notice.exec();
}

void Form3::setProgressCaption(int attempt)
{
    if (hooks_.setProgressCaption)
        hooks_.setProgressCaption(QString::fromUtf16(kProgressButtonCaption) + u' ' + QString::number(attempt));
}

void Form3::setProgressHighlighted(bool highlighted)
{
    if (hooks_.setProgressHighlighted)
        hooks_.setProgressHighlighted(highlighted);
}

void Form3::clearFieldCanvas(int field)
{
    if (field >= 0 && field < fields_.size())
        fields_.at(field)->clear();
}

void Form3::Timer1_Timer()
{
    // The timer is stopped first, so the check never repeats. One hidden mark ends it silently, so
    // the notice appears only if all three marks are up at that moment.
    timer1_->stop();
    for (int i = 0; i < marks_.size(); ++i) {
        if (!markVisible(i))
            return;
    }
    showAllCorrectNotice();
}

void Form3::showFramesFor(int area)
{
    // −1 hides every frame; any valid area index lights only that frame.
    for (int i = 0; i < frames_.size(); ++i)
        frames_[i]->setBorderVisible(i == area);
}

void Form3::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Any move that reaches the page itself, rather than one a hover area swallowed, clears the
    // frames. After a failed load, every such move also calls showEndForm.
    showFramesFor(-1);
    if (page_.DataLoadFailed && hooks_.showEndForm)
        hooks_.showEndForm();
}

void Form3::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab passes through the page itself to the next control, so that
    // Shift+Tab from the first field leaves the page.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    // Any other focus reason hands focus to the current answer field.
    editor_.FocusAnswerField();
}

bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    const int area = areas_.indexOf(static_cast<QWidget *>(watched));
    if (area >= 0) {
        switch (event->type()) {
        // Enter lights the frame and then goes on to normal processing.
        case QEvent::Enter:
            showFramesFor(area);
            return false;
        case QEvent::MouseMove:
            // Handled here, so the page below does not take it for its own.
            showFramesFor(area);
            return true;
        // The press is swallowed so the page never sees it; the explanation opens on release.
        case QEvent::MouseButtonPress:
            return true;
        case QEvent::MouseButtonRelease:
            if (hooks_.showExplanation)
                hooks_.showExplanation(questionExplanationName(area));
            return true;
        default:
            return false;
        }
    }
    const int field = fields_.indexOf(watched);
    // Tab or a click: the field that takes the keys must be seen.
    if (field >= 0 && event->type() == QEvent::FocusIn)
        bringIntoView(field);
    if (field >= 0 && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // No tip is shown over the field already selected, and the choose-field tip over any
        // other; the event is consumed either way.
        if (field == editor_.currentField())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromUtf16(kChooseFieldTip), fields_.at(field));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QSize problemFieldTwips(int field)
{
    // An out-of-range index gives an empty, invalid QSize.
    return field >= 0 && field < int(std::size(kFieldTwips)) ? kFieldTwips[field].size() : QSize();
}

} // namespace tesmal
