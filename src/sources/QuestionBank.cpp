/*
 * Reads question banks from the first table of a .docx or the first sheet of an .xlsx into
 * QuestionTable records, and keeps LibreOffice conversions of legacy banks on disk.
 * ReadQuestionBank picks the Word or Excel reader by file ending. Each reader reports progress
 * through the optional callback, checks the layout and fills one record per data row, cutting the
 * key at its first break and reading points and time through CellNumber. LegacyBankCache names
 * each converted copy by a hash of the bank's absolute path plus its size and modification time.
 * lookup, target and stored work together so that a changed bank gets a fresh copy and the older
 * copies with the same prefix are deleted.
 */
#include "sources/QuestionBank.h"

#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "office/DocxDocument.h"
#include "office/LibreOffice.h"
#include "office/XlsxWorkbook.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// The columns of a bank's table.
enum Column { KeyColumn = 1, QuestionColumn, AnswerColumn, AnalysisColumn, PointsColumn, TimeColumn };

// Every listed break is a single UTF-16 code unit, so testing code units one by one needs no
// surrogate handling.
bool isBreak(char16_t c)
{
    switch (c) {
    case u'\r':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

QString failureText(const QString& shownPath, const QString& what)
{
    return shownPath + QStringLiteral("\r\n") + what;
}

// The table stays an empty optional, which is what callers test to tell a failed read.
QuestionBank::ReadResult failed(const QString& message, bool openFailed = false)
{
    QuestionBank::ReadResult r;
    r.message = message;
    r.openFailed = openFailed;
    return r;
}

void report(const QuestionBank::Progress& progress, const QString& text)
{
    // An empty std::function is skipped, so every reader can be called without a progress
    // callback.
    if (progress)
        progress(text);
}

} // namespace

const QuestionRecord* QuestionTable::FindQuestion(const QString& key) const
{
    // Linear scan in table order, so a duplicate key always finds its first record. The pointer
    // points into records and stays valid only while records is not changed.
    for (const QuestionRecord& r : records) {
        if (r.Key == key)
            return &r;
    }
    return nullptr;
}

QStringList QuestionTable::keys() const
{
    QStringList out;
    out.reserve(records.size());
    for (const QuestionRecord& r : records) {
        // Empty keys are skipped, so the positions in this list need not match record positions.
        if (!r.Key.isEmpty())
            out.append(r.Key);
    }
    return out;
}

const QByteArray* QuestionTable::picture(const QString& name) const
{
    for (const DocxPicture& p : pictures) {
        if (p.name == name)
            return &p.bytes;
    }
    return nullptr;
}

namespace QuestionBank {

QString CutKey(QStringView text)
{
    // For example, "5\r\n第五题" gives "5", and a text with no break comes back whole.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBreak(text[i].unicode()))
            return text.left(i).toString();
    }
    return text.toString();
}

qint16 CellNumber(QStringView text)
{
    const double v = Val(text);
    // A non-finite result (infinity or NaN) maps to 0 before any rounding.
    if (!std::isfinite(v))
        return 0;
    double whole = std::floor(v);
    const double fraction = v - whole;
    // Round half to even: 2.5 has whole 2, which is even, so it stays 2; 3.5 has whole 3, which is
    // odd, so it becomes 4; -2.5 floors to -3, which is odd, so it becomes -2. Any fraction above
    // a half, such as 2.6, rounds up.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    // The range is checked after rounding: 32767.4 gives 32767, but 32767.6 rounds to 32768 and
    // gives 0.
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return 0;
    return qint16(whole);
}

Kind KindOf(const QString& path)
{
    // suffix() is the text after the last dot, so "a.tar.xls" is a legacy workbook, and a name
    // with no dot is Unsupported.
    const QString ending = QFileInfo(path).suffix().toUpper();
    if (ending == u"DOCX")
        return Kind::Document;
    if (ending == u"XLSX")
        return Kind::Workbook;
    if (ending == u"DOC")
        return Kind::LegacyDocument;
    if (ending == u"XLS")
        return Kind::LegacyWorkbook;
    return Kind::Unsupported;
}

QString OpeningText()
{
    return QStringLiteral("正在打开题库文件......");
}

QString ProgressText(int done, int total)
{
    QString text = QStringLiteral("正在导入题目，请稍候... ") + QString::number(done);
    // With total 0 only the running count shows, for example "... 7".
    if (total > 0)
        text += u'/' + QString::number(total);
    return text;
}

QString ClosingText(bool succeeded)
{
    return succeeded ? QStringLiteral("导入完毕，正在关闭题库文件......") : QStringLiteral("正在关闭题库文件......");
}

QString EditQuestion()
{
    return QStringLiteral("你要打开这个文件编辑吗？");
}

bool LibreOfficeInstalled()
{
    const QString program = LibreOffice::program();
    // An empty program path, or one that exists but cannot be run, both count as not installed.
    return !program.isEmpty() && QFileInfo(program).isExecutable();
}

QString LibreOfficeMissingText(const QString& path)
{
    return failureText(path, QStringLiteral("这是旧格式（.doc/.xls）的题库，读取它需要 LibreOffice，"
                                            "但没有找到 LibreOffice（soffice）。请安装 LibreOffice，"
                                            "或把题库另存为 .docx/.xlsx 格式。"));
}

ReadResult ReadWordQuestionBank(const QString& file, const QString& shownPath, const Progress& progress)
{
    report(progress, OpeningText());
    QString why;
    std::optional<DocxDocument> doc = DocxDocument::open(file, &why);
    // Only a failure to open the file sets openFailed; the layout failures below leave it false.
    if (!doc)
        return failed(failureText(shownPath, why), true);
    // Tables, rows and columns of the document are numbered from 1, so table 1 is the first table.
    if (doc->tableCount() < 1)
        return failed(failureText(shownPath, QStringLiteral("该文件没有任何设置题目的信息！")));
    // The row count includes the heading row, so a table of rows rows gives rows - 1 records.
    const int rows = doc->rowCount(1);
    if (rows < 2)
        return failed(failureText(shownPath, QStringLiteral("表格至少要有两行！")));
    if (doc->columnCount(1) < 2)
        return failed(failureText(shownPath, QStringLiteral("表格至少要有两列！至少要有题号及题目！")));

    ReadResult result;
    QuestionTable& table = result.table.emplace();
    // Records are sized up front so that row r lands at index r - 2. Rows with an empty key are
    // kept here, unlike in the workbook reader, and keys() skips them later.
    table.records.resize(rows - 1);
    for (int r = 2; r <= rows; ++r) {
        report(progress, ProgressText(r - 1, rows - 1));
        QuestionRecord& q = table.records[r - 2];
        q.Key = CutKey(doc->cellFirstParagraphText(1, r, KeyColumn));
        // Each cellHtml call adds the pictures that cell uses to the table's shared list.
        q.QuestionText = doc->cellHtml(1, r, QuestionColumn, &table.pictures);
        q.AnswerText = doc->cellHtml(1, r, AnswerColumn, &table.pictures);
        q.AnalysisText = doc->cellHtml(1, r, AnalysisColumn, &table.pictures);
        q.Score = CellNumber(doc->cellText(1, r, PointsColumn));
        q.TimeLimit = CellNumber(doc->cellText(1, r, TimeColumn));
    }
    report(progress, ClosingText(true));
    return result;
}

ReadResult ReadExcelQuestionBank(const QString& file, const QString& shownPath, const Progress& progress)
{
    report(progress, OpeningText());
    QString why;
    std::optional<XlsxWorkbook> book = XlsxWorkbook::open(file, &why);
    if (!book)
        return failed(failureText(shownPath, why), true);
    // Sheets are indexed from 0 here, while rows and columns count from 1. With no sheets, why
    // stays empty and the fallback message below is used.
    const XlsxSheet* sheet = book->sheetCount() > 0 ? book->sheet(0, &why) : nullptr;
    if (!sheet)
        return failed(failureText(shownPath, why.isEmpty() ? QStringLiteral("该文件没有工作表！") : why), true);
    // An empty key in row 2 means no questions at all. This is a layout failure, so openFailed
    // stays false.
    if (sheet->text(2, KeyColumn).isEmpty())
        return failed(failureText(shownPath, QStringLiteral("该文件没有任何设置题目的信息！")));

    ReadResult result;
    QuestionTable& table = result.table.emplace();
    // Reading stops at the first row whose key cell shows nothing.
    for (int i = 2; i <= XlsxSheet::MaxRow; ++i) {
        const QString shown = sheet->text(i, KeyColumn);
        if (shown.isEmpty())
            break;
        // A total of 0 is passed because the number of rows is unknown until the first empty key.
        report(progress, ProgressText(i - 1, 0));
        QuestionRecord& q = table.records.emplace_back();
        q.Key = CutKey(shown);
        q.QuestionText = sheet->html(i, QuestionColumn);
        q.AnswerText = sheet->html(i, AnswerColumn);
        q.AnalysisText = sheet->html(i, AnalysisColumn);
        q.Score = CellNumber(sheet->text(i, PointsColumn));
        q.TimeLimit = CellNumber(sheet->text(i, TimeColumn));
    }
    report(progress, ClosingText(true));
    return result;
}

ReadResult ReadQuestionBank(const QString& file, const QString& shownPath, const Progress& progress)
{
    // The kind comes from file, not shownPath, so a legacy bank must be converted before it
    // reaches here. Otherwise it falls to the default branch, and that message names shownPath.
    switch (KindOf(file)) {
    case Kind::Document:
        return ReadWordQuestionBank(file, shownPath, progress);
    case Kind::Workbook:
        return ReadExcelQuestionBank(file, shownPath, progress);
    default:
        return failed(QStringLiteral("不支持的文件类型！ ") + QFileInfo(shownPath).fileName());
    }
}

} // namespace QuestionBank

QString LegacyBankCache::DefaultFolder()
{
    return ProgramPath(u"缓存/题库/");
}

LegacyBankCache::LegacyBankCache(QString folder) : m_folder(std::move(folder))
{
    // The trailing slash lets target() join names directly. An empty folder stays empty, which
    // makes the copy names relative to the current directory.
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString LegacyBankCache::prefix(const QString& bankPath) const
{
    // The absolute path makes the same bank give the same prefix however it was reached. The
    // prefix is the first 20 of the 40 hex digits of the SHA-1, followed by '-'.
    const QByteArray path = QFileInfo(bankPath).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20)) + u'-';
}

QString LegacyBankCache::lookup(const QString& bankPath) const
{
    const QString copy = target(bankPath);
    // A path comes back only if a file already sits at the target name for the bank as it is now.
    return !copy.isEmpty() && QFileInfo(copy).isFile() ? copy : QString();
}

QString LegacyBankCache::target(const QString& bankPath) const
{
    const QFileInfo bank(bankPath);
    if (!bank.isFile())
        return {};
    const QuestionBank::Kind kind = QuestionBank::KindOf(bankPath);
    if (!QuestionBank::IsLegacy(kind))
        return {};
    const QString ending =
        kind == QuestionBank::Kind::LegacyDocument ? QStringLiteral(".docx") : QStringLiteral(".xlsx");
    // The name is prefix + size in bytes + '-' + modification time in ms since the epoch + the new
    // ending. Editing the bank changes the size or the time, and so the name, which is what makes
    // an older copy miss.
    return m_folder + prefix(bankPath) + QString::number(bank.size()) + u'-' +
           QString::number(bank.lastModified().toMSecsSinceEpoch()) + ending;
}

void LegacyBankCache::stored(const QString& bankPath, const QString& target) const
{
    const QString keep = QFileInfo(target).fileName();
    const QDir dir(m_folder);
    // Hidden files match too. Every file starting with this bank's prefix is deleted except keep,
    // so other banks' copies survive as long as their 20-digit prefixes differ.
    for (const QString& name : dir.entryList({prefix(bankPath) + u'*'}, QDir::Files | QDir::Hidden)) {
        if (name != keep)
            QFile::remove(dir.filePath(name));
    }
}

void LegacyBankCache::forget(const QString& bankPath) const
{
    // An empty target gives an empty keep, which no file name equals, so every copy of the bank is
    // deleted.
    stored(bankPath, QString());
}

QString LegacyBankCache::convert(const QString& bankPath, QString* error) const
{
    // A valid copy is returned at once, without needing LibreOffice.
    if (const QString copy = lookup(bankPath); !copy.isEmpty())
        return copy;
    const QString copy = target(bankPath);
    if (copy.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件不存在或不是 .doc/.xls 文件：") + bankPath;
        return {};
    }
    if (!QuestionBank::LibreOfficeInstalled()) {
        if (error)
            *error = QuestionBank::LibreOfficeMissingText(bankPath);
        return {};
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹：") + m_folder;
        return {};
    }
    // The format is the target's ending, "docx" or "xlsx".
    const QString format = QFileInfo(copy).suffix();
    if (!LibreOffice::convert(bankPath, format, copy, error))
        return {};
    // Older copies are removed only after the conversion has succeeded, so a failed conversion
    // leaves them in place.
    stored(bankPath, copy);
    return copy;
}
