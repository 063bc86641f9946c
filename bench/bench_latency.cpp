// What a learner feels, from the input event to the first paint of the
// widget that shows its result, on the real widgets. Each run is timed on
// its own; the counters give the median and the 90th percentile in ms.
// Run under Xvfb for real paints ("--write-rtf=PATH" only writes the 10 MB
// explanation the comparisons use).

#include "base/scripteddialogs.h"
#include "base/testing/copytree.h"
#include "bench/bigrtf.h"
#include "bench/paintwatch.h"
#include "editor/answercanvaswidget.h"
#include "editor/editortestwindow.h"
#include "explain/explanationviewer.h"
#include "explain/frmrtf.h"
#include "problems/form3.h"
#include "problems/peskarsession.h"
#include "shell/fakevolumes.h"
#include "shell/mdiform1.h"
#include "shell/startup.h"
#include "shell/storagestate.h"
#include "shell/testing/learnernumberanswer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::PaintWatch;
using bench::reportLatency;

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
    reportLatency(state, samples);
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
    reportLatency(state, samples);
}
BENCHMARK_CAPTURE(BM_ShowExplanationToPainted, course_document, u"外角.rtf"_s)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ShowExplanationToPainted, ten_mb_document, u"大きな説明.rtf"_s)
    ->Unit(benchmark::kMillisecond)->Iterations(7);


bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The bundled course installed in a temporary folder, and the store of a
// learner who has answered every field of the page before: three attempts
// each, the latest a number, the long sum of angles and a fraction, so that
// opening the page reads, lays out, draws and grades three full fields.
struct ReturningLearner
{
    QTemporaryDir dir;
    QString program = dir.filePath(u"program"_s);
    QString documents = dir.filePath(u"documents"_s);
    bool ready = false;

    ReturningLearner()
    {
        copyTree(QStringLiteral(TESMAL_SOURCE_DIR "/content"), program);
        QFile::remove(program + u"/CMakeLists.txt"_s);
        QDir().mkpath(dir.filePath(u"runtime"_s));
        const QString store = documents + u"/QelSoft2/d7/kaitou/"_s;
        QFile key(program + u"/CDROM/data/DA252_3_2_1.dat"_s);
        const QByteArray angles = key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
        const QByteArray latest[3] = {"5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n", angles,
                                      "9,bunsi,False\r\n0,bunsi,False\r\n0,bunsi,False\r\n7,bunbo,False\r\n"};
        ready = !angles.isEmpty() && writeBytes(store + u"YKNo_252.dat"_s, "3 0 3\r\n3 1 3\r\n3 2 3\r\n");
        for (int field = 0; field < 3; ++field) {
            for (int attempt = 1; attempt <= 3; ++attempt) {
                const QByteArray bytes = attempt < 3 ? QByteArray("7,futuu,False\r\n") : latest[field];
                ready = ready && writeBytes(store + u"Yk252_3_%1_%2.dat"_s.arg(field).arg(attempt), bytes);
            }
        }
    }
};

// Notes when every answer field of the page has been painted as it stands
// with its answer back. A paint of a field that still shows anything else
// (the field cleared, an answer half drawn) does not count.
class RestoredFieldsWatch final : public QObject
{
public:
    std::vector<AnswerCanvasWidget *> fields;
    std::vector<QImage> restored;
    std::vector<qint64> shownAt;
    bool armed = false;
    QElapsedTimer clock;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!armed || event->type() != QEvent::Paint)
            return false;
        const qint64 now = clock.nsecsElapsed();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (object == fields[i] && shownAt[i] < 0 && fields[i]->image() == restored[i])
                shownAt[i] = now;
        }
        return false;
    }

    void arm()
    {
        shownAt.assign(fields.size(), -1);
        armed = true;
        clock.start();
    }

    bool allShown() const
    {
        return std::none_of(shownAt.begin(), shownAt.end(), [](qint64 t) { return t < 0; });
    }

    // Lets events run until every field was shown; false when one never was.
    bool waitForAll(int timeoutMs = 5000)
    {
        QElapsedTimer limit;
        limit.start();
        while (!allShown() && limit.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        armed = false;
        return allShown();
    }
};

// A click on the page button "Ｐ１" of a running Peskar, the page reopened
// with a returning learner's answers in all three fields, timed to the
// paints that show every field with its answer. The last field lies below
// what the offscreen screen holds: run it under Xvfb.
void BM_PageButtonToAnswersPainted(benchmark::State &state)
{
    ReturningLearner learner;
    if (!learner.ready) {
        state.SkipWithError("the learner's store could not be written");
        return;
    }
    ScriptedDialogs dialogs;
    FakeVolumes volumes;
    ProgramRun run({Program::Peskar, learner.program, learner.dir.filePath(u"runtime"_s), &dialogs, &volumes,
                    [&] { return learner.documents; }});
    PeskarSession session(run);
    StartupOutcome outcome;
    {
        LearnerNumberAnswer answer(u"7"_s);
        outcome = run.Main();
    }
    if (outcome != StartupOutcome::Running) {
        state.SkipWithError("Peskar did not start");
        return;
    }
    QElapsedTimer limit;
    limit.start();
    while (!(run.mainWindow() && session.form() && session.form()->isVisible()) && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Form3 *form = session.form();
    auto *pageButton = run.mainWindow() ? run.mainWindow()->findChild<QPushButton *>(u"Command3"_s) : nullptr;
    if (!form || !form->isVisible() || !pageButton || !QTest::qWaitForWindowExposed(run.mainWindow())) {
        state.SkipWithError("the problem page was never shown");
        return;
    }

    // One click untimed: what each field looks like with its answer back.
    RestoredFieldsWatch watch;
    QTest::mouseClick(pageButton, Qt::LeftButton);
    for (int i = 0; i < Form3::answerFieldCount(); ++i) {
        if (form->editor().writtenCells(i).empty()) {
            state.SkipWithError("the page came back without the learner's answers");
            return;
        }
        watch.fields.push_back(form->field(i));
        watch.restored.push_back(form->field(i)->image());
    }
    QTest::qWait(50);

    qApp->installEventFilter(&watch);
    std::vector<double> samples;
    for (auto _ : state) {
        watch.arm();
        QTest::mouseClick(pageButton, Qt::LeftButton);
        if (!watch.waitForAll()) {
            state.SkipWithError("a field was never painted with its answer (is the screen 1024 lines high?)");
            break;
        }
        samples.push_back(double(*std::max_element(watch.shownAt.begin(), watch.shownAt.end())) / 1e6);
        state.PauseTiming();
        bool answered = true;
        for (int i = 0; i < Form3::answerFieldCount(); ++i)
            answered = answered && !form->editor().writtenCells(i).empty();
        if (!answered) {
            state.SkipWithError("the page came back without the learner's answers");
            break;
        }
        QTest::qWait(10);
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
    dialogs.script(DialogAnswer::Yes);
    run.mainWindow()->owari()->trigger();
    reportLatency(state, samples);
}
BENCHMARK(BM_PageButtonToAnswersPainted)->Unit(benchmark::kMillisecond)->Iterations(100);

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
    return tesmal::bench::runWindowBenchmarks(argc, argv);
}
