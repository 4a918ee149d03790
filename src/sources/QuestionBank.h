#pragma once

#include "office/DocxFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// Question banks: one question per table row, in the first table of a .docx or the first worksheet
// of an .xlsx (legacy .doc and .xls are converted into those first, see LegacyBankCache). Row 1 is a
// heading row and is never read.
//
//   column 1  the key: the question number or short title, the text drawn as candidate
//   column 2  the question      (formatted content, as Qt rich text)
//   column 3  the correct answer (formatted content)
//   column 4  the analysis      (formatted content)
//   column 5  the points        (leading number of the text)
//   column 6  the answer time in seconds (leading number of the text)
//
// The rich texts are read straight from the file (never through the clipboard). Pictures of a
// document bank are kept once per bank in QuestionTable::pictures; the HTML of a record names them
// ("docx-media:<part name>") and a window registers them as resources of the document that shows it.

struct QuestionRecord
{
    QString Key;
    QString QuestionText; // Qt rich text
    QString AnswerText;
    QString AnalysisText;
    qint16 Score = 0;
    qint16 TimeLimit = 0; // seconds
};

struct QuestionTable
{
    // Record i (from 0) comes from row i + 2 of the table.
    QList<QuestionRecord> records;
    // The pictures the HTML of the records names, each once.
    QList<DocxPicture> pictures;

    // The first record whose key equals key exactly (case-sensitive); nullptr when there is none.
    const QuestionRecord* FindQuestion(const QString& key) const;
    // The keys that are not empty, in table order: the candidates of the bank.
    QStringList keys() const;
    // The bytes of the picture of that name, nullptr when the bank has none of that name.
    const QByteArray* picture(const QString& name) const;
};

namespace QuestionBank {

// The key of a column-1 text: everything before its first line or paragraph break of any kind
// (CR, LF, VT, FF, NEL, U+2028, U+2029), so a key never breaks a history line.
QString CutKey(QStringView text);

// Points and answer time: the leading number of the text (as Val reads it), rounded to an integer
// with halves going to the even neighbour. "5分" gives 5, "2.5" gives 2, "abc" and "" give 0; a value
// beyond a 16-bit integer gives 0 as well, the value of a field that could not be read.
qint16 CellNumber(QStringView text);

enum class Kind { Document, Workbook, LegacyDocument, LegacyWorkbook, Unsupported };
// By the ending of the name, ignoring case: .docx, .xlsx, .doc, .xls.
Kind KindOf(const QString& path);
inline bool IsLegacy(Kind kind)
{
    return kind == Kind::LegacyDocument || kind == Kind::LegacyWorkbook;
}

// The status texts of a read.
QString OpeningText();
QString ProgressText(int done, int total); // total 0: a workbook, whose end is not known beforehand
QString ClosingText(bool succeeded);
// The question after a failed read.
QString EditQuestion();

struct ReadResult
{
    std::optional<QuestionTable> table; // nothing when the read failed its checks
    QString message;                    // why it failed, naming the file
    bool openFailed = false;            // the file itself could not be opened (not a bank layout problem)
};
// Called with the status text as the read goes on.
using Progress = std::function<void(const QString& status)>;

// Reads a .docx bank (file) or an .xlsx bank; shownPath is the name the messages give (the bank
// the user chose, when file is its converted copy).
ReadResult ReadWordQuestionBank(const QString& file, const QString& shownPath, const Progress& progress = {});
ReadResult ReadExcelQuestionBank(const QString& file, const QString& shownPath, const Progress& progress = {});
// The reader that fits the ending of file (.docx or .xlsx).
ReadResult ReadQuestionBank(const QString& file, const QString& shownPath, const Progress& progress = {});

// Whether LibreOffice can be run to convert a legacy bank, and the message for such a bank when it cannot.
bool LibreOfficeInstalled();
QString LibreOfficeMissingText(const QString& path);

} // namespace QuestionBank

// Converted copies of legacy banks (.doc into .docx, .xls into .xlsx), kept in a folder so that a
// reset, a mode switch or a restart reads the bank again without LibreOffice. A copy is valid for
// the bank's path, size and modification time; a bank that changed is converted again, and its
// older copy is dropped when the new one is stored.
class LegacyBankCache
{
public:
    // The cache folder below the program folder.
    static QString DefaultFolder();

    explicit LegacyBankCache(QString folder);
    const QString& folder() const { return m_folder; }

    // The converted copy of the bank as it is now, "" when there is none.
    QString lookup(const QString& bankPath) const;
    // Where the conversion of the bank as it is now goes ("" when the bank cannot be found). The
    // caller converts into it and then calls stored().
    QString target(const QString& bankPath) const;
    // The copy at target is complete: older copies of the same bank go.
    void stored(const QString& bankPath, const QString& target) const;
    // Drops every copy of the bank (a copy that could not be read).
    void forget(const QString& bankPath) const;

    // Converts with LibreOffice on the calling thread when there is no valid copy; the copy, or ""
    // and *error. Tools and tests; windows convert with a LibreOfficeJob into target().
    QString convert(const QString& bankPath, QString* error = nullptr) const;

private:
    QString prefix(const QString& bankPath) const;
    QString m_folder;
};
