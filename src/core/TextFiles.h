#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Whole-file text operations. The program's own text files are in the code page of core/Gbk.h
// (GB18030, the same bytes as GBK for every GBK character) with CR LF line ends.

// The lines of the file joined by CR LF; empty lines before the first non-empty one vanish and
// the final line break is not part of the result. A missing or unreadable file gives "".
// CR LF, a lone CR and a lone LF all end a line.
QString ReadTextFile(const QString& path);

// The same for a file the user made (a name list): its encoding is recognised by DecodeUserText, and
// *faultyLines gets the lines DecodeUserText names.
QString ReadListFile(const QString& path, QList<int>* faultyLines = nullptr);

// Text of a file the user made: UTF-8 with or without a byte-order mark, UTF-16 with or without one,
// everything else the program's own code page. Text without a mark counts as UTF-8 when it holds a
// non-ASCII character and is valid UTF-8 throughout, or when only a few bytes in it are not (at least ten
// well-formed characters beyond ASCII for each such byte): those bytes read as U+FFFD and *faultyLines
// gets the numbers of their lines (counted from 1 as an editor shows them; empty otherwise). UTF-16
// without a mark is recognised by its NUL bytes, or, for Chinese text without any, when the bytes are
// neither UTF-8 nor the code page and read as Chinese text in one byte order.
QString DecodeUserText(QByteArrayView bytes, QList<int>* faultyLines = nullptr);

// The message for a UTF-8 file read with bytes that do not belong to it, naming the file and the lines.
QString FaultyLinesText(const QString& path, const QList<int>& lines);

// True when the bytes read as text under DecodeUserText: no NUL or other control characters than
// tab, line ends and form feed, and no byte sequence the encoding does not know.
bool LooksLikeText(QByteArrayView bytes);

// Creates or replaces the file with the text followed by CR LF. The file is replaced only once it
// is written whole. Returns false (and a message naming the file in *error) on failure.
bool SaveTextFile(const QString& text, const QString& path, QString* error = nullptr);

// Writes every CR LF separated piece of the text as a line; the same bytes as SaveTextFile.
// A failure gives false and, in *error, the message naming the file that the caller shows.
bool WriteTXTFile(const QString& text, const QString& path, QString* error);

// Writes raw bytes whole or not at all (temporary file, then rename). A full disk or any other
// write error leaves the old file as it was. *error gets a Chinese message naming the file. A file
// that holds these bytes already is not written again.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates a file that does not exist yet and writes the bytes into it, whole or not at all (a file
// half written is removed again). An existing file or link of that name is never touched.
enum class NewFileResult { Written, Exists, Failed };
NewFileResult WriteNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a whole file; returns false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray* bytes, qint64 maxSize = qint64(1) << 30);

// Splits a text at CR LF exactly (the separator the data files use).
QStringList SplitCrLf(const QString& text);

// The message for a file that could not be written: "文件“path”未能保存：reason".
QString FileNotSavedText(const QString& path, const QString& reason);

// The files a group of steps could not write or remove, one Chinese line each naming the file.
// Every step runs; the caller shows one message at the end.
struct FileFailures
{
    QStringList lines;
    QStringList files; // the paths, in the order they failed

    bool isEmpty() const { return lines.isEmpty(); }
    void add(const QString& path, const QString& line);
    // The heading, then one line per failed file.
    QString message(const QString& heading) const;
};
