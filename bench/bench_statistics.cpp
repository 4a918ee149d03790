// Draw statistics and the template print at the sizes a school reaches: counting 1,000 history files
// of 100 draws each, writing 10,000 counts into the 10,000-row roster big.xlsx (make_fixtures.py) and
// saving it, and 100 records looked up in that roster into a saved template document.
#include "BenchFixtures.h"
#include "core/Gbk.h"
#include "output/DrawStatistics.h"
#include "output/LinkedTable.h"
#include "output/TemplateDocument.h"
#include "office/DocxTemplates.h"
#include "office/XlsxWorkbook.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using BenchFixtures::fixtures;

// An empty error text means the fixtures are there. Otherwise the benchmark is marked skipped with
// that text, and true tells the caller to return at once.
bool skipWithoutFixtures(benchmark::State& state)
{
    if (fixtures().error().isEmpty())
        return false;
    state.SkipWithError(fixtures().error().toUtf8().constData());
    return true;
}

// The names of the roster, rows 2 to 10,001 of its 姓名 column.
QStringList rosterNames()
{
    // Stays empty when the workbook or its 学生 sheet cannot be opened.
    QStringList names;
    auto wb = XlsxWorkbook::open(fixtures().file("big.xlsx"));
    XlsxSheet* sheet = wb ? wb->sheet(QStringLiteral("学生")) : nullptr;
    if (!sheet)
        return names;
    // The loop stops at the first row whose column 1 is empty and reads each name from column 2. A
    // gap in column 1 ends the list early.
    for (int row = 2; !sheet->text(row, 1).isEmpty(); ++row)
        names.append(sheet->text(row, 2));
    return names;
}

void BM_CountThousandHistoryFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (int f = 0; f < 1000; ++f) {
        QString text;
        for (int n = 1; n <= 100; ++n) {
            text += QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆高一名单    ☆学生%2\r\n")
                        .arg(n, 2, 10, QLatin1Char('0'))
                        .arg((f * 37 + n * 11) % 3000);
        }
        // Zero-padded to four digits, so the file names sort in the order they were written.
        QFile file(folder + QStringLiteral("2026_12_13_%1.txt").arg(f, 4, 10, QLatin1Char('0')));
        // The text is encoded with toGbk before writing. A failed open or write skips the
        // benchmark rather than timing a half-filled folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(toGbk(text)) < 0) {
            state.SkipWithError("history files could not be written");
            return;
        }
    }
    qsizetype items = 0;
    for (auto _ : state) {
        DrawTally tally;
        // Each iteration lists the folder again and starts a new tally, so both the listing and
        // the reading are timed.
        for (const QString& entry : ListHistoryEntries(folder))
            tally.addHistoryFile(folder + entry + QStringLiteral(".txt"));
        items = tally.entries().size();
        benchmark::DoNotOptimize(items);
    }
    // The count kept is the one from the last iteration.
    state.counters["items"] = double(items);
}
BENCHMARK(BM_CountThousandHistoryFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportTenThousandCounts(benchmark::State& state)
{
    if (skipWithoutFixtures(state))
        return;
    const QStringList names = rosterNames();
    QList<TallyEntry> entries;
    // In another order than the sheet's, so that the match does not follow the rows.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        entries.append({names.at(i), int(i % 7) + 1});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    int written = 0;
    for (auto _ : state) {
        // The untouched roster is copied back with the clock paused. Otherwise later iterations
        // would write into a sheet that already holds counts and was saved by the previous run.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(fixtures().file("big.xlsx"), path);
        state.ResumeTiming();
        auto wb = XlsxWorkbook::open(path);
        XlsxSheet* sheet = wb ? wb->sheet(QStringLiteral("学生")) : nullptr;
        if (!sheet) {
            state.SkipWithError("big.xlsx did not open");
            return;
        }
        // written keeps the last iteration's figure. Set beside the entries counter, it shows how
        // many of the 10,000 were written.
        written = WriteCountsToSheet(*sheet, entries, QStringLiteral("姓名"), true).written;
        if (!wb->save(path)) {
            state.SkipWithError("big.xlsx was not saved");
            return;
        }
    }
    state.counters["entries"] = double(entries.size());
    state.counters["written"] = written;
}
BENCHMARK(BM_ExportTenThousandCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TemplateDocumentOfHundredRecords(benchmark::State& state)
{
    if (skipWithoutFixtures(state))
        return;
    const QStringList names = rosterNames();
    QTemporaryDir dir;
    // PrintMB.docx, which WriteTemplateDocument reads below, is created in the temporary folder
    // here. If that fails, the benchmark is skipped.
    if (!MakeDocxTemplates(dir.path())) {
        state.SkipWithError("the print template was not written");
        return;
    }
    LinkedTableRequest request;
    QStringList records;
    for (int i = 0; i < 100; ++i) {
        // Record i takes the number i+1 and the name at (i*97) % names.size(). With 10,000 names,
        // i = 2 takes name 194, so the lookups jump around the roster.
        records.append(
            QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆高一名单    ☆").arg(i + 1, 2, 10, QLatin1Char('0')) +
            names.value((i * 97) % int(names.size())));
    }
    request.records = records.join(QStringLiteral("\r\n"));
    request.matchFields = QStringLiteral("姓名");
    request.withNumber = true;
    request.withTime = true;
    request.fields = {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                      QStringLiteral("班级"), QStringLiteral("成绩"), QStringLiteral("入学日期")};
    const QString output = dir.filePath(QStringLiteral("dwlprint_temp.docx"));
    qsizetype rows = 0;
    for (auto _ : state) {
        // The roster is opened again in every iteration, so opening is part of what is timed.
        auto wb = XlsxWorkbook::open(fixtures().file("big.xlsx"));
        XlsxSheet* sheet = wb ? wb->sheet(QStringLiteral("学生")) : nullptr;
        if (!sheet) {
            state.SkipWithError("big.xlsx did not open");
            return;
        }
        // The last callback answers true for every string it is given.
        const auto table = PrepareLinkedTable(*sheet, request, nullptr, [](const QString&) { return true; });
        if (!table) {
            state.SkipWithError("no table");
            return;
        }
        rows = table->size();
        TemplateFill fill;
        fill.table = *table;
        fill.drawTime = DrawTimeOfRecords(request.records);
        fill.greyHeaderRow = true;
        if (!WriteTemplateDocument(dir.filePath(QStringLiteral("PrintMB.docx")), fill, output)) {
            state.SkipWithError("the document was not saved");
            return;
        }
    }
    // The table size is taken from the last iteration.
    state.counters["table_rows"] = double(rows);
}
BENCHMARK(BM_TemplateDocumentOfHundredRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
