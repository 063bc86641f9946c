// The teacher's overview of a class: 40 learners on 30 computers, 20
// attempts each, read from their gathered stores, graded, and the window's
// table painted. Run at a quarter, a half and the whole to see it is linear.
#include "base/scripteddialogs.h"
#include "editor/answerfiles.h"
#include "problems/testing/learnerjourney.h"
#include "tools/qelresults/overview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each computer folder holds this many learner stores, d1 to d40. The final check multiplies it by
// the computer count, so 30 computers must give 1,200 rows.
constexpr int kLearnersPerComputer = 40;
// Attempts are spread over three fields by a % 3, so with 20 attempts fields 0, 1 and 2 get 7, 7
// and 6 files.
constexpr int kAttemptsPerStore = 20;

// A file that cannot be opened is skipped without a word. Only the benchmark's final row check
// would show it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Each character becomes one cell with CellPlace::Futuu and false, so "540" gives three cells.
QList<StoredCell> digits(const QString &text)
{
    QList<StoredCell> cells;
    for (QChar c : text)
        cells.append({QString(c), CellPlace::Futuu, false});
    return cells;
}

// `computers` QelSoft2 folders of 40 stores, in the files' own formats.
void gather(const QString &root, int computers)
{
    const QString answers[] = {u"540"_s, u"36"_s, u"360"_s, u"a"_s, u"b"_s, u"c"_s, u"180"_s, u"18"_s};
    for (int pc = 0; pc < computers; ++pc) {
        for (int learner = 1; learner <= kLearnersPerComputer; ++learner) {
            const QString kaitou = u"%1/pc%2/QelSoft2/d%3/kaitou"_s.arg(root).arg(pc).arg(learner);
            QDir().mkpath(kaitou);
            // Attempt numbers start at 1 within each field. The final counts go into the index
            // file written after the loop.
            int counts[3] = {};
            for (int a = 0; a < kAttemptsPerStore; ++a) {
                const int field = a % 3;
                const int attempt = ++counts[field];
                // The answer rotates by learner, computer and attempt so that stores differ;
                // learner 1 on pc0 at attempt 0 takes index 1, "36".
                const QString &text = answers[(learner + pc + a) % 8];
                writeBytes(kaitou + u"/Yk252_3_%1_%2.dat"_s.arg(field).arg(attempt), encodeAnswerFile(digits(text)));
            }
            // One CRLF line per field giving its attempt count, e.g. "3 0 7", "3 1 7" and "3 2 6"
            // for 20 attempts.
            writeBytes(kaitou + u"/YKNo_252.dat"_s,
                       u"3 0 %1\r\n3 1 %2\r\n3 2 %3\r\n"_s.arg(counts[0]).arg(counts[1]).arg(counts[2]).toLatin1());
        }
    }
}

void BM_ClassOverview(benchmark::State &state)
{
    // The benchmark argument is the number of computers; each adds 40 stores.
    const int computers = int(state.range(0));
    QTemporaryDir dir;
    // The course and the gathered class share one temporary folder, which is removed when dir goes
    // out of scope.
    writeSmallCourse(dir.filePath(u"prog"_s));
    gather(dir.filePath(u"class"_s), computers);
    StorageState course;
    course.ProgramFolder = dir.filePath(u"prog"_s);
    ScriptedDialogs dialogs;
    // The window is built once, outside the timed loop, so each iteration measures only loading,
    // grading and painting.
    ResultsOverview window(course.ProgramFolder, readCourseKeys(course), {}, {&dialogs, {}, {}, {}});
    // The window is shown so that grab() renders the table as laid out in a real window, even on
    // the offscreen platform.
    window.show();
    qsizetype rows = 0;
    for (auto _ : state) {
        // Every iteration reads the whole class folder from disk again.
        window.load({dir.filePath(u"class"_s)});
        // The table as it is painted on the screen.
        const QPixmap painted = window.table()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        rows = window.results().learners.size();
    }
    // A partial load could look fast. So if rows are missing, or the window reports any problem,
    // the run is marked failed.
    if (rows != qsizetype(computers) * kLearnersPerComputer || !window.results().problems.isEmpty())
        state.SkipWithError("not every store was read");
    state.counters["stores"] = double(rows);
    // The count is derived rather than read: 600 stores times 20 gives 12,000.
    state.counters["attempt_files"] = double(rows * kAttemptsPerStore);
}
// 300, 600 and 1,200 stores.
BENCHMARK(BM_ClassOverview)->Arg(7)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept. Only when it is empty is offscreen used,
    // so the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before the benchmark creates any widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
