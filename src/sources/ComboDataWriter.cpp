/*
 * Replaces the four combined-data files as one set in three passes. First every new text is
 * written to a fresh sibling file. Then each existing target is kept under another sibling name.
 * Finally the temporaries are renamed over the targets in file order. Any failure goes through
 * fail, which puts back kept backups over replaced targets, deletes targets that did not exist
 * before, and removes leftover temporaries and backups. A test hook can make any step for any file
 * fail as an I/O error.
 */
#include "sources/ComboDataWriter.h"

#include "core/Gbk.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ComboDataWriter {

namespace {

FaultHook& faultHook()
{
    // One hook for the whole process; while it is empty, injected always returns false.
    static FaultHook hook;
    return hook;
}

bool injected(Step step, int file)
{
    if (!faultHook() || !faultHook()(step, file))
        return false;
    // Sets errno so an injected failure is reported like a real I/O error.
    errno = EIO;
    return true;
}

// A name beside the file that the start-up clean-up knows as a leftover of an interrupted save:
// the file's name, a dot and six letters or digits.
QString siblingName(const QString& path)
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))]);
    return path + u'.' + suffix;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool exists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Creates a new file beside path holding bytes; its name, or "" (and *error) on failure.
QString writeSibling(const QString& path, const QByteArray& bytes, QString* error)
{
    // Up to 20 random names are tried; a name that already exists is retried, and any other
    // failure ends the attempt at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString sibling = siblingName(path);
        QString why;
        switch (WriteNewFile(sibling, bytes, &why)) {
        case NewFileResult::Written:
            return sibling;
        case NewFileResult::Exists:
            continue;
        case NewFileResult::Failed:
            // The message names the file the user knows, not its temporary name.
            *error = why.replace(sibling, path);
            return {};
        }
    }
    *error = FileNotSavedText(path, QStringLiteral("无法建立临时文件"));
    return {};
}

// Keeps the old contents of path under a name beside it: a second link where the file system has
// them, a copy elsewhere. "" (and *error) on failure.
QString keepOld(const QString& path, QString* error)
{
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString backup = siblingName(path);
        // A hard link keeps the old data without copying it; EEXIST tries another name, and any
        // other error falls back to copying.
        if (::link(from.constData(), QFile::encodeName(backup).constData()) == 0)
            return backup;
        if (errno == EEXIST)
            continue;
        break;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) {
        *error = FileNotSavedText(path, QStringLiteral("原有的文件无法读取"));
        return {};
    }
    return writeSibling(path, bytes, error);
}

void removeFile(const QString& path)
{
    // Cleared entries are empty and skipped, so files already moved or restored are left alone.
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

void syncFolder(const QString& folder)
{
    // Syncing the directory makes the renames durable; a folder that cannot be opened is skipped
    // silently.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void SetFaultHookForTesting(FaultHook hook)
{
    faultHook() = std::move(hook);
}

bool Write(const QString& folder, const ComboDataSet& set, QString* error)
{
    constexpr int Count = 4;
    const std::array<QString, Count> names{QString::fromUtf16(RowsFile), QString::fromUtf16(ActionsFile),
                                           QString::fromUtf16(FieldsFile), QString::fromUtf16(SourceFile)};
    const std::array<const QString*, Count> texts{&set.rows, &set.actions, &set.fields, &set.source};
    std::array<QString, Count> targets;
    std::array<QString, Count> temporaries;
    std::array<QString, Count> backups;
    std::array<bool, Count> hadOld{};
    std::array<bool, Count> replaced{};
    QString why;

    // Removes every temporary and backup name still recorded. Entries are cleared once their files
    // have been renamed elsewhere.
    auto cleanUp = [&] {
        for (int i = 0; i < Count; ++i) {
            removeFile(temporaries[i]);
            removeFile(backups[i]);
        }
    };
    auto fail = [&](const QString& message) {
        // What was put in place goes back to what it was.
        for (int i = 0; i < Count; ++i) {
            // Only targets this call has already replaced are touched.
            if (!replaced[i])
                continue;
            const QByteArray target = QFile::encodeName(targets[i]);
            // The backup name no longer exists after being renamed back, so it is cleared before
            // cleanUp runs.
            if (hadOld[i] && ::rename(QFile::encodeName(backups[i]).constData(), target.constData()) == 0)
                backups[i].clear();
            else if (!hadOld[i])
                ::unlink(target.constData());
        }
        cleanUp();
        if (error)
            *error = QStringLiteral("组合数据未能导入，原有的组合数据保持不变。") + QStringLiteral("\r\n") + message;
        return false;
    };

    for (int i = 0; i < Count; ++i) {
        targets[i] = folder + names[i];
        // Each file is GBK text with a final CR LF.
        QByteArray bytes = toGbk(*texts[i]);
        bytes += "\r\n";
        if (injected(Step::Temporary, i))
            return fail(FileNotSavedText(targets[i], errnoText(EIO)));
        temporaries[i] = writeSibling(targets[i], bytes, &why);
        if (temporaries[i].isEmpty())
            return fail(why);
    }
    for (int i = 0; i < Count; ++i) {
        // Whether the target exists decides both whether a backup is kept and, on failure, whether
        // to restore it or delete it.
        hadOld[i] = exists(QFile::encodeName(targets[i]));
        if (!hadOld[i])
            continue;
        if (injected(Step::Backup, i))
            return fail(FileNotSavedText(targets[i], errnoText(EIO)));
        backups[i] = keepOld(targets[i], &why);
        if (backups[i].isEmpty())
            return fail(why);
    }
    // If renaming file 2 fails, files 0 and 1 get their old contents back through fail.
    for (int i = 0; i < Count; ++i) {
        if (injected(Step::Replace, i) ||
            ::rename(QFile::encodeName(temporaries[i]).constData(), QFile::encodeName(targets[i]).constData()) != 0)
            return fail(FileNotSavedText(targets[i], errnoText(errno)));
        // Once renamed, the temporary name is gone; clearing it keeps cleanUp from removing
        // anything under it.
        temporaries[i].clear();
        replaced[i] = true;
    }
    // On success only the backups remain to remove.
    cleanUp();
    syncFolder(folder);
    return true;
}

} // namespace ComboDataWriter
