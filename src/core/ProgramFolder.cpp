#include "core/ProgramFolder.h"

#include "core/PathHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Present in the folder, a link included (even one that points nowhere).
bool entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Copies a file that is missing from the target; a copy is made beside the target and renamed, so a
// cut-short copy never leaves a half file under the target's name. The copy belongs to the user.
bool copyMissingFile(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                  QFile::ReadGroup | QFile::ReadOther);
    return true;
}

QString cannotCopyText(const QString& path)
{
    return QStringLiteral("无法复制“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}
} // namespace

QString ProgramFolder()
{
    QString folder = overrideFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return withSlash(folder);
}

void SetProgramFolder(const QString& folder)
{
    overrideFolder() = folder;
}

namespace {
QString& installOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void SetInstallFolder(const QString& folder) { installOverride() = folder; }

QString InstallFolder()
{
    return withSlash(installOverride().isEmpty() ? QCoreApplication::applicationDirPath() : installOverride());
}

QString UserDataFolder()
{
    // Qt reads $XDG_DATA_HOME and falls back to ~/.local/share.
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("sortilo/");
}

bool IsInstalledCopy(const QString& installFolder)
{
    return QFileInfo(withSlash(installFolder) + QString::fromUtf16(InstalledMarkerFile)).isFile();
}

QString InstalledCopyText(const QString& installFolder)
{
    return QStringLiteral("这份程序由软件包安装，程序文件夹“") + QDir::toNativeSeparators(installFolder) +
           QStringLiteral("”归软件包管理，程序不会改动它：请用系统的软件包管理器（如 apt）升级或修复。");
}

QString ChooseProgramFolder(const QString& installFolder, const QString& userFolder)
{
    // Decided by the package's marker, not by write permission: root can write everywhere.
    if (!IsInstalledCopy(installFolder) && IsFolderWritable(installFolder))
        return withSlash(installFolder);
    QDir().mkpath(userFolder);
    return withSlash(userFolder);
}

QStringList SeededEntries()
{
    return {QString::fromUtf16(DataFolder::Templates), QString::fromUtf16(DataFolder::Sounds),
            QStringLiteral("操作说明.txt"), QStringLiteral("PrintMB.docx")};
}

QStringList SeedDataFolder(const QString& installFolder, const QString& dataFolder)
{
    const QString from = withSlash(installFolder);
    const QString to = withSlash(dataFolder);
    QStringList failures;
    QDir().mkpath(to);
    for (QString entry : SeededEntries()) {
        if (entry.endsWith(u'/'))
            entry.chop(1);
        const QFileInfo source(from + entry);
        if (source.isFile()) {
            if (!entryExists(to + entry) && !copyMissingFile(source.filePath(), to + entry))
                failures.append(cannotCopyText(to + entry));
            continue;
        }
        if (!source.isDir())
            continue;
        // The folder's tree, parents before their children.
        QStringList relatives{entry};
        QDirIterator it(source.filePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            relatives.append(entry + u'/' + QDir(source.filePath()).relativeFilePath(it.next()));
        for (const QString& relative : relatives) {
            const QFileInfo item(from + relative);
            const QString target = to + relative;
            if (!QFileInfo(QFileInfo(target).path()).isDir())
                continue; // below a folder that could not be made, which is named already
            if (item.isDir() && !item.isSymLink()) {
                if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
                    failures.append(cannotCopyText(target));
            } else if (item.isFile() && !entryExists(target) && !copyMissingFile(item.filePath(), target)) {
                failures.append(cannotCopyText(target));
            }
        }
    }
    return failures;
}

QString SetUpProgramFolder()
{
    const QString install = InstallFolder();
    const QString folder = ChooseProgramFolder(install, UserDataFolder());
    SetProgramFolder(folder);
    if (folder == install)
        return {};
    const QStringList failures = SeedDataFolder(install, folder);
    if (failures.isEmpty())
        return {};
    return QStringLiteral("数据文件夹“") + QDir::toNativeSeparators(folder) + QStringLiteral("”没有准备完整：\n") +
           failures.join(u'\n');
}

QString DataFolderText()
{
    return QStringLiteral("数据文件夹：") + QDir::toNativeSeparators(ProgramFolder());
}

QString ProgramPath(QStringView relative)
{
    return ProgramFolder() + relative.toString();
}

void CreateDataFolders()
{
    for (const char16_t* sub :
         {DataFolder::History, DataFolder::AdvancedRecords, DataFolder::Names, DataFolder::Questions,
          DataFolder::Templates, DataFolder::PublicPictures, DataFolder::Sounds})
        CreatePath(ProgramPath(QStringView(sub)));
}

namespace {

// The folder is ours alone: a real folder (not a link), owned by us, closed to everybody else.
bool isPrivateFolder(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool isTemporarySuffix(QStringView suffix)
{
    if (suffix.size() != 6)
        return false;
    for (QChar c : suffix) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

// Removes the regular files of the folder that the predicate picks; never follows a link.
void removeMatching(const QString& folder, const std::function<bool(const QString&)>& pick, QStringList& removed)
{
    const QByteArray dirName = QFile::encodeName(folder);
    DIR* dir = ::opendir(dirName.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (!pick(name))
            continue;
        const QByteArray path = dirName + e->d_name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            removed.append(QFile::decodeName(path));
    }
    ::closedir(dir);
}

} // namespace

QString ScratchFolder()
{
    // Made once per run by mkdtemp: a name nobody can have prepared, mode 0700.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sortilo-") + QString::number(::geteuid()) +
                             QStringLiteral("-XXXXXX"));
    if (!dir.isValid() || !isPrivateFolder(dir.path()))
        return {};
    return dir.path() + u'/';
}

bool IsFolderWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".sortilo-probe-XXXXXX")));
    if (!probe.open())
        return false;
    const bool written = probe.write("x", 1) == 1 && probe.flush();
    probe.close();
    return written;
}

QString ProgramFolderNotWritableText()
{
    return QStringLiteral("程序文件夹“") + QDir::toNativeSeparators(ProgramFolder()) +
           QStringLiteral("”无法写入：设置、屏蔽名单和抽取历史记录都将无法保存。请把程序放到可以写入的文件夹中，"
                          "或检查这个文件夹的权限和磁盘空间。");
}

QStringList ProgramDataFileNames()
{
    return {QStringLiteral("Setting.lu"),
            QStringLiteral("SettingA.lu"),
            QStringLiteral("pingbi.dat"),
            QStringLiteral("XiangMu.dat"),
            QStringLiteral("GeneralSet.dat"),
            QStringLiteral("FontSet.dat"),
            QStringLiteral("TXTColorSet.dat"),
            QStringLiteral("SoundSet.dat"),
            QStringLiteral("DuoPiChiSet.dat"),
            QStringLiteral("FuHeSet.dat"),
            QStringLiteral("zmkm.dat"),
            QStringLiteral("LockState.dat"),
            QStringLiteral("PrintSet.dat"),
            QStringLiteral("UpdateDate.dat"),
            QStringLiteral("ComboDataTempFile.lu"),
            QStringLiteral("ComboDataTempFile_h.lu"),
            QStringLiteral("ComboDataZD.lu"),
            QStringLiteral("ComboDataFileInf.lu"),
            QStringLiteral("VerifiableDraw.dat")};
}

QStringList RemoveTemporaryLeftovers()
{
    QStringList removed;
    const QStringList names = ProgramDataFileNames();
    removeMatching(
        ProgramFolder(),
        [&](const QString& name) {
            const qsizetype dot = name.size() - 7;
            if (name.size() == 21 && name.startsWith(QStringLiteral(".sortilo-probe-")))
                return isTemporarySuffix(QStringView(name).sliced(15)); // left by IsFolderWritable
            return dot > 0 && name[dot] == u'.' && isTemporarySuffix(QStringView(name).sliced(dot + 1)) &&
                   names.contains(name.first(dot));
        },
        removed);
    removeMatching(
        ProgramPath(DataFolder::AdvancedRecords),
        [](const QString& name) {
            const qsizetype dot = name.size() - 7;
            return dot > 0 && name[dot] == u'.' && isTemporarySuffix(QStringView(name).sliced(dot + 1)) &&
                   name.first(dot).endsWith(QStringLiteral(".aqr"));
        },
        removed);
    return removed;
}
