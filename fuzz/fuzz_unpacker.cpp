// The update archive unpacker on any bytes: it unpacks everything or nothing, and whatever it unpacks
// lies below the destination as plain files and folders.
#include "updater/ArchiveUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_unpacker-XXXXXX")
                                                                         : QString());
    static const QString archive = dir.filePath(QStringLiteral("update.zip"));
    static const QString destination = dir.filePath(QStringLiteral("unpacked"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    ArchiveUnpacker::Limits limits;
    limits.maxEntryBytes = qint64(4) << 20;
    limits.maxTotalBytes = qint64(8) << 20;
    limits.maxEntries = 2000;
    const QString error = ArchiveUnpacker::unpack(archive, destination, limits);
    const QString root = QFileInfo(destination).canonicalFilePath() + u'/';
    QDirIterator it(destination, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    qint64 total = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A refused archive leaves nothing; an unpacked one only plain files and folders inside.
        if (!error.isEmpty() || info.isSymLink() || !(info.isFile() || info.isDir()) ||
            !info.canonicalFilePath().startsWith(root))
            std::abort();
        total += info.isFile() ? info.size() : 0;
    }
    if (total > limits.maxTotalBytes)
        std::abort();
    QDir(destination).removeRecursively();
    // Everything else in the folder is the archive: nothing was written beside it.
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 1)
        std::abort();
    return 0;
}
