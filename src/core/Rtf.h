#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A piece of rich text with one colour. Line breaks inside the text are '\n'.
struct RtfRun
{
    QString text;
    std::optional<quint32> color; // 0xRRGGBB; empty means the default text colour

    bool operator==(const RtfRun&) const = default;
};

using RtfRuns = QList<RtfRun>;

// The small rich-text format the blocked list is saved in (pingbi.dat and exported .rtf files).
//
// The writer produces what a word processor writes on a Chinese system: \ansicpg936, a font table with a
// CJK font, a colour table, \par after every line, GBK characters as \'hh byte pairs and the rest (rare
// names that only GB18030 holds among them) as \uN?.
// The reader accepts what word processors write (WordPad, Word, LibreOffice): font and colour tables,
// \uN with \ucN, \'hh bytes in the code page of the document or the font, skipped destinations, and
// broken or truncated input as far as it goes. A file that is not rich text is read as plain text lines.
namespace Rtf {

QByteArray write(const RtfRuns& runs);
RtfRuns read(QByteArrayView data);

// The text of the runs with its line breaks as CR LF (the form the list logic works on).
QString plainText(const RtfRuns& runs);
// Runs for a CR LF (or LF) separated text in one colour.
RtfRuns fromPlainText(const QString& text, std::optional<quint32> color = std::nullopt);

// Saves whole or not at all; false and the reason in *error on failure.
bool save(const QString& path, const RtfRuns& runs, QString* error = nullptr);
// A missing or unreadable file gives no runs and *ok false.
RtfRuns load(const QString& path, bool* ok = nullptr);

// True when the data begin like a rich-text document (after a UTF-8 mark and white space).
bool isRichText(QByteArrayView data);
// A file the user imports into the blocked list: rich text or a text file (core/TextFiles.h, LooksLikeText).
// Anything else, and a file that cannot be read, gives nothing and a message naming the file; the list
// must then stay as it is.
// A file above MaxListBytes is refused before it is read (the list is shown whole in a text box).
inline constexpr qint64 MaxListBytes = qint64(2) << 20;
std::optional<RtfRuns> loadForImport(const QString& path, QString* message);

} // namespace Rtf
