#include "core/ProgramFolder.h"

#include "core/PathHelpers.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    QString folder = overrideFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void SetProgramFolder(const QString& folder) { overrideFolder() = folder; }

QString ProgramPath(QStringView relative) { return ProgramFolder() + relative.toString(); }

void CreateDataFolders()
{
    for (const char16_t* sub : {DataFolder::History, DataFolder::AdvancedRecords, DataFolder::Names,
                                DataFolder::Questions, DataFolder::Templates, DataFolder::PublicPictures,
                                DataFolder::Sounds})
        CreatePath(ProgramPath(QStringView(sub)));
}

QString ScratchFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/dwltem/");
    CreatePath(folder);
    return folder;
}
