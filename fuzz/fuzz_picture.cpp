// Pictures named after names, as the picture list decodes them: any bytes under each picture ending
// give an image within the display box or a reason, never a crash or an allocation beyond the limit.
#include "display/PictureList.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    if (size == 0)
        return 0;
    // The first byte picks the ending, the rest is the file.
    static const char* const endings[] = {"jpg", "png", "gif", "bmp", "webp", "ico", "cur", "jpeg"};
    const QString path = dir.filePath(QStringLiteral("张三.") + QLatin1String(endings[data[0] % 8]));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) != qint64(size - 1))
            std::abort();
    }
    PictureDecoder::Limits limits;
    limits.maxPixels = 4'000'000;
    limits.allocationMegabytes = 64;
    const PictureDecoder::Result r = PictureDecoder::decode(path, PictureFiles::DisplayBox, limits);
    if (r.image.isNull() == r.error.isEmpty())
        std::abort();
    if (!r.image.isNull() &&
        (r.image.width() > PictureFiles::DisplayBox.width() || r.image.height() > PictureFiles::DisplayBox.height()))
        std::abort();
    QFile::remove(path);
    return 0;
}
