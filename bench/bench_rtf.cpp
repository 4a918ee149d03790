// The blocked list at its largest: 32,767 Chinese entries, some red, written and read as rich text.
#include "core/Rtf.h"

#include <benchmark/benchmark.h>

namespace {

RtfRuns bigList()
{
    RtfRuns runs;
    const QString family = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨");
    for (int i = 0; i < 32767; ++i) {
        QString line = family.at(i % family.size()) + QStringLiteral("同学") + QString::number(i);
        // No newline after the last line, so the text does not end in an empty line.
        if (i + 1 < 32767)
            line += u'\n';
        const std::optional<quint32> color = i % 3 == 0 ? std::optional<quint32>(0xFF0000) : std::nullopt;
        if (!runs.isEmpty() && runs.last().color == color)
            runs.last().text += line;
        else
            runs.append({line, color});
    }
    return runs;
}

void BM_WriteBlockedList(benchmark::State& state)
{
    const RtfRuns runs = bigList();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::write(runs));
}
BENCHMARK(BM_WriteBlockedList)->Unit(benchmark::kMillisecond);

void BM_ReadBlockedList(benchmark::State& state)
{
    // The input is written once, outside the loop, so only reading is timed.
    const QByteArray rtf = Rtf::write(bigList());
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::read(rtf));
}
BENCHMARK(BM_ReadBlockedList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
