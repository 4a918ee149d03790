#pragma once

#include "core/LockPassword.h"

#include <QString>

// The two files of the access lock.
//   zmkm.dat       the password's hash on one line (CR LF after it)
//   LockState.dat  the lock state as decimal text, "1" locked, "0" unlocked
namespace LockFiles {

using Password = LockPassword;

// ProgramFolder() + "zmkm.dat" / "LockState.dat".
QString passwordPath();
QString lockStatePath();

// The empty password when the file is missing. An old file holding the password in the clear is
// taken as it is; the password then reports needsRewrite().
LockPassword readPassword(const QString& path);
// Hashes a password still held in the clear, then writes the hash. Never writes the password
// itself: when no hash can be made the file is left as it is and false returned. A failure is described
// in *error, naming the file. Once written, the password no longer needsSaving().
bool writePassword(const QString& path, LockPassword& password, QString* error = nullptr);

// The integer value of the text, rounded to a whole number; 0 (unlocked) when the file is missing,
// holds no number or a value beyond 16 bits. Values other than 0 and 1 are kept as they are.
int readLockState(const QString& path);
bool writeLockState(const QString& path, int state, QString* error = nullptr);

} // namespace LockFiles
