// History files as the statistics read them: every record line counted under its item, no empty item,
// no count below one.
#include "output/DrawStatistics.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("2026_12_14_08时00分00秒.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    DrawTally tally;
    QString error;
    if (!tally.addHistoryFile(path, &error) && error.isEmpty())
        std::abort();
    for (const TallyEntry& e : tally.entries()) {
        if (e.item.isEmpty() || e.count < 1)
            std::abort();
        (void)TallyLine(e);
    }
    // The same text counted twice counts every item twice.
    DrawTally twice;
    twice.addHistoryFile(path);
    twice.addHistoryFile(path);
    if (twice.entries().size() != tally.entries().size())
        std::abort();
    for (qsizetype i = 0; i < tally.entries().size(); ++i) {
        if (twice.entries()[i].count != 2 * qint64(tally.entries()[i].count))
            std::abort();
    }
    return 0;
}
