// Shown texts of every cell of a 10,000 x 10 workbook, beside python3-openpyxl reading the same file:
// warm (the read repeated in one process, which reuses memory it has already touched) and cold
// (a first read in a fresh process). The fixture comes from make_fixtures.py, run once into a
// temporary folder.
#include "BenchFixtures.h"
#include "office/XlsxWorkbook.h"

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
    state.counters["whole_process_ms"] = 0;
    state.counters["in_process_ms"] = 0;
}
BENCHMARK(BM_XlsxShownTextsOfEveryCell)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work cold: a first read in a fresh process (office_first_read), as a user's first
// import meets it. The time is the work inside the process; whole_process_ms adds the start.
void BM_XlsxShownTextsFirstReadFreshProcess(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    double whole = 0;
    double inside = 0;
    if (!BenchFixtures::runEachIteration(state, QStringLiteral(SORTILO_FIRST_READ),
                                         {QStringLiteral("xlsx"), fixtures().file("big.xlsx")}, true, &whole, &inside))
        return;
    state.counters["cells"] = 0;
    state.counters["chars"] = 0;
    state.counters["peak_rss_MB"] = 0;
    state.counters["whole_process_ms"] = whole;
    state.counters["in_process_ms"] = inside;
}
BENCHMARK(BM_XlsxShownTextsFirstReadFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The anchor: python3-openpyxl (read-only mode, cell objects) makes a string of every cell value.
// The time is the whole process (interpreter start included); in_process_ms is the reading alone,
// as the script measures it: compare that with the fresh-process benchmark above.
void BM_OpenpyxlAnchorEveryCell(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    double whole = 0;
    double inside = 0;
    if (!BenchFixtures::runEachIteration(state, QString::fromUtf8(Python),
                                         {QStringLiteral(SORTILO_BENCH_DIR "/read_openpyxl.py"),
                                          fixtures().file("big.xlsx"), QStringLiteral("--time")},
                                         false, &whole, &inside))
        return;
    state.counters["cells"] = 0;
    state.counters["chars"] = 0;
    state.counters["peak_rss_MB"] = 0;
    state.counters["whole_process_ms"] = whole;
    state.counters["in_process_ms"] = inside;
}
BENCHMARK(BM_OpenpyxlAnchorEveryCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
