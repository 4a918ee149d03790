// GeneralSet.dat reader: any input ends, and what it reads, once written, reads back the same.
#include "core/Gbk.h"
#include "settings/GeneralOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    GeneralOptions options;
    QStringList problems;
    ReadGeneralOptions(input, options, &problems);

    const QByteArray written = toGbk(GeneralOptionsText(options)) + "\r\n";
    GeneralOptions again;
    QStringList againProblems;
    if (!ReadGeneralOptions(written, again, &againProblems) || !againProblems.isEmpty())
        std::abort();
    if (toGbk(GeneralOptionsText(again)) + "\r\n" != written)
        std::abort();
    return 0;
}
