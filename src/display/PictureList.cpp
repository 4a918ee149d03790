/*
 * Matches folder files to names by their case-folded main name, decodes one file within size and
 * memory limits, and keeps decoded pictures numbered in a list. decode refuses what it cannot or
 * should not read before spending memory, then reads at the size shown. A message hook installed
 * once, plus a thread-local flag, lets decodes on separate threads each notice a cut-short JPEG.
 */
#include "display/PictureList.h"

#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"
#include "display/FullScreenLayout.h"

#include <QDir>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace PictureFiles {

QString folderFor(const QString& namesFile, bool folderPerList)
{
    if (!folderPerList)
        return ProgramPath(DataFolder::PublicPictures);
    return ProgramPath(DataFolder::Pictures) + StripExtension(namesFile) + u'/';
}

bool isPictureFile(const QString& fileName)
{
    static const QStringList endings = {QStringLiteral(".bmp"), QStringLiteral(".ico"), QStringLiteral(".cur"),
                                        QStringLiteral(".rle"), QStringLiteral(".wmf"), QStringLiteral(".emf"),
                                        QStringLiteral(".gif"), QStringLiteral(".jpg"), QStringLiteral(".png")};
    // .webp has five characters, so the four-character test below cannot catch it.
    if (fileName.endsWith(QStringLiteral(".webp"), Qt::CaseInsensitive))
        return true;
    // Only the last four characters count: "a.JPG" matches, "a.jpeg" does not.
    const QString last = fileName.right(4).toLower();
    return endings.contains(last);
}

bool isUnreadableKind(const QString& fileName)
{
    const QString last = fileName.right(4).toLower();
    return last == u".wmf" || last == u".emf" || last == u".rle";
}

QString nameOf(const QString& fileName)
{
    return StripExtension(fileName);
}

QString nameKey(const QString& name)
{
    return name.toCaseFolded();
}

QList<File> matchingFiles(const QString& folder, const QStringList& names, qsizetype limit)
{
    QList<File> files;
    // Limit 0 returns at once, without reading the folder; a negative limit means no limit.
    if (limit == 0)
        return files;
    QSet<QString> keys;
    keys.reserve(names.size());
    for (const QString& n : names)
        keys.insert(nameKey(n));
    const QDir dir(folder);
    if (!dir.exists())
        return files;
    // Sorted by file name. Several files with one main name (a.jpg, A.png) all match and all are
    // kept.
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& fileName : entries) {
        if (!isPictureFile(fileName))
            continue;
        const QString name = nameOf(fileName);
        if (!keys.contains(nameKey(name)))
            continue;
        files.append(File{dir.filePath(fileName), fileName, name});
        if (limit > 0 && files.size() >= limit)
            break;
    }
    return files;
}

} // namespace PictureFiles

namespace PictureDecoder {

namespace {

// The JPEG decoder fills a picture that is cut short with grey and only warns: the warning, noticed on
// the thread that decodes, makes it a refused file.
thread_local bool t_cutShort = false;
QtMessageHandler g_previousHandler = nullptr;

void noticeCutShort(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // This is a prefix match on the 14 characters of the image I/O category. Every message,
    // matching or not, is then passed on to the previous handler.
    if (type == QtWarningMsg && context.category && std::strncmp(context.category, "qt.gui.imageio", 14) == 0 &&
        message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
        t_cutShort = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void watchDecoderWarnings()
{
    static std::once_flag once;
    // call_once installs the hook on the first decode on any thread, so the handler is never
    // chained to itself.
    std::call_once(once, [] { g_previousHandler = qInstallMessageHandler(noticeCutShort); });
}

quint32 le32(const QByteArray& b, int at)
{
    // Reads little-endian, so at + 3 must lie inside b. Each byte is made unsigned so values above
    // 0x7F do not sign-extend.
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

// An uncompressed BMP shorter than its rows need (the decoder would fill the rest).
bool bmpCutShort(QFile& file)
{
    const qint64 at = file.pos();
    file.seek(0);
    const QByteArray h = file.read(34);
    file.seek(at);
    if (h.size() < 34 || !h.startsWith("BM") || le32(h, 14) < 40)
        return false;
    const quint32 compression = le32(h, 30);
    // Only uncompressed (0) and bit-field (3) rows have a size fixed by width and depth.
    if (compression != 0 && compression != 3)
        return false;
    const qint64 width = qint32(le32(h, 18));
    // A negative height means top-down rows; only its size counts.
    const qint64 height = std::abs(qint64(qint32(le32(h, 22))));
    const qint64 bits = quint8(h[28]) | quint8(h[29]) << 8;
    // Rows pad to 4-byte words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    // The pixel data offset (byte 10) plus all rows must fit in the file: offset 54 and 10 rows of
    // 12 bytes need 174 bytes.
    return file.size() < qint64(le32(h, 10)) + rowBytes * height;
}

} // namespace

Result decode(const QString& path, const QSize& box, const Limits& limits)
{
    if (PictureFiles::isUnreadableKind(path))
        return {{}, QStringLiteral("不能读入这种格式的图片（请转换成 .jpg 或 .png）")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("无法打开文件")};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limits.allocationMegabytes);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return {{}, QStringLiteral("不是可以识别的图片，或文件已损坏")};
    const QString tooLarge = QStringLiteral("图片尺寸太大（%1×%2）").arg(size.width()).arg(size.height());
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > limits.maxPixels)
        return {{}, tooLarge};
    // Only the JPEG decoder decodes straight to the smaller size; the others decode the whole picture first.
    const bool decodesScaled = reader.format() == "jpeg" || reader.format() == "jpg";
    // With the default 256 MB, a 9000 x 9000 PNG needs 324,000,000 bytes at 4 per pixel and is
    // refused. A JPEG of that size is read scaled and passes.
    if (!decodesScaled && pixels * 4 > qint64(limits.allocationMegabytes) * 1024 * 1024)
        return {{}, tooLarge};
    // Checked before decoding, because the decoder would pad a short file instead of failing.
    if (reader.format() == "bmp" && bmpCutShort(file))
        return {{}, QStringLiteral("图片已损坏或不完整")};

    // An upright picture of a turned photo is fitted with the box turned as well.
    QSize fitBox = box;
    // reader.size() is the stored size, before the EXIF turn, so a quarter turn needs the box
    // turned to match it.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        fitBox.transpose();
    // Pictures are only shrunk, never enlarged; an empty box keeps the full size.
    if (!fitBox.isEmpty() && (size.width() > fitBox.width() || size.height() > fitBox.height()))
        reader.setScaledSize(FullScreenLayout::fitPicture(size, fitBox));

    watchDecoderWarnings();
    // Reset right before read() so that an earlier file's warning on this thread is not counted.
    t_cutShort = false;
    QImage image;
    const bool read = reader.read(&image);
    // Checked before read's result, since a cut-short JPEG still reads successfully.
    if (t_cutShort)
        return {{}, QStringLiteral("图片已损坏或不完整（文件不完整）")};
    if (!read || image.isNull()) {
        const QString reason = reader.errorString();
        return {{}, QStringLiteral("图片已损坏或不完整") + (reason.isEmpty() ? QString() : u'（' + reason + u'）')};
    }
    // A picture whose frame is bigger than the size it declared (a GIF can): what was decoded is not
    // what was checked, and is not shown.
    if (!box.isEmpty() && (image.width() > box.width() || image.height() > box.height()))
        return {{}, QStringLiteral("图片已损坏或不完整（实际尺寸%1×%2与文件声明的不符）")
                        .arg(image.width())
                        .arg(image.height())};
    // Converted once here, so that showing it costs no conversion.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return {image, {}};
}

} // namespace PictureDecoder

void PictureList::clear()
{
    m_entries.clear();
    m_byName.clear();
    m_byPath.clear();
}

qint32 PictureList::append(const QString& name, const QString& path, const QImage& picture)
{
    const qint32 number = qint32(m_entries.size() + 1);
    m_entries.append(Entry{number, name, path, picture});
    const qsizetype index = m_entries.size() - 1;
    const QString key = PictureFiles::nameKey(name);
    // A repeated name key or path is listed but not indexed, so lookups keep returning the first
    // entry.
    if (!m_byName.contains(key))
        m_byName.insert(key, index);
    if (!m_byPath.contains(path))
        m_byPath.insert(path, index);
    return number;
}

const PictureList::Entry* PictureList::find(const QString& name) const
{
    const auto it = m_byName.constFind(PictureFiles::nameKey(name));
    // The result points into m_entries, so it is valid only until the next append or clear.
    return it == m_byName.constEnd() ? nullptr : &m_entries[*it];
}

const PictureList::Entry* PictureList::findPath(const QString& path) const
{
    const auto it = m_byPath.constFind(path);
    return it == m_byPath.constEnd() ? nullptr : &m_entries[*it];
}
