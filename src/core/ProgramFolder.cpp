/*
 * Decides where the program keeps its data and prepares that folder. PlanProgramFolder() weighs
 * the install folder against a user data folder under the XDG data home: a packaged copy,
 * recognised by InstalledMarkerFile, uses the user folder; a usable install folder is used
 * directly; and an unusable one yields a question offering the user folder.
 * ApplyProgramFolderPlan() then sets the process-wide folder that ProgramFolder() and
 * ProgramPath() return. It also seeds a user folder with the shipped files and keeps a note of the
 * days the user folder stood in, so that a later run in the install folder can say where those
 * records went. The remaining functions probe folders for writability and free space, and clear
 * temporary files left behind by interrupted runs.
 */
#include "core/ProgramFolder.h"

#include "core/PathHelpers.h"
#include "core/TextFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Empty until SetProgramFolder() runs; while it is empty, ProgramFolder() falls back to the
// executable's folder.
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

// Every folder this file hands out ends in '/', so callers can append file names directly.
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
    // QFileInfo::exists() follows links and is false for a dangling one, hence the isSymLink()
    // test. Seeding then treats such an entry as present and does not copy over it.
    return info.exists() || info.isSymLink();
}

// Copies a file that is missing from the target; a copy is made beside the target and renamed, so a
// cut-short copy never leaves a half file under the target's name. The copy belongs to the user.
bool copyMissingFile(const QString& from, const QString& to)
{
    // QFile::copy() does not overwrite an existing file; callers check for the target's presence
    // first.
    if (!QFile::copy(from, to))
        return false;
    // The copy is given owner read/write plus group and other read, so it can be edited by its
    // owner even when the shipped file was read-only.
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
    // SetInstallFolder() overrides where the shipped files are looked for; otherwise the
    // executable's folder is used.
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
    // Only a regular file of the marker's name counts; a folder of that name does not.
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
    // These are the entries copied from the install folder into a user data folder. A folder entry
    // may end in '/', which SeedDataFolder() strips.
    return {QString::fromUtf16(DataFolder::Templates), QString::fromUtf16(DataFolder::Sounds),
            QStringLiteral("操作说明.txt"), QStringLiteral("PrintMB.docx")};
}

QStringList SeedDataFolder(const QString& installFolder, const QString& dataFolder)
{
    const QString from = withSlash(installFolder);
    const QString to = withSlash(dataFolder);
    QStringList failures;
    // Only missing entries are copied, so the user's changes to seeded files survive every run.
    // Each failure is collected as a message, and the loop goes on.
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
        // Entries that are absent from the install folder, or are neither a file nor a folder, are
        // skipped without a message.
        if (!source.isDir())
            continue;
        // The folder's tree, parents before their children.
        QStringList relatives{entry};
        // The top entry is listed first. Each path the iterator finds, hidden ones included, is
        // turned into one relative to the install folder, such as "entry/sub/file".
        QDirIterator it(source.filePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            relatives.append(entry + u'/' + QDir(source.filePath()).relativeFilePath(it.next()));
        for (const QString& relative : relatives) {
            const QFileInfo item(from + relative);
            const QString target = to + relative;
            if (!QFileInfo(QFileInfo(target).path()).isDir())
                continue; // below a folder that could not be made, which is named already
            // A link to a folder is neither made nor copied: it fails this test, and isFile() is
            // false for it.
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

FolderProblem ProbeFolder(const QString& folder)
{
    // A path that is missing or is not a folder counts as Missing before any write is tried.
    if (!QFileInfo(folder).isDir())
        return FolderProblem::Missing;
    // The errno of a failed create or write is mapped to a problem: no space or quota left means
    // Full, a vanished path means Missing, and anything else, such as a permission error, means
    // ReadOnly.
    auto fromErrno = [](int err) {
        if (err == ENOSPC || err == EDQUOT)
            return FolderProblem::Full;
        if (err == ENOENT || err == ENOTDIR)
            return FolderProblem::Missing;
        return FolderProblem::ReadOnly;
    };
    QByteArray name = QFile::encodeName(withSlash(folder) + QStringLiteral(".sortilo-probe-XXXXXX"));
    // mkstemp creates the file under a fresh name, so the probe cannot replace an existing file.
    // The name has the 21-character ".sortilo-probe-XXXXXX" shape that RemoveTemporaryLeftovers()
    // clears if the run stops before unlink.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fromErrno(errno);
    int err = 0;
    // A short write that leaves errno at 0 is counted as a full disk. An fsync failure with
    // EINVAL, meaning the file does not support syncing, is not counted.
    if (::write(fd, "x", 1) != 1)
        err = errno == 0 ? ENOSPC : errno;
    else if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    ::close(fd);
    ::unlink(name.constData());
    if (err != 0)
        return fromErrno(err);
    // Room for a file of the user's, not only for a byte of the probe.
    struct statvfs fs;
    // f_bavail counts the blocks free to unprivileged users, so a folder that took the one-byte
    // probe is still reported Full when none of those blocks is left.
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail == 0)
        return FolderProblem::Full;
    return FolderProblem::None;
}

QString FolderProblemText(FolderProblem problem)
{
    switch (problem) {
    case FolderProblem::None:
        return {};
    case FolderProblem::Missing:
        return QStringLiteral("不存在（或已被移走）");
    case FolderProblem::ReadOnly:
        return QStringLiteral("是只读的（不能写入）");
    case FolderProblem::Full:
        return QStringLiteral("所在的磁盘已满");
    }
    return {};
}


namespace {

// Wraps a path in Chinese quotation marks, with native separators, for messages.
QString native(const QString& path)
{
    return u'“' + QDir::toNativeSeparators(path) + u'”';
}

// The days (yyyy-MM-dd) the note in the user's folder lists for the install folder.
QStringList switchDays(const QString& userFolder, const QString& installFolder)
{
    QByteArray bytes;
    // The note is read with a 1 MiB limit. When ReadWholeFile fails, for example because no note
    // exists, there are no days.
    if (!ReadWholeFile(userFolder + QString::fromUtf16(SwitchNoteFile), &bytes, 1 << 20))
        return {};
    QStringList days;
    // Each line is "folder<TAB>day". The folder must equal the slash-terminated install folder
    // exactly, and a day recorded twice is listed once.
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString folder = line.section(u'\t', 0, 0);
        const QString day = line.section(u'\t', 1, 1).trimmed();
        if (folder == installFolder && !day.isEmpty() && !days.contains(day))
            days.append(day);
    }
    return days;
}

// Rewrites the note with the install folder's lines taken out (or one for today added).
bool rewriteSwitchNote(const QString& userFolder, const QString& installFolder, bool addToday, QString* error)
{
    const QString path = userFolder + QString::fromUtf16(SwitchNoteFile);
    QByteArray bytes;
    // When the read fails the note counts as empty, so the result holds only today's line, or
    // nothing.
    ReadWholeFile(path, &bytes, 1 << 20);
    QStringList kept;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // With addToday, only today's line for this folder is dropped and then added again at the
        // end, so each day appears once. Without it, every line for this folder is dropped.
        if (line.section(u'\t', 0, 0) == installFolder && (!addToday || line.section(u'\t', 1, 1).trimmed() == today))
            continue;
        kept.append(line);
    }
    if (addToday)
        kept.append(installFolder + u'\t' + today);
    // An empty note is deleted rather than written, and a note that is already gone counts as
    // success.
    if (kept.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    return WriteFileAtomically(path, (kept.join(u'\n') + u'\n').toUtf8(), error);
}

// The days are joined with the Chinese enumeration comma, and the message points to the history
// subfolder of the user folder.
QString otherRecordsText(const ProgramFolderPlan& plan, const QStringList& days)
{
    return QStringLiteral("程序文件夹") + native(plan.installFolder) + QStringLiteral("在") + days.join(u'、') +
           QStringLiteral("无法使用，那时程序改用了用户数据文件夹") + native(plan.userFolder) +
           QStringLiteral("：那些天的抽取历史记录在") + native(plan.userFolder + QString::fromUtf16(DataFolder::History)) +
           QStringLiteral("中，那时对项目、名单和屏蔽名单的改动也留在那里。现在程序又使用程序文件夹") +
           native(plan.installFolder) + u'。';
}

} // namespace

ProgramFolderPlan PlanProgramFolder(const QString& installFolder, const QString& userFolder, bool installed,
                                    FolderProblem installProblem)
{
    ProgramFolderPlan plan;
    plan.installFolder = withSlash(installFolder);
    plan.userFolder = withSlash(userFolder);
    // A packaged copy keeps its data in the user folder without probing, and no question is asked.
    if (installed) {
        plan.folder = plan.userFolder;
        return plan;
    }
    // A usable install folder wins. If the switch note lists days for it, a notice about the
    // records left in the user folder is prepared.
    if (installProblem == FolderProblem::None) {
        plan.folder = plan.installFolder;
        if (const QStringList days = switchDays(plan.userFolder, plan.installFolder); !days.isEmpty())
            plan.notice = otherRecordsText(plan, days);
        return plan;
    }
    plan.problem = installProblem;
    plan.folder = plan.userFolder;
    // Only on this fall-back path is the user folder created and probed, so the question can say
    // whether it can be used at all.
    QDir().mkpath(plan.userFolder);
    plan.userProblem = ProbeFolder(plan.userFolder);
    plan.question = QStringLiteral("程序文件夹") + native(plan.installFolder) + FolderProblemText(installProblem) +
                    QStringLiteral("，设置、名单和抽取历史记录无法保存在那里。\n\n");
    if (plan.userProblem == FolderProblem::None)
        plan.question += QStringLiteral("可以改用用户数据文件夹") + native(plan.userFolder) +
                         QStringLiteral("继续：这次运行的设置、屏蔽名单和抽取历史记录都保存在那里；程序文件夹中原有的项目、"
                                        "名单和历史记录这次看不到，但仍在原处，以后程序回到程序文件夹时会说明这次的记录在哪里。");
    else
        plan.question += QStringLiteral("用户数据文件夹") + native(plan.userFolder) +
                         FolderProblemText(plan.userProblem) +
                         QStringLiteral("，也无法使用：继续运行的话，设置和抽取历史记录都无法保存。");
    plan.question += QStringLiteral("\n\n选“是”改用用户数据文件夹继续，选“否”退出程序。");
    return plan;
}

ProgramFolderPlan PlanProgramFolder()
{
    const QString install = InstallFolder();
    const bool installed = IsInstalledCopy(install);
    // The install folder is probed only when the copy is not packaged.
    return PlanProgramFolder(install, UserDataFolder(), installed,
                             installed ? FolderProblem::None : ProbeFolder(install));
}

QString ApplyProgramFolderPlan(const ProgramFolderPlan& plan)
{
    // ProgramFolder() changes here for the whole process, before any seeding, so every later call
    // returns the chosen folder.
    SetProgramFolder(plan.folder);
    QStringList problems;
    // Any folder other than the install folder is a user folder and receives the shipped files.
    // Today is added to the switch note only when the user folder replaces an unusable install
    // folder and the user folder itself passed its probe.
    if (plan.folder != plan.installFolder) {
        QDir().mkpath(plan.folder);
        problems = SeedDataFolder(plan.installFolder, plan.folder);
        QString error;
        if (plan.problem != FolderProblem::None && plan.userProblem == FolderProblem::None &&
            !rewriteSwitchNote(plan.userFolder, plan.installFolder, true, &error))
            problems.append(error);
    } else if (!plan.notice.isEmpty()) {
        // Said once at start; the file stays in the program folder for whoever looks there later (not
        // among the history files, which statistics read).
        QString error;
        // The notice is saved first, and the note's lines are removed only after that succeeds. If
        // the save fails, the days stay in the note, and the notice is built again at the next
        // start.
        if (!SaveTextFile(plan.notice, plan.installFolder + QString::fromUtf16(OtherRecordsFile), &error))
            problems.append(error);
        else if (!rewriteSwitchNote(plan.userFolder, plan.installFolder, false, &error))
            problems.append(error);
    }
    if (problems.isEmpty())
        return {};
    // All problems are reported together as one message, one per line; an empty result means the
    // folder is ready.
    return QStringLiteral("数据文件夹") + native(plan.folder) + QStringLiteral("没有准备完整：\n") + problems.join(u'\n');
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
    // Each standard subfolder is made under the current ProgramFolder(), so they land in the
    // chosen folder only after ApplyProgramFolderPlan() has run.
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
    // lstat is used rather than stat, so a link standing in for the folder fails. The 077 mask
    // takes the group and other permission bits.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool isTemporarySuffix(QStringView suffix)
{
    // Matches the shape of the six letters or digits that fill the XXXXXX part of a temporary
    // name.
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
    // Each picked name is checked with lstat and unlinked only when it is a regular file. Only
    // files actually removed are reported, as decoded paths.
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
    // The static directory lasts until the program ends, when QTemporaryDir removes it with its
    // contents. If it could not be made, or is not private, every call returns an empty string.
    if (!dir.isValid() || !isPrivateFolder(dir.path()))
        return {};
    return dir.path() + u'/';
}

bool IsFolderWritable(const QString& folder)
{
    // QTemporaryFile deletes the probe when it goes out of scope. A crash before that leaves a
    // name that RemoveTemporaryLeftovers() recognises.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".sortilo-probe-XXXXXX")));
    if (!probe.open())
        return false;
    // Both the write and the flush must succeed, so a disk that fails only when the byte is
    // flushed still reports the folder as not writable.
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
    // These are the settings and data files kept in the program folder. RemoveTemporaryLeftovers()
    // treats "<name>.XXXXXX" for any of them as a leftover.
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
            // dot is where the '.' before a six-character suffix would stand. For example,
            // "pingbi.dat.Ab12Cd" has size 17 and dot 10, leaving "pingbi.dat" to look up.
            const qsizetype dot = name.size() - 7;
            // The probe prefix is 15 characters and its suffix 6, hence the fixed size of 21.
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
            // In the advanced-records folder, any name ending in ".aqr" plus a six-character
            // suffix qualifies, whatever comes before ".aqr".
            return dot > 0 && name[dot] == u'.' && isTemporarySuffix(QStringView(name).sliced(dot + 1)) &&
                   name.first(dot).endsWith(QStringLiteral(".aqr"));
        },
        removed);
    return removed;
}
