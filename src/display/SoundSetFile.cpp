/*
 * Reads and writes the mute-switch text. load reads the file within MaxFileSize and requires valid
 * GBK, keeps the first line that has any characters, and rejects that line if it holds control
 * characters. save hands the text straight to SaveTextFile.
 */
#include "display/SoundSetFile.h"

#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QByteArray>

namespace {
// The file holds one short word; anything much longer is not ours.
constexpr qint64 MaxFileSize = 4096;
} // namespace

QString SoundSetFile::defaultPath()
{
    return ProgramPath(u"SoundSet.dat");
}

QString SoundSetFile::load(const QString& path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes, MaxFileSize) || !isValidGbk(bytes))
        return {};
    const QString text = fromGbk(bytes);
    qsizetype start = 0;
    // Leading CR and LF are skipped so that blank lines before the text do not count:
    // "\r\n\r\n无声\r\n" gives "无声".
    while (start < text.size() && (text[start] == u'\r' || text[start] == u'\n'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QString line = text.mid(start, end - start);
    // A control character, DEL or U+FFFD in the kept line marks binary or damaged data, and the
    // whole result becomes "" (sound on); a tab is rejected too.
    for (const QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter)
            return {};
    }
    return line;
}

bool SoundSetFile::save(const QString& muteTag, const QString& path, QString* error)
{
    return SaveTextFile(muteTag, path, error);
}
