/*
 * Reads and writes the six-line font file. load copies base and overwrites one field for each of
 * the first six lines that exist, each line passing through a parser that falls back to a default
 * on bad input. encode writes the same fields back in the same order, and save stores that text.
 */
#include "display/FontSetFile.h"

#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

// Six short lines; anything much larger is not ours.
constexpr qint64 MaxFileSize = 64 * 1024;
// Names longer than this load as the default name.
constexpr qsizetype MaxNameLength = 256;

bool flagOf(const QString& line)
{
    const double v = Val(line);
    // Any nonzero reading such as "-1" or "2" sets the flag; zero or not-a-number leaves it unset.
    return v != 0 && !std::isnan(v);
}

QString flagText(bool set)
{
    return set ? QStringLiteral("-1") : QStringLiteral("0");
}

QString nameOf(const QString& line)
{
    const QString name = line.trimmed();
    if (name.isEmpty() || name.size() > MaxNameLength)
        return DisplayFont::defaultName();
    for (const QChar c : name) {
        // Any C0 control character, DEL, replacement character (what decoding leaves for bad
        // bytes), noncharacter or private-use character replaces the whole name with the default.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter || c.isNonCharacter() ||
            c.category() == QChar::Other_PrivateUse)
            return DisplayFont::defaultName();
    }
    return name;
}

double sizeOf(const QString& line)
{
    const double v = Val(line);
    // Example: 0.5 or 3000 give DefaultSize, while 12.5 is kept as it is.
    if (!std::isfinite(v) || v > FontSetFile::MaxSize || v < 1)
        return DisplayFont::DefaultSize;
    return v;
}

} // namespace

QString FontSetFile::defaultPath()
{
    return ProgramPath(u"FontSet.dat");
}

DisplayFont FontSetFile::load(const QString& path, const DisplayFont& base)
{
    return load(path, base, nullptr);
}

DisplayFont FontSetFile::load(const QString& path, const DisplayFont& base, int* linesRead)
{
    DisplayFont font = base;
    if (linesRead)
        *linesRead = 0;
    const QFileInfo info(path);
    // The size is checked before anything is read.
    if (!info.isFile() || info.size() > MaxFileSize)
        return font;
    const QString text = ReadTextFile(path);
    if (text.isEmpty())
        return font;
    const QStringList lines = SplitCrLf(text);
    // Lines past the sixth are ignored. Example: a three-line file sets bold, italic and name,
    // keeps base's size, strikeout and underline, and reports 3 lines.
    const qsizetype n = std::min<qsizetype>(lines.size(), 6);
    for (qsizetype i = 0; i < n; ++i) {
        const QString& line = lines[i];
        switch (i) {
        case 0:
            font.bold = flagOf(line);
            break;
        case 1:
            font.italic = flagOf(line);
            break;
        case 2:
            font.name = nameOf(line);
            break;
        case 3:
            font.size = sizeOf(line);
            break;
        case 4:
            font.strikeout = flagOf(line);
            break;
        case 5:
            font.underline = flagOf(line);
            break;
        }
    }
    // On the early returns *linesRead stays 0.
    if (linesRead)
        *linesRead = int(n);
    return font;
}

QString FontSetFile::encode(const DisplayFont& font)
{
    // The name passes the same check as on load, so a saved file reads back the name it holds.
    const QString name = nameOf(font.name);
    // Finite sizes outside 1 to MaxSize are written as they are and only corrected when loaded.
    const double size = std::isfinite(font.size) ? font.size : DisplayFont::DefaultSize;
    return QStringList{flagText(font.bold), flagText(font.italic),    name,
                       NumberToText(size),  flagText(font.strikeout), flagText(font.underline)}
        .join(QLatin1String("\r\n"));
}

bool FontSetFile::save(const DisplayFont& font, const QString& path, QString* error)
{
    return SaveTextFile(encode(font), path, error);
}
