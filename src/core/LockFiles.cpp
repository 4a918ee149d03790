#include "core/LockFiles.h"

#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFileInfo>

#include <cmath>

namespace LockFiles {

QString passwordPath()
{
    return ProgramPath(u"zmkm.dat");
}

QString lockStatePath()
{
    return ProgramPath(u"LockState.dat");
}

LockPassword readPassword(const QString& path)
{
    if (!QFileInfo::exists(path))
        return LockPassword();
    return LockPassword::fromFileText(ReadTextFile(path));
}

bool writePassword(const QString& path, LockPassword& password)
{
    if (!password.seal())
        return false;
    const std::optional<QString> line = password.fileText();
    return line && SaveTextFile(*line, path);
}

int readLockState(const QString& path)
{
    const double v = std::nearbyint(Val(ReadTextFile(path)));
    if (!std::isfinite(v) || v < -32768 || v > 32767)
        return 0;
    return int(v);
}

bool writeLockState(const QString& path, int state)
{
    return SaveTextFile(QString::number(state), path);
}

} // namespace LockFiles
