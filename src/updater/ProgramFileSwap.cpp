/*
 * Swaps the listed items from an unpacked release folder into the program folder by renaming them.
 * For each listed name found in the unpacked folder, the old item is renamed into the backup
 * folder and the new one renamed into its place. The list of finished swaps drives rollBack, which
 * reverses them newest first when a later step fails.
 */
#include "updater/ProgramFileSwap.h"

#include "updater/ToolNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace ProgramFileSwap {

namespace {

bool exists(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link counts as present, so it is backed up rather than left in the way.
    return info.exists() || info.isSymLink();
}

bool move(const QString& from, const QString& to)
{
    // std::rename moves whole files or folders without copying, and only within one file system.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QStringList ProgramItems()
{
    return {QString::fromUtf16(ToolNames::MainProgram),
            QString::fromUtf16(ToolNames::Updater),
            QString::fromUtf16(ToolNames::SpeechRepair),
            QStringLiteral("模板"),
            QStringLiteral("Sounds"),
            QStringLiteral("操作说明.txt")};
}

QStringList SpeechItems()
{
    return {QString::fromUtf16(ToolNames::SpeechData)};
}

QString replace(const QString& unpacked, const QString& programFolder, const QString& backup, const QStringList& items)
{
    const QString from = QDir(unpacked).absolutePath() + u'/';
    const QString into = QDir(programFolder).absolutePath() + u'/';
    const QString saved = QDir(backup).absolutePath() + u'/';
    if (!QDir().mkpath(saved))
        return QStringLiteral("无法创建备份文件夹“%1”").arg(QDir::toNativeSeparators(saved));

    struct Done
    {
        QString name;
        bool hadOld;
    };
    QList<Done> done;
    auto rollBack = [&] {
        // The swaps are undone newest first, the reverse of the order they were made in.
        for (qsizetype i = done.size() - 1; i >= 0; --i) {
            const QString target = into + done[i].name;
            // The new item goes back to the unpacked folder, the old one to its place.
            move(target, from + done[i].name);
            if (done[i].hadOld)
                move(saved + done[i].name, target);
        }
    };

    for (const QString& name : items) {
        const QString source = from + name;
        // Listed items that the release does not carry are skipped, and their old copies stay.
        if (!exists(source))
            continue;
        const QString target = into + name;
        const bool hadOld = exists(target);
        if (hadOld && !move(target, saved + name)) {
            rollBack();
            return QStringLiteral("无法备份“%1”，升级已撤消。").arg(QDir::toNativeSeparators(target));
        }
        if (!move(source, target)) {
            // The item of this step is not yet in done, so its old copy is put back here before
            // the others are.
            if (hadOld)
                move(saved + name, target);
            rollBack();
            return QStringLiteral("无法替换“%1”，升级已撤消。").arg(QDir::toNativeSeparators(target));
        }
        done.append({name, hadOld});
    }
    // Nothing was swapped, so the release carried none of the items.
    if (done.isEmpty())
        return QStringLiteral("升级包里没有本程序的文件。");
    return {};
}

} // namespace ProgramFileSwap
