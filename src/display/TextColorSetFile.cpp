/*
 * Reads and writes the two display colours. load splits the file into CR LF lines and turns the
 * first two into 0xRRGGBB through colorOf. When fewer than two lines are present, it writes the
 * defaults back to the file. encode and save go the other way, from 0xRRGGBB to the file's
 * blue-green-red order.
 */
#include "display/TextColorSetFile.h"

#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

constexpr qint64 MaxFileSize = 64 * 1024;

// The line's value as 0xRRGGBB, or the fallback when it is no colour.
quint32 colorOf(const QString& line, quint32 fallback)
{
    // The value is rounded to the nearest integer before the range check; for example, 255 in the
    // file's order becomes 0xFF0000 (red).
    const double v = std::nearbyint(Val(line));
    if (!std::isfinite(v) || v < 0 || v > 0xFFFFFF)
        return fallback;
    return TextColorSetFile::bgrToRgb(quint32(v));
}

} // namespace

QString TextColorSetFile::defaultPath()
{
    return ProgramPath(u"TXTColorSet.dat");
}

TextColors TextColorSetFile::load(const QString& path, bool* wroteDefaults)
{
    if (wroteDefaults)
        *wroteDefaults = false;
    const QFileInfo info(path);
    QStringList lines;
    // A path that is not a regular file, or a file over 64 KB, leaves lines empty, so the defaults
    // are returned and written.
    if (info.isFile() && info.size() <= MaxFileSize) {
        const QString text = ReadTextFile(path);
        if (!text.isEmpty())
            lines = SplitCrLf(text);
    }
    // A one-line file counts as unusable and is overwritten with both defaults.
    if (lines.size() < 2) {
        const TextColors defaults;
        const bool written = save(defaults, path);
        if (wroteDefaults)
            *wroteDefaults = written;
        return defaults;
    }
    TextColors colors;
    colors.scroll = colorOf(lines[0], TextColors::DefaultScroll);
    colors.flash = colorOf(lines[1], TextColors::DefaultFlash);
    return colors;
}

QString TextColorSetFile::encode(const TextColors& colors)
{
    // Masking keeps only 24 bits; the defaults encode as "16777215" and "255".
    return QString::number(rgbToBgr(colors.scroll & 0xFFFFFF)) + QLatin1String("\r\n") +
           QString::number(rgbToBgr(colors.flash & 0xFFFFFF));
}

bool TextColorSetFile::save(const TextColors& colors, const QString& path, QString* error)
{
    return SaveTextFile(encode(colors), path, error);
}
