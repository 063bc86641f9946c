// What a learner feels, from the input event to the first paint of the
// widget that shows its result, on the real widgets. Each run is timed on
// its own; the counters give the median and the 90th percentile in ms.
// Run under Xvfb for real paints ("--write-rtf=PATH" only writes the 10 MB
// explanation the comparisons use).

#include "bench/bigrtf.h"
#include "base/scripteddialogs.h"
#include "editor/editortestwindow.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "shell/storagestate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Notes the first paint of a watched widget (or of any widget inside a
// watched window) after it was armed.
class PaintWatch final : public QObject
{
public:
    std::function<bool(QWidget *)> watches;
    bool armed = false;
    qint64 paintedAt = -1;
    QElapsedTimer clock;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && object->isWidgetType() && watches(static_cast<QWidget *>(object))) {
            paintedAt = clock.nsecsElapsed();
            armed = false;
        }
        return false;
    }

    void arm()
    {
        paintedAt = -1;
        armed = true;
        clock.start();
    }

    // Lets events run until the paint came; false when it never did.
    bool waitForPaint(int timeoutMs = 5000)
    {
        QElapsedTimer limit;
        limit.start();
        while (paintedAt < 0 && limit.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return paintedAt >= 0;
    }
};

void report(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    state.counters["runs"] = double(samples.size());
}

void BM_KeyPressToSymbolPainted(benchmark::State &state)
{
    ScriptedDialogs dialogs;
    EditorTestWindow window(dialogs, {QRect(300, 300, 4215, 555)}, QString());
    window.resize(600, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    window.openPage();
    window.editor().SelectAnswerField(0);
    QWidget *canvas = window.canvasWidget(0);
    PaintWatch watch;
    watch.watches = [canvas](QWidget *w) { return w == canvas; };
    qApp->installEventFilter(&watch);
    std::vector<double> samples;
    int typed = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, u"7"_s);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, u"7"_s);
        watch.arm();
        QCoreApplication::sendEvent(canvas, &press);
        QCoreApplication::sendEvent(canvas, &release);
        if (!watch.waitForPaint()) {
            state.SkipWithError("the symbol was never painted");
            break;
        }
        samples.push_back(double(watch.paintedAt) / 1e6);
        if (++typed == 40) {
            state.PauseTiming();
            dialogs.script(DialogAnswer::Yes);
            window.editor().ClearAnswer();
            QCoreApplication::processEvents();
            typed = 0;
            state.ResumeTiming();
        }
    }
    qApp->removeEventFilter(&watch);
    report(state, samples);
}
BENCHMARK(BM_KeyPressToSymbolPainted)->Unit(benchmark::kMillisecond)->Iterations(200);

// A document folder with one course document and the 10 MB one.
struct Course
{
    QTemporaryDir dir;
    StorageState state;
    std::unique_ptr<ExplanationNameTable> names = std::make_unique<ExplanationNameTable>();

    Course()
    {
        state.ProgramFolder = dir.filePath(u"program"_s);
        state.ContentRoot = dir.filePath(u"program/CDROM"_s);
        const QString docs = dir.filePath(u"program/Qelfile"_s);
        QDir().mkpath(docs);
        QFile::copy(QStringLiteral(TESMAL_SOURCE_DIR "/content/Qelfile/") + u"外角.rtf"_s, docs + u"/gaikaku.rtf"_s);
        QFile big(docs + u"/big.rtf"_s);
        if (big.open(QIODevice::WriteOnly))
            big.write(bench::makeDocument());
        names->Entries[0] = {u"外角.rtf"_s, u"gaikaku.rtf"_s};
        names->Entries[1] = {u"大きな説明.rtf"_s, u"big.rtf"_s};
    }
};

void BM_ShowExplanationToPainted(benchmark::State &state, const QString &name)
{
    static Course course;
    ScriptedDialogs dialogs;
    ExplanationViewer viewer(Program::Nolva, course.state, *course.names, dialogs);
    PaintWatch watch;
    watch.watches = [](QWidget *w) { return qobject_cast<frmRtf1 *>(w->window()) != nullptr; };
    qApp->installEventFilter(&watch);
    std::vector<double> samples;
    for (auto _ : state) {
        watch.arm();
        viewer.ShowExplanation(name);
        if (!watch.waitForPaint(30000) || !dialogs.shown().isEmpty()) {
            state.SkipWithError("the explanation was never painted");
            break;
        }
        samples.push_back(double(watch.paintedAt) / 1e6);
        state.PauseTiming();
        if (viewer.firstWindow())
            viewer.firstWindow()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
    report(state, samples);
}
BENCHMARK_CAPTURE(BM_ShowExplanationToPainted, course_document, u"外角.rtf"_s)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ShowExplanationToPainted, ten_mb_document, u"大きな説明.rtf"_s)
    ->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--write-rtf=")) {
            QFile out(QFile::decodeName(arg.mid(12)));
            return out.open(QIODevice::WriteOnly) && out.write(bench::makeDocument()) > 0 ? 0 : 1;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
