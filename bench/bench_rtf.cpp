// Reading a large Japanese explanation document into a QTextDocument.

#include "bench/bigrtf.h"
#include "base/cp932.h"
#include "explain/rtfreader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTextDocument>

#include "guibenchmain.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using tesmal::bench::makeDocument;

// The document is built on the first call and reused by every iteration, so its generation is
// never timed.
const QByteArray &document()
{
    static const QByteArray rtf = makeDocument();
    return rtf;
}

void BM_ReadRtf10MB(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        QTextDocument doc;
        tesmal::readRtf(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Throughput covers every iteration; three reads of a 10 MB document count 30 MB.
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["MB"] = double(rtf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadRtf10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// One table of `rows` rows and `columns` columns, each row defined afresh as
// word processors write it. The cost must grow linearly with the rows.
QByteArray makeTable(int rows, int columns = 2)
{
    // Each row repeats its own \trowd with right edges spread evenly over 8000 twips. Two columns
    // give \cellx4000 and \cellx8000; 64 columns step by 125.
    QByteArray rowStart = "\\trowd\\trgaph108";
    for (int column = 1; column <= columns; ++column)
        rowStart += "\\cellx" + QByteArray::number(column * 8000 / columns);
    rowStart += "\\pard\\intbl ";
    // The header declares code page 932 and one font. The "before" paragraph puts text ahead of
    // the table.
    QByteArray rtf = R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}}\f0\fs21 )"
                     "before\\par\r\n";
    for (int row = 0; row < rows; ++row) {
        rtf += rowStart;
        rtf += QByteArray::number(row);
        for (int column = 1; column < columns; ++column) {
            // Each later cell begins with an escaped two-byte sequence, so cells carry non-ASCII
            // bytes as well as numbers.
            rtf += "\\cell \\'8a\\'70 ";
            // For row 2, column 1 this writes 15.
            rtf += QByteArray::number(row * 7 + column);
        }
        // \cell closes the last cell and \row ends the row.
        rtf += "\\cell\\row\r\n";
    }
    rtf += "\\pard after}";
    return rtf;
}

void BM_ReadRtfTable(benchmark::State &state)
{
    const QByteArray rtf = makeTable(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QTextDocument doc;
        tesmal::readRtf(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["MB"] = double(rtf.size()) / (1024.0 * 1024.0);
}
// 5,000 and 20,000 rows of two columns test growth with rows; 2,000 rows of 64 columns test cost
// per cell.
BENCHMARK(BM_ReadRtfTable)
    ->ArgNames({"rows", "columns"})
    ->Args({5000, 2})
    ->Args({20000, 2})
    ->Args({2000, 64})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The same tables laid out at the viewer's width, as the window shows them.
void BM_LayOutRtfTable(benchmark::State &state)
{
    const QByteArray rtf = makeTable(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        tesmal::readRtf(rtf, doc);
        // Setting a width forces a layout at 590, so size() then returns the laid-out height.
        doc.setTextWidth(590);
        benchmark::DoNotOptimize(doc.size());
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_LayOutRtfTable)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sixty 4096 x 4096 PNGs in \bin: each is small on disk and huge decoded.
QByteArray makePictures(int count)
{
    // A single flat colour compresses to little on disk, but each decoded picture takes 4096 ×
    // 4096 × 4 bytes, 64 MiB.
    QImage image(4096, 4096, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x60, 0x90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, quality 0 asks Qt for the strongest compression, keeping each picture small in the
    // RTF.
    image.save(&buffer, "PNG", 0);
    QByteArray rtf = R"({\rtf1\ansi\ansicpg932\deff0 )";
    for (int i = 0; i < count; ++i) {
        // \bin gives the exact byte count, so the raw PNG bytes follow the single space with no
        // hex encoding.
        rtf += "{\\pict\\pngblip\\picw4096\\pich4096\\bin" + QByteArray::number(png.size()) + " ";
        rtf += png;
        rtf += "}\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

void BM_ReadRtfSixtyPictures(benchmark::State &state)
{
    // All 60 copies are built before timing starts.
    const QByteArray rtf = makePictures(60);
    for (auto _ : state) {
        QTextDocument doc;
        tesmal::readRtf(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["MB"] = double(rtf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadRtfSixtyPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

// A million empty paragraphs: more than any explanation holds, to be refused
// at once rather than read.
void BM_RefuseMillionParagraphs(benchmark::State &state)
{
    QByteArray rtf = R"({\rtf1\ansi )";
    // Each paragraph adds six bytes, so the input is about 6 MB.
    for (int i = 0; i < 1000000; ++i)
        rtf += "\\par\r\n";
    rtf += "}";
    for (auto _ : state) {
        QTextDocument doc;
        // The result is consumed so the call is not optimised away; its value is not checked here.
        const bool read = tesmal::readRtf(rtf, doc);
        benchmark::DoNotOptimize(read);
    }
    state.counters["MB"] = double(rtf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RefuseMillionParagraphs)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The macro expands to a main that creates a QGuiApplication, which QTextDocument layout and
// QImage use, on the offscreen platform when none is set.
TESMAL_GUI_BENCHMARK_MAIN()
