// Listing the file library: a name folder of 1,000 lists and a question folder of 1,000 banks (with
// the owner files an open document leaves and a few files of other kinds), sorted by name.
// Target: under 100 ms for 1,000 files.
#include "core/ProgramFolder.h"
#include "sources/FileLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class BigLibrary
{
public:
    // 1,000 lists and 1,000 banks, plus 50 .md notes and 50 ~$ owner files that the listing must
    // leave out, since both benchmarks require exactly 1,000 names.
    BigLibrary()
    {
        SetProgramFolder(m_dir.path());
        CreateDataFolders();
        // Endings cycle with i % 4, so i = 1 gives 题库1.DOCX; the upper-case ending still has to be
        // counted.
        static const char* const bankEndings[] = {".doc", ".DOCX", ".xls", ".xlsx"};
        for (int i = 0; i < 1000; ++i) {
            touch(FileLibrary::Folder(FileLibrary::NamesMode) + QStringLiteral("高二(%1)班名单.txt").arg(i));
            touch(FileLibrary::Folder(FileLibrary::QuestionsMode) + QStringLiteral("题库%1").arg(i) +
                  QString::fromLatin1(bankEndings[i % 4]));
        }
        for (int i = 0; i < 50; ++i) {
            touch(FileLibrary::Folder(FileLibrary::NamesMode) + QStringLiteral("备注%1.md").arg(i));
            touch(FileLibrary::Folder(FileLibrary::QuestionsMode) + QStringLiteral("~$题库%1.docx").arg(i));
        }
    }
    // Clears the program folder before the temporary folder is removed.
    ~BigLibrary() { SetProgramFolder({}); }

private:
    // Writes a one-byte file; a file that fails to open is skipped silently.
    static void touch(const QString& path)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }
    QTemporaryDir m_dir;
};

BigLibrary& library()
{
    // Built on the first call only, so both benchmarks list the same files.
    static BigLibrary l;
    return l;
}

void BM_ListNames(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        const QStringList names = FileLibrary::List(FileLibrary::NamesMode);
        // A count other than 1,000 means files were missed or extra ones were included.
        if (names.size() != 1000)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListNames)->Unit(benchmark::kMillisecond);

void BM_ListQuestionBanks(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        const QStringList names = FileLibrary::List(FileLibrary::QuestionsMode);
        if (names.size() != 1000)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ListQuestionBanks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
