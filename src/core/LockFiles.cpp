/*
 * Maps the lock's two files to paths in the program folder and reads and writes them through the
 * text-file helpers, with the password hashed by LockPassword before it is saved.
 */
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

bool writePassword(const QString& path, LockPassword& password, QString* error)
{
    // fileText is asked for only after seal succeeded; a password still in the clear has no hash
    // and gives nothing.
    const std::optional<QString> line = password.seal() ? password.fileText() : std::nullopt;
    if (!line) {
        if (error)
            *error = FileNotSavedText(path, QStringLiteral("无法生成密码的散列值，原来的文件保持不变"));
        return false;
    }
    if (!SaveTextFile(*line, path, error))
        return false;
    // Marked saved only after the write succeeded, so a failed write leaves the password still
    // needing to be saved.
    password.markSaved();
    return true;
}

int readLockState(const QString& path)
{
    // Example: 1.6 rounds to 2, while 40000 lies beyond 16 bits and reads as 0, as do infinities
    // and NaN.
    const double v = std::nearbyint(Val(ReadTextFile(path)));
    if (!std::isfinite(v) || v < -32768 || v > 32767)
        return 0;
    return int(v);
}

bool writeLockState(const QString& path, int state, QString* error)
{
    return SaveTextFile(QString::number(state), path, error);
}

} // namespace LockFiles
