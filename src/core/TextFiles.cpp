#include "core/TextFiles.h"

#include "core/Gbk.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The lines of a decoded file joined by CR LF (see ReadTextFile).
QString joinLines(const QString& text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (result.isEmpty()) {
            result = line.toString();
        } else {
            result += QLatin1String("\r\n");
            result += line;
        }
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            start = end + 2;
        else
            start = end + 1;
    }
    return result;
}

enum class UserEncoding { Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, Utf8, CodePage };

bool isChineseText(char32_t u)
{
    return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
           (u >= 0x20000 && u <= 0x3FFFF);
}

// Short code-page texts can pass as UTF-8 ("同学" in GBK reads as a combining mark and a Cyrillic letter):
// a text whose UTF-8 reading is neither Chinese nor Latin letters while its code-page reading is clean
// Chinese is taken as the code page.
bool readsBetterInCodePage(const QString& asUtf8, QByteArrayView bytes)
{
    const QList<uint> utf8 = asUtf8.toUcs4();
    // Chinese, or only the accented letters of European names: UTF-8 it is.
    if (std::all_of(utf8.begin(), utf8.end(), [](uint u) { return u < 0x250; }) ||
        std::any_of(utf8.begin(), utf8.end(), [](uint u) { return isChineseText(u); }))
        return false;
    if (!isValidGbk(bytes))
        return false;
    const QList<uint> gbk = fromGbk(bytes).toUcs4();
    return std::all_of(gbk.begin(), gbk.end(), [](uint u) { return u < 0x80 || isChineseText(u); });
}

// Where a UTF-8 reading of the bytes goes wrong: the count of well-formed sequences of more than one
// byte, the count of malformed ones and where the first of them start. A malformed sequence is passed
// one byte at a time. Well-formed means shortest forms, no surrogates, at most U+10FFFF.
struct Utf8Scan
{
    qsizetype multiByte = 0;
    qsizetype faults = 0;
    QList<qsizetype> faultOffsets; // the first MaxFaultOffsets of them
    static constexpr qsizetype MaxFaultOffsets = 1000;
};

Utf8Scan scanUtf8(QByteArrayView bytes, bool stopAtFirstFault)
{
    Utf8Scan scan;
    const auto* begin = reinterpret_cast<const uchar*>(bytes.data());
    const auto* p = begin;
    const auto* end = p + bytes.size();
    auto fault = [&] {
        ++scan.faults;
        if (scan.faultOffsets.size() < Utf8Scan::MaxFaultOffsets)
            scan.faultOffsets.append(p - begin);
        ++p;
    };
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t u = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            u = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            u = c & 0x07;
        }
        bool good = extra > 0 && end - p > extra;
        for (int i = 1; good && i <= extra; ++i) {
            good = (p[i] & 0xC0) == 0x80;
            u = (u << 6) | (p[i] & 0x3F);
        }
        if (good && ((extra == 2 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) ||
                     (extra == 3 && (u < 0x10000 || u > 0x10FFFF))))
            good = false;
        if (!good) {
            fault();
            if (stopAtFirstFault)
                return scan;
            continue;
        }
        ++scan.multiByte;
        p += extra + 1;
    }
    return scan;
}

bool isValidUtf8(QByteArrayView bytes)
{
    return scanUtf8(bytes, true).faults == 0;
}

// UTF-8 with a few bytes that do not belong (a name pasted from elsewhere, a cut-off character): at least
// ten well-formed characters beyond ASCII for every fault. Text in the code page fails far more often.
bool isMostlyUtf8(const Utf8Scan& scan)
{
    return scan.faults > 0 && scan.faults * 10 <= scan.multiByte;
}

// Characters a list of names or questions is made of.
bool isUsualTextChar(uint u)
{
    return u == u'\t' || u == u'\r' || u == u'\n' || (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x250) ||
           (u >= 0x2000 && u <= 0x206F) || isChineseText(u);
}

// UTF-16 without a byte-order mark, as some editors save it. Text with NUL bytes is never UTF-8 or the
// code page: the half of the pairs that holds more NULs is the high byte (line ends and ASCII have one).
// Without NULs (Chinese only), the bytes count as UTF-16 only when the caller found them to be neither
// UTF-8 nor the code page and nearly every character reads as usual text, Chinese among it.
std::optional<UserEncoding> utf16WithoutMark(QByteArrayView bytes, bool withNulOnly)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype nulEven = 0;
    qsizetype nulOdd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0)
            ++(i % 2 == 0 ? nulEven : nulOdd);
    }
    const bool withNul = nulEven + nulOdd > 0;
    if (withNulOnly != withNul)
        return std::nullopt;
    // How well the bytes read in one byte order: -1 when they do not read at all.
    auto score = [&](QStringDecoder::Encoding e) {
        QStringDecoder d(e, QStringDecoder::Flag::Stateless);
        const QString text = d.decode(bytes);
        if (d.hasError())
            return -1.0;
        const QList<uint> chars = text.toUcs4();
        if (chars.isEmpty())
            return -1.0;
        const auto usual = std::count_if(chars.begin(), chars.end(), isUsualTextChar);
        const bool chinese = std::any_of(chars.begin(), chars.end(), [](uint u) { return isChineseText(u); });
        if (!withNul && !chinese)
            return -1.0;
        return double(usual) / double(chars.size());
    };
    const double needed = withNul ? 0.9 : 0.98;
    if (withNul) {
        const bool little = nulOdd >= nulEven;
        if (score(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE) >= needed)
            return little ? UserEncoding::Utf16Le : UserEncoding::Utf16Be;
        return std::nullopt;
    }
    const double le = score(QStringDecoder::Utf16LE);
    const double be = score(QStringDecoder::Utf16BE);
    if (std::max(le, be) < needed)
        return std::nullopt;
    return le >= be ? UserEncoding::Utf16Le : UserEncoding::Utf16Be;
}

UserEncoding detectEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return UserEncoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return UserEncoding::Utf16LeBom;
    if (bytes.startsWith("\xFE\xFF"))
        return UserEncoding::Utf16BeBom;
    if (const auto utf16 = utf16WithoutMark(bytes, true))
        return *utf16;
    // Text in the code page is almost never valid UTF-8, while UTF-8 text often passes as GBK.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return UserEncoding::CodePage;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Code-page text usually fails within its first characters: check before decoding the whole file.
    if (isValidUtf8(bytes)) {
        if (!readsBetterInCodePage(utf8.decode(bytes), bytes))
            return UserEncoding::Utf8;
        return UserEncoding::CodePage;
    }
    if (isMostlyUtf8(scanUtf8(bytes, false)) && !readsBetterInCodePage(utf8.decode(bytes), bytes))
        return UserEncoding::Utf8;
    if (!isValidGbk(bytes)) {
        if (const auto utf16 = utf16WithoutMark(bytes, false))
            return *utf16;
    }
    return UserEncoding::CodePage;
}

// The decoded text and whether every byte belonged to the encoding.
QString decodeAs(UserEncoding encoding, QByteArrayView bytes, bool* clean)
{
    auto withDecoder = [&](QStringDecoder::Encoding e, qsizetype skip) {
        QStringDecoder d(e, QStringDecoder::Flag::Stateless);
        QString text = d.decode(bytes.sliced(skip));
        if (clean)
            *clean = !d.hasError();
        return text;
    };
    switch (encoding) {
    case UserEncoding::Utf8Bom:
        return withDecoder(QStringDecoder::Utf8, 3);
    case UserEncoding::Utf16LeBom:
        return withDecoder(QStringDecoder::Utf16LE, 2);
    case UserEncoding::Utf16BeBom:
        return withDecoder(QStringDecoder::Utf16BE, 2);
    case UserEncoding::Utf16Le:
        return withDecoder(QStringDecoder::Utf16LE, 0);
    case UserEncoding::Utf16Be:
        return withDecoder(QStringDecoder::Utf16BE, 0);
    case UserEncoding::Utf8:
        return withDecoder(QStringDecoder::Utf8, 0);
    case UserEncoding::CodePage:
        break;
    }
    if (clean)
        *clean = isValidGbk(bytes);
    return fromGbk(bytes);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString reasonOf(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘已满或空间不足");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法创建或打开（文件夹只读、没有写入权限或路径不存在）");
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原来的文件");
    case QFileDevice::WriteError:
        return QStringLiteral("写入出错（磁盘可能已满或文件不可写）");
    default:
        return QStringLiteral("写入失败");
    }
}

QString reasonOfErrno(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满或空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("无法创建或打开（文件夹只读、没有写入权限或路径不存在）");
    default:
        return QStringLiteral("写入出错");
    }
}

QString withDetail(const QString& reason, const QString& detail)
{
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray* bytes, qint64 maxSize)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    if (size > maxSize)
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QString ReadTextFile(const QString& path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes))
        return {};
    return joinLines(fromGbk(bytes));
}

QString DecodeUserText(QByteArrayView bytes, QList<int>* faultyLines)
{
    const UserEncoding encoding = detectEncoding(bytes);
    if (faultyLines) {
        faultyLines->clear();
        if (encoding == UserEncoding::Utf8 || encoding == UserEncoding::Utf8Bom) {
            const qsizetype skip = encoding == UserEncoding::Utf8Bom ? 3 : 0;
            const Utf8Scan scan = scanUtf8(bytes.sliced(skip), false);
            // Lines counted as an editor shows them: CR LF, a lone CR and a lone LF each end one.
            int line = 1;
            qsizetype at = skip;
            for (const qsizetype offset : scan.faultOffsets) {
                for (; at < skip + offset; ++at) {
                    if (bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 >= bytes.size() || bytes[at + 1] != '\n')))
                        ++line;
                }
                if (faultyLines->isEmpty() || faultyLines->last() != line)
                    faultyLines->append(line);
            }
        }
    }
    return decodeAs(encoding, bytes, nullptr);
}

QString ReadListFile(const QString& path, QList<int>* faultyLines)
{
    if (faultyLines)
        faultyLines->clear();
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes))
        return {};
    return joinLines(DecodeUserText(bytes, faultyLines));
}

QString FaultyLinesText(const QString& path, const QList<int>& lines)
{
    constexpr qsizetype Named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(lines.size(), Named); ++i)
        numbers.append(QString::number(lines[i]));
    QString where = numbers.join(u'、');
    if (lines.size() > Named)
        where += QStringLiteral(" 等");
    return QStringLiteral("文件“") + nativePath(path) + QStringLiteral("”按 UTF-8 编码读入，但第 ") + where +
           QStringLiteral(" 行有不属于 UTF-8 的字节，这些字节显示为“\uFFFD”。其余内容照常读入；"
                          "请用文本编辑器改正这几行并以 UTF-8 编码保存。");
}

bool LooksLikeText(QByteArrayView bytes)
{
    bool clean = false;
    const QString text = decodeAs(detectEncoding(bytes), bytes, &clean);
    if (!clean)
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n' && u != u'\f') || u == 0x7F;
    });
}

QString FileNotSavedText(const QString& path, const QString& reason)
{
    return QStringLiteral("文件“") + nativePath(path) + QStringLiteral("”未能保存：") + reason;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // A file that holds these bytes already stays as it is: nothing to write and nothing to wait for
    // at the disk (most settings files saved at exit have not changed since the start).
    if (QFile existing(path); !bytes.isEmpty() && existing.size() == bytes.size() &&
                              existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    QSaveFile f(path);
    auto fail = [&] {
        if (error)
            *error = FileNotSavedText(path, withDetail(reasonOf(f.error()), f.errorString()));
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail();
    // The buffered device reports a full write even when the disk is full; only flush() tells. A failed
    // write or flush must not reach commit(), which would replace the old file with a short one.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError)
        return fail();
    if (!f.commit()) {
        if (error)
            *error = FileNotSavedText(path, withDetail(reasonOf(f.error()), f.errorString()));
        return false;
    }
    return true;
}

NewFileResult WriteNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return NewFileResult::Exists;
        if (error)
            *error = FileNotSavedText(path, withDetail(reasonOfErrno(errno), QString::fromLocal8Bit(strerror(errno))));
        return NewFileResult::Failed;
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        p += n;
        left -= n;
    }
    if (!err && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        ::unlink(name.constData());
        if (error)
            *error = FileNotSavedText(path, withDetail(reasonOfErrno(err), QString::fromLocal8Bit(strerror(err))));
        return NewFileResult::Failed;
    }
    return NewFileResult::Written;
}

bool SaveTextFile(const QString& text, const QString& path, QString* error)
{
    QByteArray bytes = toGbk(text);
    bytes += "\r\n";
    return WriteFileAtomically(path, bytes, error);
}

bool WriteTXTFile(const QString& text, const QString& path, QString* error)
{
    QByteArray bytes;
    for (const QString& piece : SplitCrLf(text)) {
        bytes += toGbk(piece);
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes, error);
}

QStringList SplitCrLf(const QString& text)
{
    return text.split(QLatin1String("\r\n"));
}

void FileFailures::add(const QString& path, const QString& line)
{
    files.append(path);
    lines.append(line);
}

QString FileFailures::message(const QString& heading) const
{
    return heading + u'\n' + lines.join(u'\n');
}
