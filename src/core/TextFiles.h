#pragma once

#include <QString>

// Whole-file text operations. Files are GBK with CR LF line ends.

// The lines of the file joined by CR LF; empty lines before the first non-empty one vanish and
// the final line break is not part of the result. A missing or unreadable file gives "".
// CR LF, a lone CR and a lone LF all end a line.
QString ReadTextFile(const QString& path);

// Creates or replaces the file with the text followed by CR LF. The file is replaced only once it
// is written whole. Returns false (and the reason in *error) on failure.
bool SaveTextFile(const QString& text, const QString& path, QString* error = nullptr);

// Writes every CR LF separated piece of the text as a line; the same bytes as SaveTextFile.
// A failure is shown to the user in an error box.
void WriteTXTFile(const QString& text, const QString& path);

// Writes raw bytes whole or not at all (temporary file, then rename).
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a whole file; returns false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray* bytes, qint64 maxSize = qint64(1) << 30);

// Splits a text at CR LF exactly (the separator the data files use).
QStringList SplitCrLf(const QString& text);
