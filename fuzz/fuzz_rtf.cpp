// Rich text reader: any input ends, and what it reads survives our own writer unchanged.
#include "core/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfRuns runs = Rtf::read(input);
    (void)Rtf::plainText(runs);
    const RtfRuns again = Rtf::read(Rtf::write(runs));
    if (again != runs)
        std::abort();
    return 0;
}
