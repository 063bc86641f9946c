// Saving at quit with a thousand attempt files: every file copied into the
// learner's store, read back, and removed from the working folder.
#include "problems/learnerwork.h"
#include "shell/storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adding the index file and the DK file, each save should report 1,002 files.
constexpr int kAttemptFiles = 1000;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void BM_SaveLearnerWork(benchmark::State &state)
{
    QTemporaryDir dir;
    StorageState storage;
    storage.UserDataRoot = dir.filePath(u"user"_s);
    storage.LearnerRoot = dir.filePath(u"user/d12"_s);
    // Both the working folders under the user root and the learner's folders must exist before
    // anything is written or saved.
    for (const QString &folder : {u"user/kaitou"_s, u"user/QELTemp"_s, u"user/d12/kaitou"_s, u"user/d12/data"_s})
        QDir().mkpath(dir.filePath(folder));
    const QByteArray answer = "5,futuu,False\r\n4,futuu,False\r\n0,futuu,False\r\n";
    LearnerWork work(storage);
    int saved = 0;
    for (auto _ : state) {
        // Rewriting the files is not timed. Each iteration starts from the same 1,000 attempt
        // files, since the previous one removed them.
        state.PauseTiming();
        for (int a = 1; a <= kAttemptFiles; ++a)
            writeBytes(storage.UserDataRoot + u"/kaitou/Yk252_3_%1_%2.dat"_s.arg(a % 3).arg(a), answer);
        writeBytes(storage.UserDataRoot + u"/kaitou/YKNo_252.dat"_s, "3 0 1000\r\n");
        writeBytes(storage.UserDataRoot + u"/QELTemp/DK252_3.dat"_s, "Q1,0,0,0,1,True,True,False\r\n");
        state.ResumeTiming();
        // Saving and then removing the saved files are both timed.
        const SaveReport report = work.SaveLearnerWork(nullptr);
        work.removeSaved(report);
        saved = static_cast<int>(report.saved.size());
    }
    // The check runs after the last iteration: 1,000 attempts plus the index and DK files, with
    // nothing left in the working folder.
    if (saved != kAttemptFiles + 2 || !work.workLeft().isEmpty())
        state.SkipWithError("not every file was saved");
}
BENCHMARK(BM_SaveLearnerWork)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
