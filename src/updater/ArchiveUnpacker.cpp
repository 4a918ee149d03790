/*
 * Unpacks a zip archive with libzip in two passes. The first pass reads each entry's stats and
 * external attributes, refuses unsafe names, links, special files, type mismatches and sizes over
 * the limits, and collects the accepted entries; nothing is written until every entry has passed.
 * The second pass creates the folders and files below the destination and streams each file
 * through a buffer, checking the byte count against the stated size. A scope guard deletes the
 * files and folders this call created whenever the second pass returns early.
 */
#include "updater/ArchiveUnpacker.h"

#include "office/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>
#include <zip.h>

namespace ArchiveUnpacker {

namespace {

// Builds a failure message naming the archive, with its path in native separators, and the
// problem.
QString fail(const QString& archive, const QString& what)
{
    return QStringLiteral("升级包“%1”不能使用：%2").arg(QDir::toNativeSeparators(archive), what);
}

// Holds what the writing pass needs from one checked entry; index is libzip's index of the entry.
struct Entry
{
    zip_uint64_t index;
    QString name;
    bool directory;
    qint64 size;
    bool executable;
};

} // namespace

bool IsSafeEntryName(const QString& name)
{
    // Empty names, names over 400 characters, absolute paths, back-slashes and colons are refused
    // outright.
    if (name.isEmpty() || name.size() > 400 || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    QString path = name;
    // One trailing slash marks a folder and is dropped before splitting, so "a/b/" checks "a" and
    // "b", while "a//b" yields an empty part and is refused.
    if (path.endsWith(u'/'))
        path.chop(1);
    for (QStringView part : QStringView(path).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
        // Control characters below 0x20 are refused in any part.
        for (QChar c : part)
            if (c.unicode() < 0x20)
                return false;
    }
    return true;
}

QString unpack(const QString& archive, const QString& destination, const Limits& limits)
{
    if (const QString problem = ZipLibraryProblem(); !problem.isEmpty())
        return fail(archive, problem);
    int error = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks while opening, failing the open
    // when they do not pass.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return fail(archive, QStringLiteral("不是完好的zip文件"));
    // The guard discards the handle on every return; nothing is written back to the archive.
    const auto closer = qScopeGuard([zip] { zip_discard(zip); });

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // A negative count is libzip's error result.
    if (count < 0 || count > limits.maxEntries)
        return fail(archive, QStringLiteral("文件个数太多"));

    // First every entry is checked; nothing is written while one of them is refused.
    QList<Entry> entries;
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, i, ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return fail(archive, QStringLiteral("第%1项无法读取").arg(i + 1));
        // ZIP_FL_ENC_GUESS makes libzip hand the name back as UTF-8.
        const QString name = QString::fromUtf8(st.name);
        if (!IsSafeEntryName(name))
            return fail(archive, QStringLiteral("“%1”的路径不安全").arg(name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) != 0)
            return fail(archive, QStringLiteral("“%1”无法读取").arg(name));
        const bool directory = name.endsWith(u'/');
        bool executable = false;
        // On Unix entries the mode sits in the upper 16 bits of the attributes. For example,
        // 0100755 gives type S_IFREG and sets the owner execute bit.
        if (system == ZIP_OPSYS_UNIX) {
            const mode_t mode = mode_t(attributes >> 16);
            const mode_t type = mode & S_IFMT;
            // Type 0 means no type was recorded and is accepted; symbolic links, devices and pipes
            // are refused.
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return fail(archive, QStringLiteral("“%1”是链接或特殊文件").arg(name));
            // A recorded folder type must go with a trailing slash, and a file type must go
            // without one.
            if ((type == S_IFDIR) != directory && type != 0)
                return fail(archive, QStringLiteral("“%1”的类型不符").arg(name));
            executable = (mode & S_IXUSR) != 0;
        }
        // The size is compared unsigned before the cast, so a huge stated size cannot turn
        // negative and slip past.
        if (st.size > zip_uint64_t(limits.maxEntryBytes))
            return fail(archive, QStringLiteral("“%1”太大").arg(name));
        if (directory && st.size != 0)
            return fail(archive, QStringLiteral("“%1”的类型不符").arg(name));
        total += qint64(st.size);
        if (total > limits.maxTotalBytes)
            return fail(archive, QStringLiteral("解压后太大"));
        // Only entries that passed every check reach the list that the writing pass uses.
        entries.append({i, name, directory, qint64(st.size), executable});
    }

    // What this call creates is taken away again when a later entry fails (a damaged entry is only
    // found while it is written): the folder is left as it was.
    QStringList createdFiles, createdFolders;
    bool finished = false;
    // The guard undoes the work on any early return: files first, then folders in reverse creation
    // order, so the deepest go first.
    const auto undo = qScopeGuard([&] {
        if (finished)
            return;
        for (const QString& f : std::as_const(createdFiles))
            QFile::remove(f);
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
    });
    // Before mkpath runs, this notes which ancestors did not exist, outermost first. For example,
    // with /a present, "/a/b/c" notes /a/b and then /a/b/c, so the undo removes only those.
    auto makeFolder = [&createdFolders](const QString& path) {
        QStringList missing;
        for (QString p = QDir::cleanPath(path); !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            // The root is its own parent, which ends the walk there.
            if (p == QFileInfo(p).path())
                break;
        }
        if (!QDir().mkpath(path))
            return false;
        createdFolders += missing;
        return true;
    };
    if (!makeFolder(destination))
        return fail(archive, QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(destination)));
    // Entry names were checked as relative, so putting them after this absolute root keeps them
    // below it.
    const QString root = QDir(destination).absolutePath() + u'/';
    for (const Entry& e : entries) {
        const QString target = root + e.name;
        if (e.directory) {
            if (!makeFolder(target))
                return fail(archive, QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(target)));
            continue;
        }
        if (!makeFolder(QFileInfo(target).path()))
            return fail(archive, QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(target)));
        // A name that is already there (twice in one archive, or a folder and a file) is refused.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            return fail(archive, QStringLiteral("“%1”重复").arg(e.name));
        zip_file_t* file = zip_fopen_index(zip, e.index, 0);
        if (!file)
            return fail(archive, QStringLiteral("“%1”无法解压").arg(e.name));
        const auto fileCloser = qScopeGuard([file] { zip_fclose(file); });
        QFile out(target);
        // NewOnly fails on an existing file, a second guard against overwriting.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(archive, QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(target)));
        // The file is recorded right after creation, so the undo also removes one that was only
        // partly written.
        createdFiles.append(target);
        qint64 written = 0;
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0)
                return fail(archive, QStringLiteral("“%1”已损坏").arg(e.name));
            if (n == 0)
                break;
            written += n;
            // The stated size is checked again while reading: a lying header cannot pass the limit.
            if (written > e.size)
                return fail(archive, QStringLiteral("“%1”太大").arg(e.name));
            if (out.write(buffer, n) != n)
                return fail(archive, QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(target)));
        }
        // Fewer bytes than stated count as damage.
        if (written != e.size)
            return fail(archive, QStringLiteral("“%1”已损坏").arg(e.name));
        if (!out.flush())
            return fail(archive, QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(target)));
        // This gives rw-r--r--, or rwxr-xr-x when the owner execute bit was set in the archive.
        QFileDevice::Permissions p =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (e.executable)
            p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        out.setPermissions(p);
    }
    // Setting this makes the undo guard keep everything this call created.
    finished = true;
    return {};
}

} // namespace ArchiveUnpacker
