// Shown texts of every cell of a 10,000 x 10 workbook, beside python3-openpyxl reading the same file.
// The fixture comes from make_fixtures.py, run once into a temporary folder.
#include "BenchFixtures.h"
#include "output/office/XlsxWorkbook.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using BenchFixtures::fixtures;
using BenchFixtures::Python;

double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_XlsxShownTextsOfEveryCell(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    const QString path = fixtures().file("big.xlsx");
    qint64 cells = 0;
    qint64 chars = 0;
    for (auto _ : state) {
        auto wb = XlsxWorkbook::open(path);
        XlsxSheet* sheet = wb ? wb->sheet(0) : nullptr;
        if (!sheet) {
            state.SkipWithError("big.xlsx did not open");
            return;
        }
        cells = chars = 0;
        const int rows = sheet->lastRow();
        const int columns = sheet->lastColumn();
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                chars += sheet->text(r, c).size();
                ++cells;
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["cells"] = double(cells);
    state.counters["chars"] = double(chars);
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_XlsxShownTextsOfEveryCell)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: python3-openpyxl (read-only mode) makes a string of every cell value.
void BM_OpenpyxlAnchorEveryCell(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(QString::fromUtf8(Python),
                {QStringLiteral(SORTILO_BENCH_DIR "/read_openpyxl.py"), fixtures().file("big.xlsx")});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            state.SkipWithError("read_openpyxl.py failed");
            return;
        }
    }
}
BENCHMARK(BM_OpenpyxlAnchorEveryCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
