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

FileFailures saveAll(const SaveInput& input)
{
    FileFailures failures;
    auto step = [&](const QString& path, const std::function<bool(QString*)>& write) {
        QString error;
        if (write(&error))
            return true;
        failures.add(path, error.isEmpty() ? FileNotSavedText(path, QStringLiteral("写入失败")) : error);
        return false;
    };
    const QList<DrawProject> none;
    if (step(ProjectStore::filePath(), [&](QString* error) {
            return ProjectStore::write(ProjectStore::filePath(), input.projects ? *input.projects : none, error);
        })) {
        step(WindowSettingsFile::filePath(), [&](QString* error) {
            return WindowSettingsFile::write(WindowSettingsFile::filePath(), input.window, error);
        });
        if (input.saveSoundSet)
            step(ProgramPath(u"SoundSet.dat"), input.saveSoundSet);
        if (input.saveBlockedList)
            step(blockedListPath(), input.saveBlockedList);
        if (input.password && input.password->needsSaving())
            step(LockFiles::passwordPath(), [&](QString* error) {
                return LockFiles::writePassword(LockFiles::passwordPath(), *input.password, error);
            });
        step(LockFiles::lockStatePath(), [&](QString* error) {
            return LockFiles::writeLockState(LockFiles::lockStatePath(), input.lockState, error);
        });
    }
    if (!failures.isEmpty())
        MessageBox::show(failures.message(QStringLiteral("保存设置时遇到错误！")), MsgIcon::Error);
    return failures;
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
