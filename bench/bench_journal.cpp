// What the journal adds to a Confirm: the entry written and synced to the disk of the program folder.
// Target: under 5 ms per journaled Confirm on a local disk. The folder is made below the current
// directory (run from the build directory), not in /tmp, which is often in memory. BM_DiskFlush is the
// floor set by the disk: one small write and its data sync; a journaled Confirm should cost that plus
// the plain Confirm.
#include "core/DrawSession.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

void confirmLoop(benchmark::State& state, bool journaled)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_journal-XXXXXX"));
    SetProgramFolder(dir.path());
    DrawSession s;
    s.setMode(DrawSession::Text);
    s.setSourceFile(QStringLiteral("班级名单.txt"));
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(QStringLiteral("学生%1").arg(i));
    s.resetCandidates(names);
    // The result stays in the list, so that every iteration confirms the same way.
    s.rules().blockDrawn = false;
    s.rules().excludeNumbers = false;
    if (journaled)
        s.startJournal(dir.path() + u'/');
    const QDateTime at = QDateTime::currentDateTime();
    for (auto _ : state) {
        s.start();
        s.tick();
        benchmark::DoNotOptimize(s.confirm(at));
    }
    state.counters["records"] = double(s.runRecords().size());
    SetProgramFolder({});
}

// The floor: one 200-byte write and data sync in the same folder, what any durable record costs on
// this disk.
void BM_DiskFlush(benchmark::State& state)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_journal-XXXXXX"));
    const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("flush")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const QByteArray line(200, 'x');
    (void)::pwrite(fd, QByteArray(64 * 1024, '\0').constData(), 64 * 1024, 0);
    ::fsync(fd);
    qint64 offset = 0;
    for (auto _ : state) {
        (void)::pwrite(fd, line.constData(), size_t(line.size()), off_t(offset));
        ::fdatasync(fd);
        offset = (offset + line.size()) % (60 * 1024);
    }
    ::close(fd);
}

void BM_Confirm(benchmark::State& state)
{
    confirmLoop(state, false);
}
void BM_ConfirmJournaled(benchmark::State& state)
{
    confirmLoop(state, true);
}

} // namespace

BENCHMARK(BM_DiskFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Confirm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfirmJournaled)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
