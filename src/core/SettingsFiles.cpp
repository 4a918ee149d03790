/*
 * Holds the paths, size check, save order and project loading of the settings files. saveAll runs
 * each write through one local step that records every failure by path. saveReport turns those
 * records into a single error prompt. loadProjects turns the project store's read into what the
 * window needs to continue or stop loading.
 */
#include "core/SettingsFiles.h"

#include "core/ProgramFolder.h"
#include "core/ProjectStore.h"
#include "core/TextFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsFiles {

QString blockedListPath()
{
    return ProgramPath(u"pingbi.dat");
}

QString setAsideOversizedBlockedList()
{
    const QString path = blockedListPath();
    const QFileInfo info(path);
    // A size exactly equal to the limit still counts as within it, so the file is loaded.
    if (!info.isFile() || info.size() <= MaxBlockedListBytes)
        return {};
    // The timestamp goes down to the second, so two set-asides in the same second would aim at the
    // same name.
    const QString aside =
        path + QStringLiteral(".过大-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The limit is shown as whole megabytes (shifted right by 20), while the actual size gets one
    // decimal.
    const QString sizes = QStringLiteral("有 %1 MB，超过了 %2 MB 的上限")
                              .arg(QString::number(double(info.size()) / (1024.0 * 1024.0), 'f', 1))
                              .arg(MaxBlockedListBytes >> 20);
    // When the rename fails the file stays in place, and the message warns that the exit save will
    // overwrite it.
    if (!QFile::rename(path, aside))
        return QStringLiteral("屏蔽名单文件“") + QDir::toNativeSeparators(path) + u'”' + sizes +
               QStringLiteral("，没有载入；它也无法改名，退出时会被这次的屏蔽名单替换。请先把它移走或删去其中不需要的条目。");
    return QStringLiteral("屏蔽名单文件“") + QDir::toNativeSeparators(path) + u'”' + sizes +
           QStringLiteral("，没有载入，已改名为“") + QDir::toNativeSeparators(aside) +
           QStringLiteral("”保存（内容没有丢失）。程序这次从空的屏蔽名单开始。");
}

FileFailures saveAll(const SaveInput& input)
{
    FileFailures failures;
    // A write that fails without filling in its error still gets a generic "写入失败" line naming the
    // file.
    auto step = [&](const QString& path, const std::function<bool(QString*)>& write) {
        QString error;
        if (write(&error))
            return true;
        failures.add(path, error.isEmpty() ? FileNotSavedText(path, QStringLiteral("写入失败")) : error);
        return false;
    };
    // A null projects pointer writes an empty project list rather than skipping Setting.lu.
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
    return failures;
}

Prompt saveReport(const FileFailures& failures)
{
    if (failures.isEmpty())
        return {};
    return Prompt::notice(failures.message(QStringLiteral("保存设置时遇到错误！")), MsgIcon::Error);
}

ProjectsLoad loadProjects()
{
    ProjectsLoad load;
    const std::optional<ProjectStore::Content> content = ProjectStore::read(ProjectStore::filePath());
    if (!content)
        return load;
    load.fileFound = true;
    load.projects = content->projects;
    // The projects read before a fault are kept either way; only the report marks the load as
    // incomplete.
    load.complete = content->error.isEmpty();
    if (!load.complete)
        load.report = Prompt::notice(QStringLiteral("读取设置时遇到错误！") + content->error, MsgIcon::Error);
    return load;
}

} // namespace SettingsFiles
