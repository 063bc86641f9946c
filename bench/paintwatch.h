#pragma once

// Latency from an input event to the first paint that shows its result, for
// the benchmarks that drive real windows.

#include "base/appsetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tesmal::bench {

// Notes the first paint of a watched widget after it was armed. `watches`
// is asked at the paint, so it can also require that the widget by then
// shows the result.
class PaintWatch final : public QObject
{
public:
    std::function<bool(QWidget *)> watches;
    bool armed = false;
    qint64 paintedAt = -1;
    QElapsedTimer clock;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && object->isWidgetType()) {
            const qint64 now = clock.nsecsElapsed();
            if (watches(static_cast<QWidget *>(object))) {
                paintedAt = now;
                armed = false;
            }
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
        armed = false;
        return paintedAt >= 0;
    }
};

// The median and the 90th percentile of the runs, in ms.
inline void reportLatency(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    state.counters["runs"] = double(samples.size());
}

// The main of a benchmark program on real windows: under an X server they
// paint for real, without one offscreen; drawn with the programs' own faces.
inline int runWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tesmal::bench
