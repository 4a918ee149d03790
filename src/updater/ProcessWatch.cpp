#include "updater/ProcessWatch.h"

#include <QFile>

#include <cerrno>
#include <signal.h>

namespace ProcessWatch {

bool isRunning(qint64 pid)
{
    if (pid <= 0 || pid > 0x3fffffff)
        return false;
    // Signal 0 only asks whether the process exists.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(512);
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X'))
            return false;
    }
    return true;
}

} // namespace ProcessWatch
