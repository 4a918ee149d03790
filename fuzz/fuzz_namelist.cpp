// Name lists as the draw reads them: the encoding recognised, the lines split, over-long lines cut.
// Each input is read as it is and, repeated, as a list of some fifty kilobytes, so that the encoding
// detection also sees large files. No candidate is empty or longer than the bound.
#include "core/Candidates.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readAsList(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    f.close();
    QStringList items = Candidates::nonEmptyLines(ReadListFile(path));
    Candidates::cutLongItems(items);
    for (const QString& item : items) {
        if (item.isEmpty() || item.size() > Candidates::MaxItemChars || item.contains(u'\n'))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("名单.txt"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    readAsList(path, input);
    if (size > 0) {
        QByteArray large;
        while (large.size() < (qsizetype(48) << 10))
            large += input;
        readAsList(path, large);
    }
    return 0;
}
