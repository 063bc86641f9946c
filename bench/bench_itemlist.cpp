// Building the item list from 3001 documents and searching it, in the core
// alone and through the real windows. Run under Xvfb, the search that ends
// on a hit is timed to the paint that shows it.

#include "base/dialogs.h"
#include "bench/paintwatch.h"
#include "explain/itemlist.h"
#include "explain/testing/quietitemlisthost.h"
#include "explain/kensa.h"
#include "shell/storage.h"
#include "shell/volumes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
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

class SilentDialogs final : public Dialogs
{
public:
    DialogAnswer ask(const QString &, DialogButtons, DialogIcon, const QString &) override
    {
        return DialogAnswer::Ok;
    }
};

class NoVolumes final : public Volumes
{
public:
    QList<Volume> list() override { return {}; }
};


// A course of 3001 documents with names as a textbook index holds them:
// kanji terms, kana, numbers, in no particular order on disk.
struct LargeCourse
{
    QTemporaryDir root;
    StorageState state;
    SilentDialogs dialogs;
    NoVolumes volumes;
    Storage storage{state, StorageServices{Program::Peskar, &dialogs, &volumes, {}}};
    std::unique_ptr<ExplanationNameTable> names = std::make_unique<ExplanationNameTable>();

    LargeCourse()
    {
        const QStringList terms = {u"三角形"_s, u"外角"_s, u"内角"_s, u"錯角"_s, u"同位角"_s, u"対頂角"_s,
                                   u"多角形"_s, u"平行線"_s, u"二等辺三角形"_s, u"正三角形"_s, u"円周角"_s,
                                   u"おうぎ形"_s, u"ひし形"_s, u"台形"_s, u"合同"_s, u"証明"_s, u"かくにん"_s,
                                   u"ベクトル"_s, u"グラフ"_s, u"一次関数"_s, u"連立方程式"_s, u"比例"_s,
                                   u"反比例"_s, u"度数分布"_s, u"確率"_s, u"ヒストグラム"_s, u"例題"_s};
        state.ProgramFolder = root.filePath(u"program"_s);
        const QDir documents(root.filePath(u"program/Qelfile"_s));
        QDir().mkpath(documents.path());
        QDir().mkpath(root.filePath(u"program/data"_s));
        writeFile(root.filePath(u"program/data/CDFD.dat"_s), "\"No\",\"No\"\r\n");
        for (int i = 0; i < ExplanationNameTable::kCapacity; ++i) {
            const QString file = u"Q%1.rtf"_s.arg((i * 7919) % 100000, 5, 10, QChar(u'0'));
            const QString name = terms[i % terms.size()] + u"と"_s + terms[(i / terms.size()) % terms.size()]
                                 + u"（%1）.rtf"_s.arg(i);
            names->Entries[i] = {name, file};
            writeFile(documents.filePath(file), "{\\rtf1 x}");
        }
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

LargeCourse &course()
{
    static LargeCourse instance;
    return instance;
}

// Text that no entry holds: the search runs to the last entry.
const QString kNowhere = u"存在しない語"_s;

void BM_BuildList(benchmark::State &state)
{
    QuietItemListHost host;
    for (auto _ : state) {
        ItemList list(host);
        list.Build(course().storage, *course().names);
        benchmark::DoNotOptimize(list.ItemCount());
    }
}
BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);

void BM_SearchToTheEnd(benchmark::State &state)
{
    QuietItemListHost host;
    ItemList list(host);
    list.Build(course().storage, *course().names);
    list.Text1_Change(kNowhere);
    for (auto _ : state) {
        list.Command1_Click();
        benchmark::DoNotOptimize(list.state().ListIndex);
    }
}
BENCHMARK(BM_SearchToTheEnd)->Unit(benchmark::kMillisecond);

// What the learner waits for: the windows made, the list built and shown,
// the search text typed and Enter searching to the end, with the window
// events let run after every entry.
void BM_WindowsBuildAndSearch(benchmark::State &state)
{
    for (auto _ : state) {
        ItemListWindows windows(course().storage, *course().names, course().dialogs, {});
        windows.OpenItemList();
        windows.kenSa()->Command1_1()->click();
        QInputMethodEvent typed;
        typed.setCommitString(kNowhere);
        QApplication::sendEvent(windows.kensa2()->Text1(), &typed);
        windows.kensa2()->Command1()->click();
        benchmark::DoNotOptimize(windows.list().state().ListIndex);
    }
}
BENCHMARK(BM_WindowsBuildAndSearch)->Unit(benchmark::kMillisecond);

// Enter in Text1 on a list already built, searching all 3001 entries.
void BM_WindowsEnterToTheEnd(benchmark::State &state)
{
    ItemListWindows windows(course().storage, *course().names, course().dialogs, {});
    windows.OpenItemList();
    windows.kenSa()->Command1_1()->click();
    QInputMethodEvent typed;
    typed.setCommitString(kNowhere);
    QApplication::sendEvent(windows.kensa2()->Text1(), &typed);
    for (auto _ : state) {
        windows.kensa2()->Command3()->click(); // so that Enter starts from entry 0
        QApplication::sendEvent(windows.kensa2()->Text1(), &typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(windows.kensa2()->Text1(), &enter);
        benchmark::DoNotOptimize(windows.list().state().ListIndex);
    }
}
BENCHMARK(BM_WindowsEnterToTheEnd)->Unit(benchmark::kMillisecond);

// Enter in Text1 on a list already shown, with a text that only the entry
// before the last one holds: the search walks from entry 0 to it, timed to
// the first paint of List1 with the hit selected.
void BM_WindowsEnterToHitPainted(benchmark::State &state)
{
    ItemListWindows windows(course().storage, *course().names, course().dialogs, {});
    windows.OpenItemList();
    windows.kenSa()->Command1_1()->click();
    Kensa2 *search = windows.kensa2();
    ItemListBox *list1 = windows.kenSa()->List1();
    if (!QTest::qWaitForWindowExposed(windows.kenSa()) || !QTest::qWaitForWindowExposed(search)) {
        state.SkipWithError("the item list was never shown");
        return;
    }
    // The entry's number in full-width brackets is its alone.
    const QStringList &entries = windows.list().entries();
    const int hit = int(entries.size()) - 2;
    const QString entry = hit > 0 ? entries[hit] : QString();
    const QString text = entry.mid(entry.lastIndexOf(u'（'));
    const auto holders = std::count_if(entries.begin(), entries.end(),
                                       [&](const QString &e) { return e.contains(text); });
    if (hit < 2900 || text.isEmpty() || holders != 1) {
        state.SkipWithError("no search text that only an entry near the end holds");
        return;
    }
    QInputMethodEvent typed;
    typed.setCommitString(text);

    bench::PaintWatch watch;
    watch.watches = [list1, hit](QWidget *w) { return w == list1->viewport() && list1->currentRow() == hit; };
    qApp->installEventFilter(&watch);
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        search->Command3()->click(); // so that Enter starts from entry 0
        QApplication::sendEvent(search->Text1(), &typed);
        QTest::qWait(10);
        const bool fromStart = list1->currentRow() == 0 && windows.list().state().ListIndex == 0;
        state.ResumeTiming();
        if (!fromStart) {
            state.SkipWithError("the list did not start again from entry 0");
            break;
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        watch.arm();
        QApplication::sendEvent(search->Text1(), &enter);
        if (!watch.waitForPaint() || windows.list().state().ListIndex != hit || list1->currentRow() != hit) {
            state.SkipWithError("the hit was never shown");
            break;
        }
        samples.push_back(double(watch.paintedAt) / 1e6);
    }
    qApp->removeEventFilter(&watch);
    bench::reportLatency(state, samples);
}
BENCHMARK(BM_WindowsEnterToHitPainted)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    return tesmal::bench::runWindowBenchmarks(argc, argv);
}
