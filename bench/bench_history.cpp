// Start-up cost of the record folders: counting and listing folders of 20,000 files.
#include "core/History.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A program folder whose 历史记录 and aqr folders hold 20,000 files each, made once.
class BigRecordFolders
{
public:
    BigRecordFolders()
    {
        SetProgramFolder(m_dir.path());
        fill(HistoryFolder(), QStringLiteral("2026_12_13_%1.txt"));
        fill(AdvancedRecordFolder(), QStringLiteral("2026_12_13_%1.aqr"));
    }
    ~BigRecordFolders() { SetProgramFolder({}); }

private:
    static void fill(const QString& folder, const QString& pattern)
    {
        QDir().mkpath(folder);
        for (int i = 0; i < 20000; ++i) {
            const QByteArray name = QFile::encodeName(folder + pattern.arg(i, 6, 10, QLatin1Char('0')));
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                (void)::write(fd, "01\r\n", 4);
                ::close(fd);
            }
        }
    }
    QTemporaryDir m_dir;
};

BigRecordFolders& folders()
{
    static BigRecordFolders f;
    return f;
}

void BM_CountHistoryFolder(benchmark::State& state)
{
    folders();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountFolderEntries(HistoryFolder()));
}
BENCHMARK(BM_CountHistoryFolder)->Unit(benchmark::kMillisecond);

void BM_ListAdvancedRecords(benchmark::State& state)
{
    folders();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListAdvancedRecords());
}
BENCHMARK(BM_ListAdvancedRecords)->Unit(benchmark::kMillisecond);

// What start-up does with both folders: count both (the check) and list the advanced records.
void BM_StartupRecordFolders(benchmark::State& state)
{
    folders();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountFolderEntries(HistoryFolder()));
        benchmark::DoNotOptimize(CountFolderEntries(AdvancedRecordFolder()));
        benchmark::DoNotOptimize(ListAdvancedRecords());
    }
}
BENCHMARK(BM_StartupRecordFolders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
