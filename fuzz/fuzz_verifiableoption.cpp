// VerifiableDraw.dat, the switch for verifiable draws: any bytes read as on or off, and a save of that
// value reads back the same.
#include "FuzzFolder.h"
#include "settings/VerifiableOption.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzProgramFolder(QStringLiteral("fuzz_verifiableoption"));
    {
        QFile f(VerifiableOption::filePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const bool on = VerifiableOption::load();
    if (on != VerifiableOption::enabled())
        std::abort();
    if (!VerifiableOption::save(on) || VerifiableOption::load() != on)
        std::abort();
    return 0;
}
