// PrintSet.dat: any file is read without failing, gives seven lines when written, and what is written reads
// back to the same text.
#include "FuzzFolder.h"
#include "core/Gbk.h"
#include "output/PrintSettings.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzProgramFolder(QStringLiteral("fuzz_printset"));
    {
        QFile f(PrintSettingsPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const PrintSettings first = LoadPrintSettings();
    if (!SavePrintSettings(first))
        std::abort();
    QFile written(PrintSettingsPath());
    if (!written.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = written.readAll();
    if (bytes.count("\r\n") != 7 || !bytes.endsWith("\r\n"))
        std::abort();
    const PrintSettings again = LoadPrintSettings();
    if (PrintSettingsText(again) != PrintSettingsText(first) || again.outputKind != first.outputKind)
        std::abort();
    return 0;
}
