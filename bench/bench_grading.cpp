// Grading a full answer against ten accepted answers of fifty cells that all
// differ from it only in their last cell: the worst case of the exact match.
#include "editor/answerfiles.h"

#include <benchmark/benchmark.h>

using namespace tesmal;
using namespace Qt::Literals::StringLiterals;

namespace {

void BM_GradeAgainstTenKeys(benchmark::State &state)
{
    QList<StoredCell> answer;
    for (int i = 0; i < 50; ++i)
        answer << StoredCell{QString::number(i % 10), i % 7 == 3 ? CellPlace::Bunbo : CellPlace::Futuu, i % 5 == 4};
    QList<AnswerKey> keys;
    for (int k = 0; k < 10; ++k) {
        AnswerKey key;
        for (const StoredCell &c : answer)
            key << KeyCell{c.Text, answerFileLine(c)[1], c.IsExponent};
        key.last().Text = u"x"_s;
        keys << key;
    }
    bool correct = true;
    for (auto _ : state) {
        correct = GradeAnswer(answer, keys);
        benchmark::DoNotOptimize(correct);
    }
    if (correct)
        state.SkipWithError("no key should match");
}
BENCHMARK(BM_GradeAgainstTenKeys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
