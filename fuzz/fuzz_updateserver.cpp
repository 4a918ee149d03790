// UpdateServer.dat, the address an administrator may change: any first line ends as a usable base
// address (https or http, ending in '/') or as "not configured".
#include "FuzzFolder.h"
#include "core/ProgramFolder.h"
#include "updater/UpdateSettings.h"

#include <QFile>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& folder = FuzzProgramFolder(QStringLiteral("fuzz_updateserver"));
    {
        QFile f(folder + QStringLiteral("UpdateServer.dat"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QString address = UpdateSettings::Address();
    if (!address.isEmpty()) {
        const QUrl url(address);
        if (!address.endsWith(u'/') || !url.isValid() || url.host().isEmpty())
            std::abort();
    }
    return 0;
}
