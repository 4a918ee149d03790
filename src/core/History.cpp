/*
 * Writes, lists and clears the program's two record folders and formats and parses the lines of a
 * history file. Every new file name comes from MomentFileName, and writeNewNamed adds a numeric
 * suffix rather than replace an existing file. History texts are stored through textFileBytes as
 * GB18030 with a closing CR LF, while verifiable records are stored as UTF-8. The functions that
 * take RunRecords as a modifiable reference empty them only after a file was written. Clearing
 * goes through recreateFolder, which deletes and rebuilds a folder and lists through leftovers
 * whatever is still there, and every question for the user is returned as a Prompt.
 */
#include "core/History.h"

#include "core/Clock.h"
#include "core/DrawRecords.h"
#include "core/Gbk.h"
#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Pads to two digits, so 5 gives "05"; values of 100 or more keep all their digits.
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// What is left of a folder that was to be emptied: every entry, or the folder itself when it is not one.
FileFailures leftovers(const QString& folder)
{
    FileFailures failures;
    const QFileInfo info(QDir::cleanPath(folder));
    // A missing path, a plain file or a link standing where the folder should be is reported as
    // one failure naming the folder itself.
    if (!info.isDir() || info.isSymLink()) {
        failures.add(info.filePath(), QStringLiteral("文件夹“") + QDir::toNativeSeparators(info.filePath()) +
                                          QStringLiteral("”无法重新建立"));
        return failures;
    }
    // Hidden and system entries are listed too, so nothing left behind goes unreported.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        failures.add(path, u'“' + QDir::toNativeSeparators(path) + QStringLiteral("”未能删除"));
    }
    return failures;
}

// Deletes the folder with everything in it, read-only entries included, and creates it again.
// Returns what could not be removed.
FileFailures recreateFolder(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink()) {
        // A link put in place of the folder: remove the link, never what it points to.
        QFile::remove(info.filePath());
        // While the path is still a link or is not a folder, leftovers reports it as one failure.
        CreatePath(folder);
        return leftovers(folder);
    }
    QDir dir(folder);
    if (dir.exists()) {
        // The folder itself needs owner write and search permission before its entries can be
        // deleted.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOwner);
        // Entries without write permission (read-only folders) would stop the removal half-way.
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QFileInfo(path).isSymLink())
                QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOwner);
        }
        // Its result is not checked: leftovers, run after CreatePath, lists whatever survived.
        dir.removeRecursively();
    }
    CreatePath(folder);
    return leftovers(folder);
}

// Writes the bytes as a new file folder + stem + ending, or stem + "_2" + ending and so on when that
// name is taken. Returns the path or "".
QString writeNewNamed(const QString& folder, const QString& stem, const QString& ending, const QByteArray& bytes,
                      QString* error)
{
    // Example: when "X.txt" and "X_2.txt" exist, the third round writes "X_3.txt"; after 1000
    // taken names it gives up.
    for (int n = 1; n <= 1000; ++n) {
        const QString path = folder + stem + (n == 1 ? QString() : u'_' + QString::number(n)) + ending;
        switch (WriteNewFile(path, bytes, error)) {
        case NewFileResult::Written:
            return path;
        // Any failure other than a taken name stops at once, with no further names tried.
        case NewFileResult::Failed:
            return {};
        case NewFileResult::Exists:
            break;
        }
    }
    if (error)
        *error = FileNotSavedText(folder + stem + ending, QStringLiteral("同名的文件太多"));
    return {};
}

// The bytes the whole-file writer gives for the text.
QByteArray textFileBytes(const QString& text)
{
    // The text goes through toGbk, so characters outside GBK still get GB18030 codes instead of
    // '?'.
    return toGbk(text) + "\r\n";
}

Prompt okCancel(const QString& text, MsgIcon icon, MsgAnswer defaultAnswer)
{
    return {text, icon, MsgButtons::OkCancel, defaultAnswer};
}

// The offer to clear a folder that has grown to RecordFolderWarnCount entries or more.
Prompt folderFullQuestion(const QString& folder, const char16_t* before)
{
    const qsizetype count = CountFolderEntries(folder);
    if (count < RecordFolderWarnCount)
        return {};
    // Here OK is the default answer, while the clearing questions themselves default to Cancel.
    return okCancel(QString::fromUtf16(before) + QString::number(count) +
                        QStringLiteral("个，现在要清除这些记录吗？建议清除以方便管理！"),
                    MsgIcon::Question, MsgAnswer::Ok);
}

} // namespace

QString MomentFileName(const QDateTime& moment, QStringView ending)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The year is padded to four digits, so 987 gives "0987"; fixed-width fields keep the name
    // order the same as the time order.
    return QString::number(d.year()).rightJustified(4, u'0') + u'_' + twoDigits(d.month()) + u'_' +
           twoDigits(d.day()) + u'_' + twoDigits(t.hour()) + QStringLiteral("时") + twoDigits(t.minute()) +
           QStringLiteral("分") + twoDigits(t.second()) + QStringLiteral("秒") + ending.toString();
}

QString HistoryLine(const DrawResult& record)
{
    // The sign goes before the padding: -5 gives "-05", where padding "-5" to two characters would
    // leave it as "-5".
    const QString number = record.Number < 0 ? u'-' + QString::number(-qint64(record.Number)).rightJustified(2, u'0')
                                             : QString::number(record.Number).rightJustified(2, u'0');
    return number + u'☆' + DrawRecords::dateTimeText(record.DrawnAt) + u'☆' +
           DrawRecords::fixedWidth(record.ModeCaption, DrawRecords::ModeCaptionWidth) + u'☆' +
           DrawRecords::fixedWidth(record.SourceName, DrawRecords::SourceNameWidth) + u'☆' + record.Item;
}

std::optional<DrawResult> ParseHistoryLine(QStringView line)
{
    // The item is the rest of the line: it may hold the separator itself.
    qsizetype pos[4];
    qsizetype from = 0;
    // Finds the first four separators in order; fewer than four make the line unreadable.
    for (qsizetype& p : pos) {
        p = line.indexOf(u'☆', from);
        if (p < 0)
            return std::nullopt;
        from = p + 1;
    }
    bool ok = false;
    DrawResult r;
    // toInt accepts the leading '-' that HistoryLine writes, so "-05" reads back as -5.
    r.Number = line.first(pos[0]).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A date that does not fit the format gives an invalid QDateTime but does not reject the line.
    r.DrawnAt = QDateTime::fromString(line.sliced(pos[0] + 1, pos[1] - pos[0] - 1).toString(),
                                      QStringLiteral("yyyy/M/d H:mm:ss"));
    // Caption and source name are taken as they stand, padding included, without trimming.
    r.ModeCaption = line.sliced(pos[1] + 1, pos[2] - pos[1] - 1).toString();
    r.SourceName = line.sliced(pos[2] + 1, pos[3] - pos[2] - 1).toString();
    r.Item = line.sliced(pos[3] + 1).toString();
    return r;
}

QString HistoryFolder() { return ProgramPath(DataFolder::History); }

QString AdvancedRecordFolder() { return ProgramPath(DataFolder::AdvancedRecords); }

QString HistoryText(const RunRecords& records)
{
    QString text;
    for (const DrawResult& r : records) {
        // CR LF goes only between lines, never after the last one.
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += HistoryLine(r);
    }
    return text;
}

QString WriteHistoryFile(RunRecords& records, QString* error)
{
    const QString folder = HistoryFolder();
    // The folder is created even when there is nothing to write.
    CreatePath(folder);
    if (records.isEmpty())
        return {};
    const QString name = CleanFileName(MomentFileName(Clock::now(), u""));
    const QString path =
        writeNewNamed(folder, name, QStringLiteral(".txt"), textFileBytes(HistoryText(records)), error);
    if (path.isEmpty())
        return {};
    // Emptied only once the file exists, so after a failed write the records remain for a later
    // flush or for saving elsewhere.
    records.clear();
    return path;
}

QString WriteRecoveredHistoryFile(const RunRecords& records, QString* error)
{
    const QString folder = HistoryFolder();
    CreatePath(folder);
    if (records.isEmpty())
        return {};
    const QString name = CleanFileName(MomentFileName(Clock::now(), u"_恢复"));
    return writeNewNamed(folder, name, QStringLiteral(".txt"), textFileBytes(HistoryText(records)), error);
}

QString WriteVerifiableRecordFile(const QString& text, QString* error)
{
    const QString folder = HistoryFolder();
    CreatePath(folder);
    const QString name = CleanFileName(MomentFileName(Clock::now(), u"_可验证记录"));
    // Stored as UTF-8 without the CR LF that textFileBytes adds, and a file is written even for
    // empty text.
    return writeNewNamed(folder, name, QStringLiteral(".vrec"), text.toUtf8(), error);
}

Prompt UnsavedRecordsQuestion(const QString& error, qsizetype count)
{
    return {error + QStringLiteral("\n\n本次运行的") + QString::number(count) +
                QStringLiteral("条抽取记录还没有保存。要把它们另存到其他位置吗？"),
            MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::Yes};
}

QString UnsavedRecordsSaveCaption() { return QStringLiteral("保存抽取记录"); }

QString UnsavedRecordsSaveName()
{
    // The ending ".txt" passes through MomentFileName, so CleanFileName sees the whole name.
    return QDir::homePath() + u'/' + CleanFileName(MomentFileName(Clock::now(), u".txt"));
}

QString UnsavedRecordsSaveFilter() { return QStringLiteral("文本文件 (*.txt);;所有文件 (*)"); }

bool SaveRecordsElsewhere(RunRecords& records, const QString& path, QString* error)
{
    // On failure the records stay, so the user can try another path.
    if (!SaveTextFile(HistoryText(records), path, error))
        return false;
    records.clear();
    return true;
}

QString ClearResult::message() const
{
    return failures.message(QStringLiteral("清除记录时遇到错误，以下文件或文件夹未能删除："));
}

Prompt ClearResult::report() const
{
    return failures.isEmpty() ? Prompt() : Prompt::notice(message(), MsgIcon::Error);
}

Prompt ClearHistoryQuestion()
{
    return okCancel(QStringLiteral("即将删掉所有抽取历史记录，并且不能恢复。确定吗？"), MsgIcon::Warning,
                    MsgAnswer::Cancel);
}

Prompt ClearUnsavedRecordsQuestion()
{
    return Prompt::question(QStringLiteral("要清除本次运行后,所有未保存的抽取记录吗?(在内存里的)"));
}

ClearResult ClearHistoryFolder()
{
    ClearResult result;
    result.failures = recreateFolder(HistoryFolder());
    return result;
}

QString WriteAdvancedRecord(const QString& resultsLog, QString* error)
{
    const QString folder = AdvancedRecordFolder();
    CreatePath(folder);
    // Unlike the history writers, no test for empty input: an empty log still makes a file.
    return writeNewNamed(folder, CleanFileName(MomentFileName(Clock::now(), u"")), QStringLiteral(".aqr"),
                         textFileBytes(resultsLog), error);
}

QStringList ListAdvancedRecords()
{
    QStringList entries;
    // The folder path ends in '/', so appending d_name below forms each entry's path.
    const QByteArray folder = QFile::encodeName(AdvancedRecordFolder());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return entries;
    // The type comes with the name; only where the file system does not tell is the entry examined.
    while (const dirent* e = ::readdir(dir)) {
        // DT_REG needs no further call; "." and ".." are directories and are never listed.
        bool file = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            // stat follows links, so a link to a regular file counts as a file, while a broken
            // link does not.
            file = ::stat((folder + e->d_name).constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (file)
            entries.append(QFile::decodeName(e->d_name).remove(QStringLiteral(".aqr")));
    }
    ::closedir(dir);
    // Sorted by name, which for these names is the order they were written in.
    std::sort(entries.begin(), entries.end());
    return entries;
}

Prompt ClearAdvancedRecordsQuestion()
{
    return okCancel(QStringLiteral("即将删掉所有高级抽取记录文本文件，并且不能恢复。确定吗？"), MsgIcon::Warning,
                    MsgAnswer::Cancel);
}

ClearResult ClearAdvancedRecords()
{
    ClearResult result;
    result.failures = recreateFolder(AdvancedRecordFolder());
    return result;
}

QString AdvancedRecordPath(const QString& entry) { return AdvancedRecordFolder() + entry + QStringLiteral(".aqr"); }

QString PrepareAdvancedRecordView(const QString& entry)
{
    const QString source = AdvancedRecordPath(entry);
    // An empty entry would name a file called just ".aqr", so it is refused first.
    if (entry.isEmpty() || !QFileInfo(source).isFile())
        return {};
    const QString scratch = ScratchFolder();
    if (scratch.isEmpty())
        return {};
    // CleanFileName is applied only to the copy's name; the source path uses the entry as it is.
    const QString copy = scratch + CleanFileName(entry) + QStringLiteral(".txt");
    if (!SaveTextFile(ReadTextFile(source), copy))
        return {};
    return copy;
}

qsizetype CountFolderEntries(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    qsizetype count = 0;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        // Skips only "." and ".."; hidden entries such as ".x" are counted.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        ++count;
    }
    ::closedir(dir);
    return count;
}

Prompt HistoryFolderFullQuestion() { return folderFullQuestion(HistoryFolder(), u"抽取历史记录中的文件数已达到"); }

Prompt AdvancedFolderFullQuestion()
{
    return folderFullQuestion(AdvancedRecordFolder(), u"高级抽取记录文本的文件数已达到");
}
