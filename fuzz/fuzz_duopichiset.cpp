// DuoPiChiSet.dat reader: any input ends with 20 rows, and what it reads, once written, reads back the same.
#include "core/Gbk.h"
#include "sources/MultiBatchSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList problems;
    const BatchRows rows = MultiBatchSettings::decode(input, &problems);

    const QByteArray written = toGbk(MultiBatchSettings::encode(rows)) + "\r\n";
    if (written.count("\r\n") != MultiBatchSettings::LineCount)
        std::abort();
    QStringList againProblems;
    const BatchRows again = MultiBatchSettings::decode(written, &againProblems);
    if (!againProblems.isEmpty())
        std::abort();
    if (toGbk(MultiBatchSettings::encode(again)) + "\r\n" != written)
        std::abort();
    return 0;
}
