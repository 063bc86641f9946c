/*
 * Builds the learner's results window: a scroll area over a grid, with print and close buttons
 * below it. refresh fetches the field results through the Source's read callback and calls build.
 * build makes a new content widget with a heading and summary for each field and one row per
 * attempt, holding its number, time, mark and drawing, then hands the widget to the scroll area.
 * Until refresh runs, the area is empty and paperImage returns an empty image. Print grabs the
 * whole content and passes it to the Source.
 */
#include "problems/frmseiseki.h"

#include "base/formkit.h"
#include "editor/answerpicture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

constexpr char16_t kFaceGothic[] = u"ＭＳ Ｐゴシック";
// The window's designed size, in twips: room for the page's widest field.
constexpr int kWidthTwips = 9600;
constexpr int kHeightTwips = 9000;

QLabel *textLabel(const QString &text, QWidget *parent, qreal points = 11, bool bold = false,
                  QRgb colour = 0x000000)
{
    auto *label = new QLabel(text, parent);
    label->setFont(formFont(kFaceGothic, points, bold));
    setTextColour(label, colour);
    return label;
}

// An attempt without a valid time gets an empty cell; any other time shows year/month/day and
// hour:minute.
QString attemptTime(const QDateTime &written)
{
    return written.isValid() ? written.toString(u"yyyy/MM/dd HH:mm"_s) : QString();
}

} // namespace

frmSeiseki::frmSeiseki(Source source, QWidget *parent) : QWidget(parent, Qt::Window), source_(std::move(source))
{
    setObjectName(u"frmSeiseki"_s);
    setWindowTitle(QString::fromUtf16(kResultsTitle));
    setAccessibleName(QString::fromUtf16(kResultsTitle));

    area_ = new QScrollArea(this);
    area_->setObjectName(u"Picture1"_s);
    // The content keeps the size build gives it, and scroll bars show whatever does not fit.
    area_->setWidgetResizable(false);
    area_->setFocusPolicy(Qt::StrongFocus);
    print_ = new QPushButton(QString::fromUtf16(kResultsPrint), this);
    print_->setObjectName(u"Command1"_s);
    close_ = new QPushButton(QString::fromUtf16(kResultsClose), this);
    close_->setObjectName(u"Command2"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(close_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(area_, 1);
    layout->addLayout(buttons);

    connect(print_, &QPushButton::clicked, this, [this] {
        // Without a print callback the button does nothing.
        if (source_.print)
            source_.print(paperImage());
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    centreOnScreen(this, kWidthTwips, kHeightTwips);
}

frmSeiseki::~frmSeiseki() = default;

void frmSeiseki::refresh()
{
    // Without a read callback the list is empty, and only the title row is built.
    results_ = source_.read ? source_.read() : QList<FieldResult>{};
    build();
}

void frmSeiseki::build()
{
    // Paper colours whatever the desktop's palette: black on white.
    auto *content = new QWidget;
    content->setObjectName(u"Picture2"_s);
    QPalette paper = content->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(paper);
    content->setAutoFillBackground(true);

    auto *grid = new QGridLayout(content);
    grid->setHorizontalSpacing(16);
    int row = 0;
    grid->addWidget(textLabel(QString::fromUtf16(kResultsTitle), content, 16, true, kBlue), row, 0, 1, 2);
    // The row advances only here, after the title went into the same row 0: the title spans
    // columns 0–1 and the learner line spans columns 2–3.
    grid->addWidget(textLabel(QString::fromUtf16(kResultsLearner).arg(source_.learner), content, 12, true), row++, 2,
                    1, 2);

    // One drawing per field size: the attempts look as they did in their field.
    std::map<std::pair<int, int>, std::unique_ptr<AnswerPictures>> pictures;
    for (int f = 0; f < results_.size(); ++f) {
        const FieldResult &field = results_[f];
        auto *heading = textLabel(QString::fromUtf16(kResultsField).arg(f + 1), content, 13, true, kBlue);
        heading->setObjectName(u"Label1_%1"_s.arg(f));
        grid->addWidget(heading, row, 0);
        // A field never written shows no current mark. For the first-right column, firstRight 3
        // gives the attempt-number text with 3, and 0 gives the not-yet text.
        const QString now = field.count == 0 ? QString()
                            : field.rightNow ? QString::fromUtf16(kResultsRight)
                                             : QString::fromUtf16(kResultsWrong);
        const QString first = field.firstRight > 0 ? QString::fromUtf16(kResultsAttemptNumber).arg(field.firstRight)
                                                   : QString::fromUtf16(kResultsNotYet);
        auto *summary =
            textLabel(QString::fromUtf16(kResultsFieldLine).arg(field.count).arg(now, first), content, 11, true);
        summary->setObjectName(u"Label2_%1"_s.arg(f));
        grid->addWidget(summary, row++, 1, 1, 3);
        if (field.attempts.isEmpty()) {
            grid->addWidget(textLabel(QString::fromUtf16(kResultsNothing), content), row++, 1, 1, 3);
            continue;
        }
        // Without a fieldTwips callback, every field takes 3012 by 555 twips.
        const QSize twips = source_.fieldTwips ? source_.fieldTwips(f) : QSize(3012, 555);
        // Fields of the same twip size share one drawer; for example, two 3012 by 555 fields draw
        // through one AnswerPictures. The drawer's scale is the screen's pixel ratio when that is
        // above 1, and 2.0 otherwise, so a 1.0 screen gets 2.0.
        auto &drawer = pictures[{twips.width(), twips.height()}];
        if (!drawer)
            drawer = std::make_unique<AnswerPictures>(twips, devicePixelRatioF() > 1 ? devicePixelRatioF() : 2.0);
        for (const AttemptResult &attempt : field.attempts) {
            grid->addWidget(textLabel(QString::fromUtf16(kResultsAttemptNumber).arg(attempt.number), content), row, 0,
                            Qt::AlignRight);
            grid->addWidget(textLabel(attemptTime(attempt.written), content), row, 1);
            // An attempt whose file was not found gets only the unreadable note in column 3, with
            // no mark and no drawing.
            if (!attempt.found) {
                grid->addWidget(textLabel(QString::fromUtf16(kResultsUnreadable), content), row++, 3);
                continue;
            }
            // The mark sits centred in column 2, red when right and black when wrong.
            grid->addWidget(textLabel(QString::fromUtf16(attempt.right ? kResultsRight : kResultsWrong), content, 14,
                                      true, attempt.right ? kRed : 0x000000),
                            row, 2, Qt::AlignCenter);
            auto *drawing = new QLabel(content);
            drawing->setPixmap(QPixmap::fromImage(drawer->picture(attempt.cells)));
            drawing->setFrameShape(QFrame::Box);
            drawing->setObjectName(u"Picture3_%1_%2"_s.arg(f).arg(attempt.number));
            grid->addWidget(drawing, row++, 3, Qt::AlignLeft);
        }
    }
    // Spare space goes below the last row and to the drawing column.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    // Sized to its layout's hint before it is handed over, since the scroll area will not resize
    // it.
    content->adjustSize();
    area_->setWidget(content); // the old content goes with it
    content_ = content;
}

QImage frmSeiseki::paperImage() const
{
    if (!content_)
        return {};
    // grab renders the whole content widget at its own size, including the part scrolled out of
    // view.
    return content_->grab().toImage();
}

} // namespace tesmal
