/*
 * Keeps the full-screen screen name in its own file: load reads the first line, trimmed, and save
 * writes the trimmed name on one line ended by CR LF.
 */
#include "settings/FullScreenScreenOption.h"

#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

namespace FullScreenScreenOption {

QString filePath()
{
    return ProgramPath(u"FullScreenScreen.dat");
}

QString load()
{
    QByteArray bytes;
    // The read is capped at 4096 bytes; a missing or unreadable file gives an empty name.
    if (!ReadWholeFile(filePath(), &bytes, 4096))
        return {};
    // A name is one line; whatever follows it is not ours.
    const QString text = QString::fromUtf8(bytes);
    return text.section(u'\n', 0, 0).trimmed();
}

bool save(const QString& screenName, QString* error)
{
    QString name = screenName.trimmed();
    // Line breaks inside the name become spaces, so load reads back the whole name from the first
    // line.
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    return WriteFileAtomically(filePath(), name.toUtf8() + "\r\n", error);
}

} // namespace FullScreenScreenOption
