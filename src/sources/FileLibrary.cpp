/*
 * Manages the library of name lists and question banks: a mode number picks a folder and a set of
 * endings, listings filter and sort that folder's files, and NewFile, AddFile and DeleteFile run
 * as repeatable steps. Each of these three returns a question and is called again with the answer
 * (replace, confirm or pictures), and each call repeats its checks from the start before it acts.
 * Every copy goes through CopyFileSafely, which writes through QSaveFile, so a failed copy leaves
 * an existing target as it was. The helpers done, failed and asking build the three shapes a Step
 * takes.
 */
#include "sources/FileLibrary.h"

#include "core/NumberText.h"
#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace FileLibrary {

namespace {

// Error numbers of the new-file message, as the classic run time numbered these failures.
constexpr int BadFileName = 52;
// FileNotFound is used when the template of the chosen kind is not a regular file, and
// FileAccessError when the copy into the library fails.
constexpr int FileNotFound = 53;
constexpr int FileAccessError = 75;

// Lines of messages and prompts are joined with Windows line breaks.
const QString CrLf = QStringLiteral("\r\n");

// Paths shown to the user use the platform's own separators.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// QFileInfo::exists follows links, so a link whose target is gone reports false; isSymLink makes
// such a link count as an entry that is still there.
bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Works while the returned object lives; nothing without an indicator.
std::shared_ptr<void> startWork(const WorkIndicator& indicator, const QString& text)
{
    // The caller keeps the returned object in a block around the slow step, so the indicator ends
    // when that block closes.
    return indicator ? indicator(text) : nullptr;
}

// Removes the folder with everything in it, read-only entries included; a link in its place is
// removed itself, never what it points to. False when something is left.
bool removeFolder(const QString& folder)
{
    // cleanPath drops a trailing '/', so the link check looks at the entry itself rather than
    // through it.
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink())
        return QFile::remove(info.filePath());
    // The folder and every subfolder get the owner's read, write and execute bits, so that
    // removeRecursively can list and delete their contents.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOwner);
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Linked subfolders are skipped, because setting permissions on a link would change the
        // folder it points to.
        if (!QFileInfo(path).isSymLink())
            QFile::setPermissions(path,
                                  QFile::permissions(path) | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOwner);
    }
    QDir(folder).removeRecursively();
    // The result is judged by whether anything, a link included, is still at the path afterwards.
    return !existsOrLink(folder);
}

// The picture folder of a name list, or "" when the list has none of its own (the shared Public
// folder is never a list's).
QString pictureFolderOf(const QString& fileName)
{
    // For "Class1.txt" the folder is the pictures path + "Class1". Dot names, "Public" in any case
    // and names with separators give "", so DeleteFile never offers to remove the shared folder or
    // one outside the pictures folder.
    const QString stem = StripExtension(fileName);
    if (stem.isEmpty() || stem == u"." || stem == u".." || stem.compare(u"Public", Qt::CaseInsensitive) == 0 ||
        !IsPlainFileName(stem))
        return {};
    return ProgramPath(DataFolder::Pictures) + stem;
}

} // namespace

// Only these two modes have a library; any other number gives "", which the steps treat as nothing
// to do.
QString Folder(int mode)
{
    if (mode == NamesMode)
        return ProgramPath(DataFolder::Names);
    if (mode == QuestionsMode)
        return ProgramPath(DataFolder::Questions);
    return {};
}

QStringList Extensions(int mode)
{
    if (mode == NamesMode)
        return {QStringLiteral("txt")};
    if (mode == QuestionsMode)
        return {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx")};
    return {};
}

bool IsLibraryFileName(const QString& name, int mode)
{
    // Only question mode drops names containing '~'; in name mode such a file is still listed.
    if (mode == QuestionsMode && name.contains(u'~'))
        return false;
    // Only the text after the last dot counts: "a.b.txt" gives "txt". A name without a dot is
    // never listed, and a name ending in "." has an empty ending that matches none.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ending = QStringView(name).mid(dot + 1);
    const QStringList endings = Extensions(mode);
    return std::any_of(endings.begin(), endings.end(),
                       [ending](const QString& e) { return ending.compare(e, Qt::CaseInsensitive) == 0; });
}

QStringList ListFolder(const QString& folder, int mode)
{
    // Only files are taken, hidden and system ones included; NoSort because the order is set
    // below.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    names.removeIf([mode](const QString& name) { return !IsLibraryFileName(name, mode); });
    // Case is ignored first, and ties are broken by character codes, so "A.txt" and "a.txt" always
    // come out in that order ('A' < 'a').
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QStringList List(int mode)
{
    const QString folder = Folder(mode);
    if (folder.isEmpty())
        return {};
    // The folder is made even when it is only being listed.
    CreatePath(folder);
    return ListFolder(folder, mode);
}

bool IsPlainFileName(const QString& name)
{
    // An empty name passes this check; NewFile refuses empty names before calling it.
    if (name == u"." || name == u"..")
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

NewFileKind NameListKind()
{
    return {QStringLiteral(".txt"), QStringLiteral("XingMing.txt")};
}

// Through half-to-even rounding a value of 2.5 gives 2 (.docx), 3.5 gives 4 (.xlsx) and 1.5 gives
// 2 (.docx).
NewFileKind QuestionKindForAnswer(const std::optional<QString>& answer)
{
    // Rounded half to even, as the classic integer conversion rounds.
    const double value = answer ? std::nearbyint(Val(*answer)) : 0.0;
    if (value == 2)
        return {QStringLiteral(".docx"), QStringLiteral("TiMu.docx")};
    if (value == 3)
        return {QStringLiteral(".xls"), QStringLiteral("TiMu.xls")};
    if (value == 4)
        return {QStringLiteral(".xlsx"), QStringLiteral("TiMu.xlsx")};
    return {QStringLiteral(".doc"), QStringLiteral("TiMu.doc")};
}

QString NewNamePrompt()
{
    return QStringLiteral("请输入一个名称：(纯名称，不含文件扩展名.*)");
}

QString QuestionKindPrompt()
{
    const QStringList lines = {QStringLiteral("请问您要建立的题库文件类型？"),
                               QStringLiteral("输入 1 代表-Word文档97-2003( *.doc)"),
                               QStringLiteral("输入 2 代表-Word文档2007以上版本( *.docx)"),
                               QStringLiteral("输入 3 代表-Excel工作簿97-2003( *.xls)"),
                               QStringLiteral("输入 4 代表-Excel工作簿2007以上版本( *.xlsx)")};
    // Each choice is followed by two CR LF, so the choices are separated by blank lines, with the
    // request for a number last.
    QString prompt;
    for (const QString& line : lines)
        prompt += line + CrLf + CrLf;
    return prompt + QStringLiteral("★请选择输入一个数字：");
}

QString BadNameText(const QString& name)
{
    return NewFileFailureText(BadFileName, name);
}

QString NewFileFailureText(int errorNumber, const QString& path)
{
    // For 53 and a path the text reads "53", a line break, the fixed sentence, a line break and
    // the native path; the last part is left out when the path is empty.
    QString text = QString::number(errorNumber) + CrLf +
                   QStringLiteral("出错，可能是你输入的文件名不合法？可能是你的文件没关好？");
    if (!path.isEmpty())
        text += CrLf + nativePath(path);
    return text;
}

QString OverwriteQuestion(const QString& target)
{
    return QStringLiteral("文件") + nativePath(target) + QStringLiteral("已经存在，覆盖？");
}

namespace {

// A final step with nothing to show.
Step done(Outcome outcome, const QString& fileName = {}) { return {{}, {}, {outcome, fileName}}; }

// A final step whose only content is the error notice, with outcome Failed.
Step failed(const QString& text, const QString& fileName = {})
{
    return {{}, Prompt::notice(text, MsgIcon::Error), {Outcome::Failed, fileName}};
}

// The result stays at its default, Cancelled, unless the caller sets it.
Step asking(const Prompt& question) { return {question, {}, {}}; }

Prompt replaceQuestion(const QString& target)
{
    return {OverwriteQuestion(target), MsgIcon::Warning, MsgButtons::OkCancel, MsgAnswer::Ok};
}

} // namespace

Step NewFile(int mode, const QString& name, const std::optional<QString>& kindAnswer,
             std::optional<MsgAnswer> replace, const WorkIndicator& indicator)
{
    const QString folder = Folder(mode);
    // An empty name, as from a cancelled input box, ends the work quietly.
    if (folder.isEmpty() || name.isEmpty())
        return done(Outcome::Cancelled);
    const NewFileKind kind = mode == QuestionsMode ? QuestionKindForAnswer(kindAnswer) : NameListKind();
    const QString fileName = name + kind.extension;
    // The check runs on the typed name without the extension, so "..", "a/b" or "a\b" are refused
    // with error 52.
    if (!IsPlainFileName(name))
        return failed(BadNameText(name));
    CreatePath(folder);
    const QString target = folder + fileName;
    // A dangling link at the target also counts as taken and triggers the question.
    if (existsOrLink(target)) {
        // On the first call the step only asks; the next call with the answer runs every check
        // above again.
        if (!replace)
            return asking(replaceQuestion(target));
        // Any answer but Ok keeps the existing file, and the result names it.
        if (*replace != MsgAnswer::Ok)
            return done(Outcome::KeptExisting, fileName);
    }

    const QString templatePath = ProgramPath(DataFolder::Templates) + kind.templateName;
    if (!QFileInfo(templatePath).isFile())
        return failed(NewFileFailureText(FileNotFound, templatePath));
    QString error;
    bool copied = false;
    {
        // The indicator lives only for the copy, so it is gone before the failure notice is built.
        const auto work = startWork(indicator, QStringLiteral("正在建立文件......"));
        copied = CopyFileSafely(templatePath, target, &error);
    }
    // The copy's own error text follows on a line of its own.
    if (!copied)
        return failed(NewFileFailureText(FileAccessError, target) + CrLf + error);
    return done(Outcome::Done, fileName);
}

Step AddFile(int mode, const QString& source, std::optional<MsgAnswer> replace, const WorkIndicator& indicator)
{
    const QString folder = Folder(mode);
    // A source that is missing or not a regular file ends the work without a message.
    if (folder.isEmpty() || source.isEmpty() || !QFileInfo(source).isFile())
        return done(Outcome::Cancelled);
    const QString name = QFileInfo(source).fileName();
    const QString ending = QFileInfo(source).suffix();
    // Workbooks are caught before the ending check, which in name mode accepts only .txt and would
    // refuse them.
    if (mode == NamesMode &&
        (ending.compare(u"xls", Qt::CaseInsensitive) == 0 || ending.compare(u"xlsx", Qt::CaseInsensitive) == 0)) {
        return done(Outcome::Workbook, name);
    }
    if (!IsLibraryFileName(name, mode))
        return failed(QStringLiteral("不支持的文件类型！ ") + nativePath(source));
    CreatePath(folder);
    const QString target = folder + name;
    // The exists test matters because canonicalFilePath is "" for a missing path; canonical paths
    // see through links and "..", so the same file reached another way is recognised.
    const QFileInfo targetInfo(target);
    // The library's own file chosen again: it is already in place.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return done(Outcome::Done, name);
    if (existsOrLink(target)) {
        if (!replace)
            return asking(replaceQuestion(target));
        // Declining here gives Cancelled with no file name, unlike NewFile's KeptExisting.
        if (*replace != MsgAnswer::Ok)
            return done(Outcome::Cancelled);
    }

    QString error;
    bool copied = false;
    {
        const auto work = startWork(indicator, QStringLiteral("正在复制文件......"));
        copied = CopyFileSafely(source, target, &error);
    }
    // The result still names the file after a failed copy.
    if (!copied)
        return failed(QStringLiteral("你是不是没有关掉那个文件呢?") + CrLf + error, name);
    return done(Outcome::Done, name);
}

Prompt EditQuestion()
{
    return {QStringLiteral("可以从其它Word/Excel文件中复制信息。编辑好后，保存并关掉文件，再按一次[重置候选列表]。"),
            MsgIcon::Warning, MsgButtons::OkCancel, MsgAnswer::Cancel};
}

Step DeleteFile(int mode, const QString& fileName, std::optional<MsgAnswer> confirm,
                std::optional<MsgAnswer> pictures)
{
    const QString folder = Folder(mode);
    // A name that is not a plain file name is refused without a message, so the path cannot leave
    // the folder.
    if (folder.isEmpty() || fileName.isEmpty() || !IsPlainFileName(fileName))
        return done(Outcome::Cancelled);
    const QString path = folder + fileName;
    // The first call only asks, with No as the fourth field of the prompt.
    if (!confirm)
        return asking({QStringLiteral("真的要删除文件：") + nativePath(path) + QStringLiteral(" 吗？"), MsgIcon::Error,
                       MsgButtons::YesNo, MsgAnswer::No});
    if (*confirm != MsgAnswer::Yes)
        return done(Outcome::Cancelled);
    // With the answer about the pictures the file is gone already.
    if (!pictures) {
        QFile file(path);
        // A failed remove counts only while something is still at the path; a file that was
        // already gone is treated as deleted.
        if (!file.remove() && existsOrLink(path)) {
            return failed(QStringLiteral("文件“") + nativePath(path) + QStringLiteral("”未能删除：") +
                              file.errorString() + CrLf + QStringLiteral("请先关掉打开着这个文件的程序，再试一次。"),
                          fileName);
        }
    }

    // Only name lists have picture folders.
    if (mode != NamesMode)
        return done(Outcome::Done, fileName);
    const QString folderOfPictures = pictureFolderOf(fileName);
    // A link in the folder's place counts too, even a dangling one; removeFolder then removes only
    // the link.
    if (folderOfPictures.isEmpty() ||
        (!QFileInfo(folderOfPictures).isDir() && !QFileInfo(folderOfPictures).isSymLink()))
        return done(Outcome::Done, fileName);
    if (!pictures) {
        // The file is already deleted, so this asking step carries Done and the name instead of
        // asking's default Cancelled.
        Step step = asking({QStringLiteral("同时删除") + fileName + QStringLiteral("对应的图片文件吗？") + CrLf +
                                QStringLiteral("删除后将不可再恢复！"),
                            MsgIcon::Error, MsgButtons::OkCancel, MsgAnswer::Cancel});
        step.result = {Outcome::Done, fileName};
        return step;
    }
    // Only Ok removes the folder. A folder that is only partly removed gives a notice, but the
    // outcome stays Done because the list file itself is gone.
    if (*pictures == MsgAnswer::Ok && !removeFolder(folderOfPictures))
        return {{},
                Prompt::notice(QStringLiteral("图片文件夹“") + nativePath(folderOfPictures) +
                                   QStringLiteral("”未能全部删除。"),
                               MsgIcon::Error),
                {Outcome::Done, fileName}};
    return done(Outcome::Done, fileName);
}

bool CopyFileSafely(const QString& source, const QString& target, QString* error)
{
    // Stores the text in *error when given and returns false, so each failure is a single return.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo sourceInfo(source);
    const QFileInfo targetInfo(target);
    // The exists test is needed because two missing paths both give an empty canonical path and
    // would compare equal.
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("文件“") + nativePath(source) + QStringLiteral("”无法读取：") + in.errorString());
    QSaveFile out(target);
    // Without the fallback, open fails when no temporary file can be made beside the target,
    // instead of writing into the target directly.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("文件“") + nativePath(target) + QStringLiteral("”无法写入：") + out.errorString());
    // Copying in 1 MiB pieces keeps a large file from being held whole in memory.
    constexpr qint64 Piece = qint64(1) << 20;
    for (;;) {
        const QByteArray bytes = in.read(Piece);
        // An empty read is the end of the file only when no error is set; otherwise the temporary
        // file is dropped.
        if (bytes.isEmpty()) {
            if (in.error() == QFileDevice::NoError)
                break;
            out.cancelWriting();
            return fail(QStringLiteral("文件“") + nativePath(source) + QStringLiteral("”无法读取：") +
                        in.errorString());
        }
        if (out.write(bytes) != bytes.size()) {
            // The reason is taken before cancelWriting, so the message keeps the text of the
            // failed write.
            const QString reason = out.errorString();
            out.cancelWriting();
            return fail(QStringLiteral("文件“") + nativePath(target) + QStringLiteral("”无法写入：") + reason);
        }
    }
    // The target is replaced only here; if commit fails, the old target stays as it was.
    if (!out.commit())
        return fail(QStringLiteral("文件“") + nativePath(target) + QStringLiteral("”无法写入：") + out.errorString());
    return true;
}

} // namespace FileLibrary
