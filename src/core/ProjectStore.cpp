#include "core/ProjectStore.h"

#include "core/Gbk.h"
#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ProjectStore {

namespace {

constexpr int NameOffset = 0;
constexpr int MinimumOffset = 20;
constexpr int MaximumOffset = 28;
constexpr int StepOffset = 36;
constexpr int ExcludedOffset = 44;

// Generous bound for the file read back before a save, and for a read: a full file is 17 MB.
constexpr qint64 MaxFileBytes = qint64(64) << 20;

void putField(char* dst, QStringView text, int width)
{
    const QByteArray bytes = gbkPrefix(text, width);
    std::memset(dst, ' ', size_t(width));
    std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
}

void putDouble(char* dst, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, dst);
}

double getDouble(const char* src)
{
    const quint64 bits = qFromLittleEndian<quint64>(src);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaNs are no usable range bounds; such a field counts as 0.
    return std::isfinite(value) ? value : 0.0;
}

// A padded text field: trailing spaces, NULs and bytes of code 255 go, and so does a lead byte
// whose second half was cut away when the text was written.
QString getField(const char* src, int width)
{
    qsizetype n = width;
    while (n > 0) {
        const uchar b = uchar(src[n - 1]);
        if (b == ' ' || b == 0 || b == 0xFF)
            --n;
        else
            break;
    }
    qsizetype i = 0;
    while (i < n) {
        const uchar b = uchar(src[i]);
        if (b >= 0x81 && b <= 0xFE) {
            if (i + 1 >= n) {
                n = i;
                break;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return TrimFixedText(fromGbk(QByteArrayView(src, n)));
}

} // namespace

QString filePath()
{
    return ProgramPath(u"Setting.lu");
}

QByteArray encodeRecord(const DrawProject& project)
{
    QByteArray out(RecordBytes, ' ');
    char* p = out.data();
    putField(p + NameOffset, project.ProjectName, DrawProject::NameBytes);
    putDouble(p + MinimumOffset, project.Minimum);
    putDouble(p + MaximumOffset, project.Maximum);
    putDouble(p + StepOffset, project.Step);
    putField(p + ExcludedOffset, project.ExcludedText, DrawProject::ExcludedBytes);
    return out;
}

QByteArray encode(const QList<DrawProject>& projects)
{
    const qint16 n = qint16(qMin<qsizetype>(projects.size(), MaxProjects));
    QByteArray out;
    out.reserve(HeaderBytes + qsizetype(n) * RecordBytes);
    char header[HeaderBytes];
    qToLittleEndian(n, header);
    out.append(header, HeaderBytes);
    for (qsizetype k = 0; k < n; ++k)
        out += encodeRecord(projects.at(k));
    return out;
}

Content decode(QByteArrayView bytes)
{
    Content content;
    // An empty file holds no projects, as reading a count past the end gives 0.
    if (bytes.isEmpty())
        return content;
    if (bytes.size() < HeaderBytes) {
        content.error = QStringLiteral("文件不完整，读不到项目个数。");
        return content;
    }
    const qint16 n = qFromLittleEndian<qint16>(bytes.data());
    if (n < 0) {
        content.error = QStringLiteral("项目个数无效（%1）。").arg(n);
        return content;
    }
    const qsizetype present = (bytes.size() - HeaderBytes) / RecordBytes;
    const qsizetype readable = qMin<qsizetype>(n, present);
    content.projects.reserve(readable);
    for (qsizetype k = 0; k < readable; ++k) {
        const char* r = bytes.data() + HeaderBytes + k * RecordBytes;
        DrawProject p;
        p.ProjectName = getField(r + NameOffset, DrawProject::NameBytes);
        p.Minimum = getDouble(r + MinimumOffset);
        p.Maximum = getDouble(r + MaximumOffset);
        p.Step = getDouble(r + StepOffset);
        p.ExcludedText = getField(r + ExcludedOffset, DrawProject::ExcludedBytes);
        content.projects.append(p);
    }
    if (readable < n)
        content.error = QStringLiteral("文件不完整：应有 %1 个项目，只读到 %2 个。").arg(n).arg(readable);
    return content;
}

bool write(const QString& path, const QList<DrawProject>& projects, QString* error)
{
    QByteArray bytes = encode(projects);
    QByteArray old;
    if (QFileInfo::exists(path) && ReadWholeFile(path, &old, MaxFileBytes) && old.size() > bytes.size())
        bytes += QByteArrayView(old).sliced(bytes.size());
    return WriteFileAtomically(path, bytes, error);
}

std::optional<Content> read(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Content content;
        content.error = f.errorString();
        return content;
    }
    // No count can reach further than this. Reading asks for no more than the file holds: read() makes room
    // for all it is asked for.
    const qint64 limit = HeaderBytes + qint64(MaxProjects) * RecordBytes;
    const QByteArray bytes = f.read(f.size() > 0 ? std::min(f.size(), limit) : limit);
    if (f.error() != QFileDevice::NoError) {
        Content content;
        content.error = f.errorString();
        return content;
    }
    return decode(bytes);
}

} // namespace ProjectStore
