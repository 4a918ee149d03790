#pragma once

#include <QString>

// Unpacks a zip archive into a folder with libzip. Every entry is checked before anything is written:
// absolute names, ".." parts, back-slashes, links and other special files, entries above the size limit
// and archives above the total limit are refused, and the folder stays untouched.
namespace ArchiveUnpacker {

struct Limits
{
    qint64 maxEntryBytes = qint64(512) << 20; // one unpacked file
    qint64 maxTotalBytes = qint64(1) << 30;   // everything unpacked
    qint64 maxEntries = 20000;
};

// True when the entry name is a relative path without "..", "." or empty parts, without '\\' or ':'.
bool IsSafeEntryName(const QString& name);
// Unpacks archive into destination (created when missing). Returns "" on success, else a Chinese message
// naming the archive and, where there is one, the entry.
QString unpack(const QString& archive, const QString& destination, const Limits& limits = {});

} // namespace ArchiveUnpacker
