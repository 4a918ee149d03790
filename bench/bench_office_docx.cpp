// A question bank of 1,000 rows x 6 columns (formatted cells, a picture in every tenth) read the way
// the question-bank import reads it: the key, three cells as rich text HTML and two plain texts per
// row. Beside it python3-docx reading the text of every cell of the same file (its fast column
// walk). The fixture comes from make_fixtures.py, run once into a temporary folder.
#include "BenchFixtures.h"
#include "office/DocxDocument.h"

#include <benchmark/benchmark.h>

namespace {

using BenchFixtures::fixtures;
using BenchFixtures::Python;

// Open the bank and read every question row: key, question/answer/analysis as HTML, score and time.
void BM_DocxBankAllRowsToHtml(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    const QString path = fixtures().file("bank.docx");
    qint64 rows = 0;
    qint64 chars = 0;
    qint64 pictures = 0;
    for (auto _ : state) {
        std::optional<DocxDocument> doc = DocxDocument::open(path);
        if (!doc || doc->tableCount() < 1) {
            state.SkipWithError("bank.docx did not open");
            return;
        }
        rows = chars = pictures = 0;
        const int last = doc->rowCount(1);
        for (int r = 2; r <= last; ++r) {
            chars += doc->cellFirstParagraphText(1, r, 1).size();
            for (int c = 2; c <= 4; ++c) {
                const QString html = doc->cellHtml(1, r, c);
                chars += html.size();
                pictures += html.count(QLatin1String("<img"));
            }
            chars += doc->cellText(1, r, 5).size() + doc->cellText(1, r, 6).size();
            ++rows;
        }
        benchmark::DoNotOptimize(chars);
    }
    // The same counters in every benchmark of this file: the CSV output needs them alike.
    state.counters["rows"] = double(rows);
    state.counters["pictures"] = double(pictures);
    state.counters["chars"] = double(chars);
    state.counters["whole_process_ms"] = 0;
    state.counters["in_process_ms"] = 0;
}
BENCHMARK(BM_DocxBankAllRowsToHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work as the anchor: open the file and take the plain text of every cell.
void BM_DocxBankEveryCellText(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    const QString path = fixtures().file("bank.docx");
    qint64 rows = 0;
    qint64 chars = 0;
    for (auto _ : state) {
        std::optional<DocxDocument> doc = DocxDocument::open(path);
        if (!doc) {
            state.SkipWithError("bank.docx did not open");
            return;
        }
        rows = doc->rowCount(1);
        chars = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= doc->columnCount(1); ++c)
                chars += doc->cellText(1, r, c).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = double(rows);
    state.counters["pictures"] = 0;
    state.counters["chars"] = double(chars);
    state.counters["whole_process_ms"] = 0;
    state.counters["in_process_ms"] = 0;
}
BENCHMARK(BM_DocxBankEveryCellText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HTML of every question row cold: a first read in a fresh process (office_first_read). The
// time is the work inside the process; whole_process_ms adds the start.
void BM_DocxBankAllRowsToHtmlFirstReadFreshProcess(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    double whole = 0;
    double inside = 0;
    if (!BenchFixtures::runEachIteration(state, QStringLiteral(SORTILO_FIRST_READ),
                                         {QStringLiteral("docx"), fixtures().file("bank.docx")}, true, &whole, &inside))
        return;
    state.counters["rows"] = 0;
    state.counters["pictures"] = 0;
    state.counters["chars"] = 0;
    state.counters["whole_process_ms"] = whole;
    state.counters["in_process_ms"] = inside;
}
BENCHMARK(BM_DocxBankAllRowsToHtmlFirstReadFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// The anchor: python3-docx, cell.text of every cell of the table, column by column. The time is
// the whole process (interpreter start included); in_process_ms is the reading alone, as the script
// measures it: compare that with the fresh-process benchmark above.
void BM_PythonDocxAnchorEveryCell(benchmark::State& state)
{
    if (!fixtures().error().isEmpty()) {
        state.SkipWithError(fixtures().error().toUtf8().constData());
        return;
    }
    double whole = 0;
    double inside = 0;
    if (!BenchFixtures::runEachIteration(state, QString::fromUtf8(Python),
                                         {QStringLiteral(SORTILO_BENCH_DIR "/read_docx.py"),
                                          fixtures().file("bank.docx"), QStringLiteral("--by-column"),
                                          QStringLiteral("--time")},
                                         false, &whole, &inside))
        return;
    state.counters["rows"] = 0;
    state.counters["pictures"] = 0;
    state.counters["chars"] = 0;
    state.counters["whole_process_ms"] = whole;
    state.counters["in_process_ms"] = inside;
}
BENCHMARK(BM_PythonDocxAnchorEveryCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
