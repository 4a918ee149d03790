#include "core/SettingsFiles.h"

#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ProjectStore.h"
#include "core/TextFiles.h"

namespace SettingsFiles {

QString blockedListPath()
{
    return ProgramPath(u"pingbi.dat");
}

bool saveAll(const SaveInput& input)
{
    QString error;
    if (!ProjectStore::write(ProjectStore::filePath(), input.projects ? *input.projects : QList<DrawProject>(),
                             &error)) {
        MessageBox::show(QStringLiteral("保存设置时遇到错误！") + error, MsgIcon::Error);
        return false;
    }
    WindowSettingsFile::write(WindowSettingsFile::filePath(), input.window);
    if (input.saveSoundSet)
        input.saveSoundSet();
    if (input.saveBlockedList)
        input.saveBlockedList();
    if (input.password)
        LockFiles::writePassword(LockFiles::passwordPath(), *input.password);
    LockFiles::writeLockState(LockFiles::lockStatePath(), input.lockState);
    return true;
}

ProjectsLoad loadProjects()
{
    ProjectsLoad load;
    const std::optional<ProjectStore::Content> content = ProjectStore::read(ProjectStore::filePath());
    if (!content)
        return load;
    load.fileFound = true;
    load.projects = content->projects;
    load.complete = content->error.isEmpty();
    if (!load.complete)
        MessageBox::show(QStringLiteral("读取设置时遇到错误！") + content->error, MsgIcon::Error);
    return load;
}

} // namespace SettingsFiles
