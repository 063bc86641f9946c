/*
 * Reads a class and shows it on a white "paper" widget: a table of each learner's mark per field,
 * with count-right and median rows below, and beside it a panel of the commonest wrong answers per
 * field, drawn as pictures. `load` calls `readClass` and hands the result to `showResults`, which
 * keeps it in `results_` and rebuilds the table, the panel and the problem list. CSV export writes
 * that stored `results_`, and printing grabs `paper_`. Folder and file choosers, printing and
 * dialogs come through `Services`, and a button whose callback is unset does nothing.
 */
#include "tools/qelresults/overview.h"

#include "base/atomicfile.h"
#include "base/busy.h"
#include "base/dialogs.h"
#include "base/formkit.h"
#include "editor/answerpicture.h"
#include "problems/form3.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// Field f (counting from 0) goes in column `kFixedColumns + f`, so with 2 fixed columns field 0 is
// in column 2.
constexpr int kFixedColumns = 2; // learner number, folder

// Cells can be selected but not edited. Vertical centring is added to whatever horizontal
// alignment is asked for.
QTableWidgetItem *item(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// Six significant digits, so 2.5 shows as "2.5" and 3.0 as "3". A field with no median gets an
// empty cell.
QString medianText(const std::optional<double> &median)
{
    return median ? QString::number(*median, 'g', 6) : QString();
}

} // namespace

ResultsOverview::ResultsOverview(QString courseName, std::optional<CourseKeys> keys, QString missing,
                                 Services services, QWidget *parent)
    : QWidget(parent, Qt::Window), courseName_(std::move(courseName)), keys_(std::move(keys)),
      services_(std::move(services))
{
    setObjectName(u"frmSeisekiHyou"_s);
    setWindowTitle(QString::fromUtf16(kOverviewTitle));

    course_ = new QLabel(this);
    course_->setObjectName(u"Label1"_s);
    course_->setWordWrap(true);
    // With no keys, the course line shows the name of what could not be read instead of the course
    // folder.
    course_->setText(keys_ ? QString::fromUtf16(kOverviewCourse).arg(QDir::toNativeSeparators(courseName_))
                           : QString::fromUtf16(kOverviewNoCourse).arg(missing));
    folderLine_ = new QLabel(this);
    folderLine_->setObjectName(u"Label2"_s);
    folderLine_->setWordWrap(true);

    auto *choose = new QPushButton(QString::fromUtf16(kOverviewChoose), this);
    choose->setObjectName(u"Command1"_s);
    auto *csv = new QPushButton(QString::fromUtf16(kOverviewCsv), this);
    csv->setObjectName(u"Command2"_s);
    auto *print = new QPushButton(QString::fromUtf16(kOverviewPrint), this);
    print->setObjectName(u"Command3"_s);
    // Choosing a folder needs keys to grade with; `load` checks for them too, so a direct call is
    // also a no-op.
    choose->setEnabled(keys_.has_value());

    // What goes on paper: the table, the wrong answers.
    paper_ = new QWidget;
    paper_->setObjectName(u"Picture1"_s);
    QPalette white = paper_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    paper_->setPalette(white);
    paper_->setAutoFillBackground(true);
    table_ = new QTableWidget(paper_);
    table_->setObjectName(u"Grid1"_s);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // The table is given its full size in `fillTable`, so only the outer scroll area scrolls, and
    // the grab for printing includes every row.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wrong_ = new QWidget(paper_);
    wrong_->setObjectName(u"Picture2"_s);
    // The wrong answers beside the table: both at a glance.
    auto *paperLayout = new QHBoxLayout(paper_);
    paperLayout->addWidget(table_, 0, Qt::AlignTop);
    paperLayout->addWidget(wrong_, 0, Qt::AlignTop);
    paperLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(paper_);
    // The paper keeps the size `showResults` gives it rather than stretching to the viewport, and
    // the scroll area scrolls over it.
    scroll->setWidgetResizable(false);

    problems_ = new QPlainTextEdit(this);
    problems_->setObjectName(u"Text1"_s);
    problems_->setReadOnly(true);
    problems_->setMaximumHeight(90);
    problems_->setPlaceholderText(QString::fromUtf16(kOverviewProblems));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addStretch();
    buttons->addWidget(csv);
    buttons->addWidget(print);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(course_);
    layout->addWidget(folderLine_);
    layout->addLayout(buttons);
    layout->addWidget(scroll, 1);
    layout->addWidget(problems_);

    // An empty path means the chooser was cancelled or is unset, and nothing happens. The CSV
    // button works the same way.
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = services_.chooseFolder ? services_.chooseFolder() : QString();
        if (!folder.isEmpty())
            load({folder});
    });
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = services_.chooseCsvFile ? services_.chooseCsvFile() : QString();
        if (!path.isEmpty())
            exportCsv(path);
    });
    connect(print, &QPushButton::clicked, this, [this] {
        if (services_.print)
            services_.print(paperImage());
    });
    resize(1100, 680);
    // Starts from empty results that carry the keys' field count, so the field headers and the
    // totals rows show before anything is loaded. There are no field columns when there are no
    // keys.
    showResults(ClassResults{{}, {}, keys_ ? int(keys_->fields.size()) : 0});
}

ResultsOverview::~ResultsOverview() = default;

void ResultsOverview::load(const QStringList &folders)
{
    if (!keys_)
        return;
    // Shows a busy cursor while `readClass` runs.
    BusyPointer busy;
    folders_ = folders;
    QStringList shown;
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    // The folders are joined with the Japanese comma 、 on the folder line.
    folderLine_->setText(QString::fromUtf16(kOverviewFolders).arg(shown.join(u"、"_s)));
    showResults(readClass(folders, *keys_));
}

void ResultsOverview::showResults(ClassResults results)
{
    results_ = std::move(results);
    fillTable();
    fillWrongAnswers();
    problems_->setPlainText(results_.problems.isEmpty()
                                ? QString()
                                : QString::fromUtf16(kOverviewProblems) + u'\n' + results_.problems.join(u'\n'));
    // The table and the drawings changed size: the paper takes them in now.
    wrong_->layout()->activate();
    paper_->layout()->activate();
    paper_->resize(paper_->layout()->sizeHint());
}

// Rebuilds the table from `results_`: one row per learner, then a count-right row and a median
// row. For example, 3 learners and 4 fields give 5 rows and 6 columns, with the totals in rows 3
// and 4.
void ResultsOverview::fillTable()
{
    const int fields = results_.fieldCount;
    const QList<FieldSummary> totals = summarise(results_);
    table_->clear();
    table_->setColumnCount(kFixedColumns + fields);
    table_->setRowCount(int(results_.learners.size()) + 2);
    QStringList header{QString::fromUtf16(kOverviewLearner), QString::fromUtf16(kOverviewFolder)};
    for (int f = 1; f <= fields; ++f)
        header << QString::fromUtf16(kOverviewField).arg(f);
    table_->setHorizontalHeaderLabels(header);
    int row = 0;
    for (const LearnerResults &learner : results_.learners) {
        table_->setItem(row, 0, item(learner.learner, Qt::AlignRight));
        table_->setItem(row, 1, item(QDir::toNativeSeparators(learner.folder), Qt::AlignLeft));
        // A learner with fewer fields than `fieldCount` leaves the remaining cells empty, and any
        // extra fields are not shown.
        for (int f = 0; f < fields && f < learner.fields.size(); ++f) {
            QTableWidgetItem *cell = item(resultMark(learner.fields[f]));
            // An answer with `rightNow` set is shown in dark red.
            if (learner.fields[f].rightNow)
                cell->setForeground(QColor(0xC0, 0, 0));
            table_->setItem(row, kFixedColumns + f, cell);
        }
        ++row;
    }
    table_->setItem(row, 0, item(QString::fromUtf16(kOverviewRight), Qt::AlignLeft));
    table_->setItem(row + 1, 0, item(QString::fromUtf16(kOverviewMedian), Qt::AlignLeft));
    for (int f = 0; f < fields; ++f) {
        table_->setItem(row, kFixedColumns + f, item(QString::number(totals[f].right)));
        table_->setItem(row + 1, kFixedColumns + f, item(medianText(totals[f].medianAttempts)));
    }
    table_->resizeColumnsToContents();
    // The whole table shows (and prints) at its full size.
    int height = table_->horizontalHeader()->height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r)
        height += table_->rowHeight(r);
    int width = 2 * table_->frameWidth();
    for (int c = 0; c < table_->columnCount(); ++c)
        width += table_->columnWidth(c);
    table_->setFixedSize(width, height);
}

void ResultsOverview::fillWrongAnswers()
{
    // A new panel each time: the old one goes with its drawings.
    auto *panel = new QWidget(paper_);
    panel->setObjectName(u"Picture2"_s);
    // The layout hands back the old panel's item, which is ours to delete.
    delete paper_->layout()->replaceWidget(wrong_, panel);
    paper_->layout()->setAlignment(panel, Qt::AlignTop);
    // Deleting the old panel also deletes its labels and pixmaps, which are its children.
    delete wrong_;
    wrong_ = panel;
    auto *grid = new QGridLayout(wrong_);
    const QList<FieldSummary> totals = summarise(results_);
    int row = 0;
    for (int f = 0; f < totals.size(); ++f) {
        auto *title = new QLabel(QString::fromUtf16(kOverviewWrongTitle).arg(f + 1), wrong_);
        title->setFont(formFont(u"ＭＳ Ｐゴシック", 11, true));
        setTextColour(title, kBlue);
        grid->addWidget(title, row++, 0, 1, 2);
        // A field with no wrong answers gets only its title and a "none" line.
        if (totals[f].wrong.isEmpty()) {
            grid->addWidget(new QLabel(QString::fromUtf16(kOverviewNoWrong), wrong_), row++, 1);
            continue;
        }
        const QSize twips = problemFieldTwips(f).isEmpty() ? QSize(3012, 555) : problemFieldTwips(f);
        // Pictures are drawn at the screen's pixel ratio when it is above 1, and otherwise at 2.0.
        // So a ratio of 1 gives 2.0 and a ratio of 1.5 gives 1.5, which keeps them sharp in print.
        AnswerPictures pictures(twips, devicePixelRatioF() > 1 ? devicePixelRatioF() : 2.0);
        // At most `kWrongShown` answers per field, taken in the order that `summarise` lists them.
        for (int k = 0; k < totals[f].wrong.size() && k < kWrongShown; ++k) {
            const WrongAnswer &answer = totals[f].wrong[k];
            auto *count = new QLabel(QString::fromUtf16(kOverviewWrongCount).arg(answer.count), wrong_);
            count->setObjectName(u"Label3_%1_%2"_s.arg(f).arg(k));
            auto *drawing = new QLabel(wrong_);
            drawing->setObjectName(u"Picture3_%1_%2"_s.arg(f).arg(k));
            drawing->setPixmap(QPixmap::fromImage(pictures.picture(answer.cells)));
            drawing->setFrameShape(QFrame::Box);
            // Screen readers get the answer as text, since the label shows only a picture.
            drawing->setAccessibleName(answerText(answer.cells));
            grid->addWidget(count, row, 0, Qt::AlignRight);
            grid->addWidget(drawing, row++, 1, Qt::AlignLeft);
        }
    }
    grid->setColumnStretch(1, 1);
    wrong_->adjustSize();
    wrong_->show();
}

// Writes the results last shown, not a fresh read of the folders. The dialogs are optional, and
// the return value alone reports success. On failure the error is logged before it is shown to the
// user.
bool ResultsOverview::exportCsv(const QString &path)
{
    QString error;
    const bool written = writeFileAtomically(path, resultsCsv(results_), &error);
    if (services_.dialogs) {
        if (written)
            services_.dialogs->message(QString::fromUtf16(kOverviewCsvWritten) + QDir::toNativeSeparators(path));
        else {
            services_.dialogs->logFailure(path, error);
            services_.dialogs->message(QString::fromUtf16(kOverviewCsvFailed) + error);
        }
    }
    return written;
}

// `grab` renders the whole paper at its set size, including any part scrolled out of view.
QImage ResultsOverview::paperImage() const
{
    return paper_->grab().toImage();
}

} // namespace tesmal
