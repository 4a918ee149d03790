// FuHeSet.dat reader: any input ends with 20 group rows, and what it reads, once written, reads back the same.
#include "core/Gbk.h"
#include "sources/MultiBatchSettings.h"
#include "sources/MultiGroup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const BatchRows initial = MultiGroup::defaultSourceRows();
    QStringList problems;
    const BatchRows rows = MultiBatchSettings::decode(input, initial, &problems);

    const QByteArray written = toGbk(MultiBatchSettings::encode(rows)) + "\r\n";
    if (written.count("\r\n") != MultiBatchSettings::LineCount)
        std::abort();
    QStringList againProblems;
    const BatchRows again = MultiBatchSettings::decode(written, initial, &againProblems);
    if (!againProblems.isEmpty() || again != rows)
        std::abort();
    // The checks of a run never fail on what the file holds.
    (void)MultiGroup::checkSources(rows, {QStringLiteral("一班.txt")});
    return 0;
}
