#include "office/OoxmlPackage.h"

#include "office/FirstTouch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

#include <libdeflate.h>
#include <zip.h>

#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <vector>

namespace {

QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

QString zipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A name is safe when it is relative and stays inside the package: no leading slash or
// backslash, no drive letter, no "." or ".." segment and no NUL.
bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    if (name.contains(QChar(0)))
        return false;
    int start = 0;
    while (start <= name.size()) {
        int end = start;
        while (end < name.size() && name.at(end) != u'/' && name.at(end) != u'\\')
            ++end;
        const QStringView segment = QStringView(name).mid(start, end - start);
        if (segment == u".." || segment == u".")
            return false;
        start = end + 1;
    }
    return true;
}

QString normalisedPartName(const QString& name)
{
    QString n = name;
    while (n.startsWith(u'/'))
        n.remove(0, 1);
    return n;
}

} // namespace

struct OoxmlPackage::Impl
{
    // The whole file: the archive reads from memory. A file of the usual kind is read into one block
    // taken at once, the others (a pipe, a device) into a growing array.
    FirstTouch::LargeBlock fileBlock;
    QByteArray streamBytes;
    const char* sourceData = nullptr;
    qint64 sourceSize = 0;
    zip_source_t* source = nullptr;
    zip_t* archive = nullptr;
    QStringList names;                    // original entries, archive order (directories left out)
    QHash<QString, zip_uint64_t> indexOf; // name -> archive index
    QHash<QString, QString> lowerToName;  // part names compare without case
    QMap<QString, QByteArray> pending;    // replaced or added parts
    QStringList added;                    // added parts, in the order they were written
    QSet<QString> removed;
    libdeflate_decompressor* inflater = nullptr; // for whole deflated parts, made at the first

    // The compressed bytes of a deflated part.
    struct Packed
    {
        QString name;
        FirstTouch::LargeBlock bytes;
        qint64 packedSize = 0;
        qint64 size = 0; // unpacked, as declared
        quint32 crc = 0;
    };
    // A part unpacked on a second thread for the readLargePart() that follows (see readAhead()).
    struct ReadAhead
    {
        QString name;
        Packed packed;
        OoxmlPartBlock part;
        bool read = false;
        QString error;
        std::thread thread;
        ~ReadAhead()
        {
            if (thread.joinable())
                thread.join();
        }
    };
    std::unique_ptr<ReadAhead> ahead;

    ~Impl()
    {
        ahead.reset();
        if (inflater)
            libdeflate_free_decompressor(inflater);
        if (archive)
            zip_discard(archive); // also frees the source
        else if (source)
            zip_source_free(source);
    }

    bool findEntry(const QString& name, zip_uint64_t* index, zip_stat_t* st, QString* error) const;
    // The memory for a part's bytes: at least its size.
    using Allocate = std::function<char*(qint64 size)>;
    bool readDeflated(const QString& name, const Allocate& allocate, qint64* size, QString* error, bool* done);
    bool takePacked(const QString& name, Packed& out, QString* error, bool* done);
    static bool unpack(const Packed& packed, libdeflate_decompressor* inflater, const Allocate& allocate, qint64* size,
                       QString* error);
    bool readWhole(const QString& name, const OoxmlPackage& package, const Allocate& allocate, qint64* size,
                   QString* error);

    QString actualName(const QString& name) const
    {
        const QString n = normalisedPartName(name);
        if (indexOf.contains(n) || pending.contains(n))
            return n;
        const QString viaCase = lowerToName.value(n.toLower());
        return viaCase.isEmpty() ? n : viaCase;
    }
};

OoxmlPackage::OoxmlPackage() : d(std::make_unique<Impl>()) {}

OoxmlPackage::~OoxmlPackage() = default;
OoxmlPackage::OoxmlPackage(OoxmlPackage&&) noexcept = default;
OoxmlPackage& OoxmlPackage::operator=(OoxmlPackage&&) noexcept = default;

OoxmlPackage OoxmlPackage::create()
{
    return OoxmlPackage();
}

std::optional<OoxmlPackage> OoxmlPackage::open(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<OoxmlPackage> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("无法打开文件：") + path + u' ' + file.errorString());
    if (file.size() > MaxTotalSize)
        return fail(tr("文件太大：") + path);
    OoxmlPackage package;
    Impl& d = *package.d;
    if (file.isSequential() || file.size() == 0) {
        d.streamBytes = file.readAll();
        d.sourceData = d.streamBytes.constData();
        d.sourceSize = d.streamBytes.size();
    } else {
        // Read into memory mapped at once (readAll() grows its buffer a page fault at a time).
        d.fileBlock = FirstTouch::makeLargeBlock(size_t(file.size()));
        if (!d.fileBlock)
            return fail(tr("内存不足，无法读取文件：") + path);
        char* data = d.fileBlock.get();
        FirstTouch::mapForWriting(data, file.size());
        qint64 got = 0;
        while (got < file.size()) {
            const qint64 n = file.read(data + got, file.size() - got);
            if (n <= 0)
                break;
            got += n;
        }
        d.sourceData = data;
        d.sourceSize = got; // the file got shorter while we read it
    }
    file.close();
    if (d.sourceSize == 0)
        return fail(tr("文件是空的：") + path);

    zip_error_t zerror;
    zip_error_init(&zerror);
    d.source = zip_source_buffer_create(d.sourceData, zip_uint64_t(d.sourceSize), 0, &zerror);
    if (!d.source) {
        const QString why = zipErrorText(&zerror);
        zip_error_fini(&zerror);
        return fail(tr("无法读取文件：") + path + u' ' + why);
    }
    d.archive = zip_open_from_source(d.source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror);
    if (!d.archive) {
        const QString why = zipErrorText(&zerror);
        zip_error_fini(&zerror);
        zip_source_free(d.source);
        d.source = nullptr;
        return fail(tr("不是有效的 Office 文件（zip 包已损坏或不完整）：") + path + u' ' + why);
    }
    zip_error_fini(&zerror);

    const zip_int64_t count = zip_get_num_entries(d.archive, 0);
    if (count < 0 || count > 100000)
        return fail(tr("zip 包的条目数不合理：") + path);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d.archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail(tr("zip 包的目录已损坏：") + path);
        const QString name = QString::fromUtf8(st.name);
        if (!isSafeEntryName(name))
            return fail(tr("zip 包含有不安全的条目名：") + name);
        if (name.endsWith(u'/'))
            continue; // a folder entry
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > MaxEntrySize)
            return fail(tr("zip 包中的条目太大：") + name);
        total += (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (total > MaxTotalSize)
            return fail(tr("zip 包解压后总大小超出限制：") + path);
        if (d.indexOf.contains(name))
            continue; // a duplicate name: the first entry counts
        d.names.append(name);
        d.indexOf.insert(name, zip_uint64_t(i));
        d.lowerToName.insert(name.toLower(), name);
    }
    return package;
}

QStringList OoxmlPackage::partNames() const
{
    QStringList result;
    for (const QString& name : std::as_const(d->names)) {
        if (!d->removed.contains(name))
            result.append(name);
    }
    for (const QString& name : std::as_const(d->added)) {
        if (!d->removed.contains(name))
            result.append(name);
    }
    return result;
}

bool OoxmlPackage::hasPart(const QString& name) const
{
    const QString n = d->actualName(name);
    if (d->removed.contains(n))
        return false;
    return d->pending.contains(n) || d->indexOf.contains(n);
}

std::optional<QByteArray> OoxmlPackage::readPart(const QString& name, QString* error) const
{
    const auto p = d->pending.constFind(d->actualName(name));
    if (p != d->pending.constEnd() && !d->removed.contains(p.key()))
        return p.value();
    QByteArray bytes;
    qint64 size = 0;
    const bool read = d->readWhole(
        name, *this,
        [&bytes](qint64 n) {
            bytes = QByteArray(qsizetype(n), Qt::Uninitialized);
            return bytes.data();
        },
        &size, error);
    if (!read)
        return std::nullopt;
    bytes.truncate(qsizetype(size));
    return bytes;
}

std::optional<OoxmlPartBlock> OoxmlPackage::readLargePart(const QString& name, QString* error) const
{
    const QString n = d->actualName(name);
    if (d->ahead && d->ahead->name == n && !d->pending.contains(n) && !d->removed.contains(n)) {
        const std::unique_ptr<Impl::ReadAhead> ahead = std::move(d->ahead);
        ahead->thread.join();
        if (!ahead->read) {
            if (error)
                *error = ahead->error;
            return std::nullopt;
        }
        return std::move(ahead->part);
    }
    OoxmlPartBlock part;
    const bool read = d->readWhole(
        name, *this,
        [&part](qint64 n) {
            part.block = FirstTouch::makeLargeBlock(size_t(n));
            return part.block.get();
        },
        &part.size, error);
    if (!read)
        return std::nullopt;
    return part;
}

// A part whole (pending changes included): deflated parts in one call, the others through a reader.
bool OoxmlPackage::Impl::readWhole(const QString& name, const OoxmlPackage& package, const Allocate& allocate,
                                   qint64* size, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString n = actualName(name);
    if (const auto p = pending.constFind(n); p != pending.constEnd() && !removed.contains(n)) {
        char* out = allocate(p.value().size());
        if (!out)
            return fail(tr("内存不足，无法读取部件：") + name);
        std::memcpy(out, p.value().constData(), size_t(p.value().size()));
        *size = p.value().size();
        return true;
    }
    bool done = false;
    const bool inflated = readDeflated(name, allocate, size, error, &done);
    if (done)
        return inflated;
    std::unique_ptr<OoxmlPartReader> reader = package.openPart(name, error);
    if (!reader)
        return false;
    char* out = allocate(reader->size());
    if (!out)
        return fail(tr("内存不足，无法读取部件：") + name);
    FirstTouch::mapForWriting(out, reader->size());
    qint64 got = 0;
    for (;;) {
        const qint64 n = reader->read(out + got, reader->size() - got);
        if (n < 0)
            return fail(reader->error());
        if (n == 0)
            break;
        got += n;
    }
    *size = got;
    return true;
}

// The archive entry of a part that is neither pending nor removed, with the checks every read
// makes first: false (and *error) when it is missing, unreadable, too large or encrypted.
bool OoxmlPackage::Impl::findEntry(const QString& name, zip_uint64_t* index, zip_stat_t* st, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto it = indexOf.constFind(actualName(name));
    if (it == indexOf.constEnd() || !archive)
        return fail(tr("缺少部件：") + name);
    zip_stat_init(st);
    if (zip_stat_index(archive, it.value(), 0, st) != 0 || !(st->valid & ZIP_STAT_SIZE))
        return fail(tr("无法读取部件：") + name);
    if (qint64(st->size) > MaxEntrySize)
        return fail(tr("部件太大：") + name);
    if ((st->valid & ZIP_STAT_ENCRYPTION_METHOD) && st->encryption_method != ZIP_EM_NONE)
        return fail(tr("部件已加密：") + name);
    *index = it.value();
    return true;
}

// A deflated part unpacked in one call from its compressed bytes (libdeflate, several times faster
// than unpacking it piece by piece), under the same guards as the reader: never more than the
// declared size, and an error when it holds fewer or more bytes or its checksum fails. *done is
// false when the part is left to the reader (pending, stored, or without sizes to trust).
bool OoxmlPackage::Impl::readDeflated(const QString& name, const Allocate& allocate, qint64* size, QString* error,
                                      bool* done)
{
    Packed packed;
    if (!takePacked(name, packed, error, done))
        return false;
    if (!inflater && !(inflater = libdeflate_alloc_decompressor())) {
        if (error)
            *error = tr("内存不足，无法读取部件：") + name;
        return false;
    }
    return unpack(packed, inflater, allocate, size, error);
}

// The compressed bytes of a deflated part, and what it says of itself: the first half of
// readDeflated(), which needs the archive; the second needs nothing but memory.
bool OoxmlPackage::Impl::takePacked(const QString& name, Packed& out, QString* error, bool* done)
{
    *done = false;
    const QString n = actualName(name);
    if (removed.contains(n) || pending.contains(n) || !indexOf.contains(n))
        return false;
    *done = true;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    zip_uint64_t index = 0;
    zip_stat_t st;
    if (!findEntry(name, &index, &st, error))
        return false;
    const zip_uint64_t needed = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    // The compressed bytes lie inside the file, which is in memory: a larger size is a lie.
    if ((st.valid & needed) != needed || st.comp_method != ZIP_CM_DEFLATE || st.comp_size > zip_uint64_t(sourceSize)) {
        *done = false;
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!file)
        return fail(tr("无法读取部件：") + name + u' ' + QString::fromLocal8Bit(zip_strerror(archive)));
    out.name = name;
    out.bytes = FirstTouch::makeLargeBlock(size_t(st.comp_size));
    if (!out.bytes) {
        zip_fclose(file);
        return fail(tr("内存不足，无法读取部件：") + name);
    }
    const zip_int64_t got = zip_fread(file, out.bytes.get(), st.comp_size);
    const QString readError = got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (got < 0)
        return fail(tr("部件已损坏：") + name + u' ' + readError);
    out.packedSize = qint64(got);
    out.size = qint64(st.size);
    out.crc = st.crc;
    return true;
}

bool OoxmlPackage::Impl::unpack(const Packed& packed, libdeflate_decompressor* inflater, const Allocate& allocate,
                                qint64* size, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString damaged = tr("部件已损坏：") + packed.name + u' ';
    char* bytes = allocate(packed.size);
    if (!bytes)
        return fail(tr("内存不足，无法读取部件：") + packed.name);
    FirstTouch::mapForWriting(bytes, packed.size);
    size_t unpacked = 0;
    switch (libdeflate_deflate_decompress(inflater, packed.bytes.get(), size_t(packed.packedSize), bytes,
                                          size_t(packed.size), &unpacked)) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return fail(damaged + tr("解压后多于记录的 %1 字节").arg(packed.size));
    default:
        return fail(damaged + tr("压缩数据无效"));
    }
    if (unpacked < size_t(packed.size))
        return fail(damaged + tr("解压后只有 %1 字节，少于记录的 %2 字节").arg(qint64(unpacked)).arg(packed.size));
    if (libdeflate_crc32(0, bytes, size_t(packed.size)) != packed.crc)
        return fail(damaged + tr("校验和不符"));
    *size = packed.size;
    return true;
}

void OoxmlPackage::readAhead(const QString& name, qint64 from, qint64 below)
{
    if (d->ahead || std::thread::hardware_concurrency() < 2)
        return;
    zip_uint64_t index = 0;
    zip_stat_t st;
    if (!d->findEntry(name, &index, &st, nullptr) || qint64(st.size) < from || qint64(st.size) >= below)
        return;
    auto ahead = std::make_unique<Impl::ReadAhead>();
    bool done = false;
    if (!d->takePacked(name, ahead->packed, nullptr, &done))
        return; // left to the reading itself, which says what is wrong
    ahead->name = d->actualName(name);
    Impl::ReadAhead* a = ahead.get();
    try {
        ahead->thread = std::thread([a] {
            libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
            if (!inflater) {
                a->error = tr("内存不足，无法读取部件：") + a->packed.name;
                return;
            }
            a->read = Impl::unpack(
                a->packed, inflater,
                [a](qint64 n) {
                    a->part.block = FirstTouch::makeLargeBlock(size_t(n));
                    return a->part.block.get();
                },
                &a->part.size, &a->error);
            libdeflate_free_decompressor(inflater);
            a->packed.bytes.reset();
        });
    } catch (const std::system_error&) {
        return; // no thread to be had: the part is read when asked for
    }
    d->ahead = std::move(ahead);
}

std::unique_ptr<OoxmlPartReader> OoxmlPackage::openPart(const QString& name, QString* error) const
{
    auto fail = [error](const QString& why) -> std::unique_ptr<OoxmlPartReader> {
        if (error)
            *error = why;
        return nullptr;
    };
    const QString n = d->actualName(name);
    if (d->removed.contains(n))
        return fail(tr("缺少部件：") + name);
    std::unique_ptr<OoxmlPartReader> reader(new OoxmlPartReader());
    reader->m_name = name;
    const auto p = d->pending.constFind(n);
    if (p != d->pending.constEnd()) {
        reader->m_bytes = p.value();
        reader->m_size = p.value().size();
        return reader;
    }
    zip_uint64_t index = 0;
    zip_stat_t st;
    if (!d->findEntry(name, &index, &st, error))
        return nullptr;

    reader->m_file = zip_fopen_index(d->archive, index, 0);
    if (!reader->m_file)
        return fail(tr("无法读取部件：") + name + u' ' + QString::fromLocal8Bit(zip_strerror(d->archive)));
    reader->m_size = qint64(st.size);
    return reader;
}

OoxmlPartReader::~OoxmlPartReader()
{
    if (m_file)
        zip_fclose(m_file);
}

qint64 OoxmlPartReader::read(char* buffer, qint64 max)
{
    if (!m_error.isEmpty())
        return -1;
    if (!m_file) { // a pending part
        const qint64 n = std::min(max, m_size - m_got);
        std::memcpy(buffer, m_bytes.constData() + m_got, size_t(n));
        m_got += n;
        return n;
    }
    QString why;
    if (m_got < m_size && max > 0) {
        // Never ask for more than the declared size: a lying header cannot make us unpack more.
        const zip_int64_t n = zip_fread(m_file, buffer, zip_uint64_t(std::min(max, m_size - m_got)));
        if (n > 0) {
            m_got += n;
            return n;
        }
        if (n < 0)
            why = QString::fromLocal8Bit(zip_file_strerror(m_file));
        else
            why = tr("解压后只有 %1 字节，少于记录的 %2 字节").arg(m_got).arg(m_size);
    } else if (m_got >= m_size && !m_checked) {
        m_checked = true;
        char extra = 0;
        const zip_int64_t n = zip_fread(m_file, &extra, 1);
        if (n > 0)
            why = tr("解压后多于记录的 %1 字节").arg(m_size);
        else if (n < 0) // the checksum is checked at the end
            why = QString::fromLocal8Bit(zip_file_strerror(m_file));
    }
    if (why.isEmpty())
        return 0;
    m_error = tr("部件已损坏：") + m_name + u' ' + why;
    return -1;
}

void OoxmlPackage::writePart(const QString& name, const QByteArray& bytes)
{
    const QString n = d->actualName(name);
    d->removed.remove(n);
    if (!d->indexOf.contains(n) && !d->pending.contains(n)) {
        d->added.append(n);
        d->lowerToName.insert(n.toLower(), n);
    }
    d->pending.insert(n, bytes);
}

void OoxmlPackage::removePart(const QString& name)
{
    const QString n = d->actualName(name);
    d->pending.remove(n);
    if (d->added.removeAll(n) == 0)
        d->removed.insert(n);
    else
        d->lowerToName.remove(n.toLower());
}

bool OoxmlPackage::save(const QString& path, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QStringList parts = partNames();
    if (parts.isEmpty())
        return fail(tr("没有可保存的内容：") + path);

    const QFileInfo target(path);
    if (target.isDir())
        return fail(tr("目标是一个文件夹：") + path);
    const QString folder = target.absolutePath();
    if (!QDir(folder).exists())
        return fail(tr("文件夹不存在：") + folder);

    // A unique temporary name beside the target, so that the final rename stays on one file system.
    QString tempPath;
    {
        QTemporaryFile probe(folder + QStringLiteral("/.~") + target.fileName() + QStringLiteral(".XXXXXX"));
        probe.setAutoRemove(false);
        if (!probe.open())
            return fail(tr("无法在此文件夹中写入：") + folder + u' ' + probe.errorString());
        tempPath = probe.fileName();
        probe.close();
    }
    const QByteArray tempName = QFile::encodeName(tempPath);
    int zerr = 0;
    zip_t* out = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!out) {
        QFile::remove(tempPath);
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        const QString why = zipErrorText(&e);
        zip_error_fini(&e);
        return fail(tr("无法创建文件：") + tempPath + u' ' + why);
    }
    auto abandon = [&](const QString& why) {
        zip_discard(out);
        QFile::remove(tempPath);
        return fail(why);
    };

    // Parts keep their order; a new package gets [Content_Types].xml first, as Office writes it.
    QStringList order = parts;
    const QString contentTypes = QStringLiteral("[Content_Types].xml");
    if (d->added.contains(contentTypes) && order.removeAll(contentTypes) > 0)
        order.prepend(contentTypes);

    for (const QString& name : std::as_const(order)) {
        const QByteArray utf8Name = name.toUtf8();
        zip_source_t* src = nullptr;
        const auto p = d->pending.constFind(name);
        if (p != d->pending.constEnd()) {
            // The bytes stay alive in d->pending until zip_close below.
            src = zip_source_buffer(out, p.value().constData(), zip_uint64_t(p.value().size()), 0);
        } else {
            // Untouched: the compressed bytes are copied as they are.
            src = zip_source_zip(out, d->archive, d->indexOf.value(name), ZIP_FL_COMPRESSED, 0, -1);
        }
        if (!src)
            return abandon(tr("无法写入部件：") + name + u' ' + QString::fromLocal8Bit(zip_strerror(out)));
        const zip_int64_t index = zip_file_add(out, utf8Name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            return abandon(tr("无法写入部件：") + name + u' ' + QString::fromLocal8Bit(zip_strerror(out)));
        }
        if (p != d->pending.constEnd())
            zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(out) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(out));
        zip_discard(out);
        QFile::remove(tempPath);
        return fail(tr("无法写入文件：") + path + u' ' + why);
    }
    if (target.exists()) { // keep the permissions of the file we replace
        QFile::setPermissions(tempPath, QFile::permissions(path));
    } else { // a new file gets the usual permissions, not those of a private temporary file
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tempName.constData(), 0666 & ~mask);
    }
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tempPath);
        return fail(tr("无法替换文件：") + path);
    }
    return true;
}

QString OoxmlPackage::resolveTarget(const QString& sourcePart, const QString& target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace(u'\\', u'/');
    QString joined;
    if (t.startsWith(u'/')) {
        joined = t;
    } else {
        const QString source = normalisedPartName(sourcePart);
        const int slash = source.lastIndexOf(u'/');
        joined = (slash >= 0 ? source.left(slash + 1) : QString()) + t;
    }
    QStringList out;
    for (const QString& segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (out.isEmpty())
                return QString(); // points outside the package
            out.removeLast();
            continue;
        }
        out.append(segment);
    }
    return out.join(u'/');
}
