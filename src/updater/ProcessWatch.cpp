/*
 * Tells whether a process id or a program file is running. It uses kill with signal 0, the state
 * field of /proc/<pid>/stat and the /proc/<pid>/exe links; isProgramRunning() scans each numeric
 * /proc entry and confirms a match with isRunning().
 */
#include "updater/ProcessWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace ProcessWatch {

bool isRunning(qint64 pid)
{
    // Ids outside this range are refused before the cast, so 0 and negative values, which kill()
    // treats as process groups, never reach it.
    if (pid <= 0 || pid > 0x3fffffff)
        return false;
    // Signal 0 only asks whether the process exists.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // When the stat file cannot be read, the process still counts as running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(512);
        // The command name in parentheses may itself contain ')', so the last one is used, and the
        // state letter sits two characters after it. For example, "12 (a) b) Z ..." yields 'Z'.
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X'))
            return false;
    }
    return true;
}

bool isProgramRunning(const QString& path)
{
    const QFileInfo program(path);
    // The canonical path resolves links, to match what the kernel reports in the exe link.
    const QString wanted = program.exists() ? program.canonicalFilePath() : program.absoluteFilePath();
    if (wanted.isEmpty())
        return false;
    const QByteArray wantedBytes = QFile::encodeName(wanted);
    const QByteArray replaced = wantedBytes + " (deleted)"; // the file was swapped while it ran
    const qint64 own = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == own)
            continue;
        char target[4096];
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
        // readlink() does not add a terminator, so only the n bytes it returns are used.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QByteArray exe(target, qsizetype(n));
        if ((exe == wantedBytes || exe == replaced) && isRunning(pid))
            return true;
    }
    return false;
}

} // namespace ProcessWatch
