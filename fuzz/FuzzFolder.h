#pragma once

#include "core/ProgramFolder.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// One program folder for a whole fuzzing run, in memory where there is such a place (readers that write
// their defaults, and saves that sync, stay fast). The name tells the runs apart.
inline const QString& FuzzProgramFolder(const QString& name)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/") + name + QStringLiteral("-XXXXXX")
                                 : QDir::tempPath() + u'/' + name + QStringLiteral("-XXXXXX"));
    static const QString path = [] {
        if (!dir.isValid())
            std::abort();
        SetProgramFolder(dir.path());
        return dir.path() + u'/';
    }();
    return path;
}
