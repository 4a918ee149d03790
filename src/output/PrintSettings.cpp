/*
 * Converts PrintSettings to the seven-line text of PrintSet.dat and back, and loads or saves that
 * file. Each setting has a fixed line position, so writing and parsing must keep the same order.
 * Parsing starts from given values and overwrites only what it recognises. Loading decodes the
 * bytes from GBK, and saving goes through SaveTextFile.
 */
#include "output/PrintSettings.h"

#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

namespace {

QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// "0" or "1" (blanks around allowed); anything else is no answer.
int readBit(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t == u"0")
        return 0;
    if (t == u"1")
        return 1;
    return -1;
}

// Line breaks cannot be part of a line; blanks separate the list entries.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

QString PrintSettingsText(const PrintSettings& s)
{
    QStringList fields;
    for (const QString& f : s.chosenFields) {
        const QString entry = oneLine(f).simplified();
        if (!entry.isEmpty())
            fields.append(entry);
    }
    // An outputKind other than 0 or 1, such as -1, is written as an empty line, which the parser
    // reads back as -1.
    const QStringList lines = {
        s.outputKind == 0 || s.outputKind == 1 ? QString::number(s.outputKind) : QString(),
        oneLine(s.workbookPath),
        oneLine(s.sheetName),
        oneLine(s.matchField),
        bit(s.keepColumns[0]) + u' ' + bit(s.keepColumns[1]),
        fields.join(u' '),
        bit(s.greyHeaderRow),
    };
    return lines.join(QStringLiteral("\r\n"));
}

PrintSettings ParsePrintSettings(const QString& text, PrintSettings s)
{
    const QStringList lines = SplitCrLf(text);
    auto line = [&lines](int i) -> const QString* { return i < lines.size() ? &lines.at(i) : nullptr; };
    if (const QString* l = line(0)) {
        // An empty line sets -1 explicitly, while an unreadable one such as "x" keeps the default.
        if (l->trimmed().isEmpty())
            s.outputKind = -1;
        else if (const int kind = readBit(*l); kind >= 0)
            s.outputKind = kind;
    }
    if (const QString* l = line(1))
        s.workbookPath = *l;
    if (const QString* l = line(2))
        s.sheetName = *l;
    if (const QString* l = line(3))
        s.matchField = *l;
    if (const QString* l = line(4)) {
        // "1 0" gives keepColumns {true, false}; in "x 1" the first value is kept and the second
        // set to true; pieces past the second are ignored.
        const QStringList pieces = l->split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < 2 && i < pieces.size(); ++i) {
            if (const int b = readBit(pieces.at(i)); b >= 0)
                s.keepColumns[i] = b == 1;
        }
    }
    if (const QString* l = line(5))
        s.chosenFields = l->split(u' ', Qt::SkipEmptyParts);
    if (const QString* l = line(6)) {
        if (const int b = readBit(*l); b >= 0)
            s.greyHeaderRow = b == 1;
    }
    return s;
}

QString PrintSettingsPath()
{
    return ProgramPath(u"PrintSet.dat");
}

PrintSettings LoadPrintSettings(const PrintSettings& defaults, bool* found)
{
    QByteArray bytes;
    // A limit of 1 << 20 bytes is passed; found reports only whether the file was read, not
    // whether any line parsed.
    const bool read = ReadWholeFile(PrintSettingsPath(), &bytes, 1 << 20);
    if (found)
        *found = read;
    if (!read)
        return defaults;
    return ParsePrintSettings(fromGbk(bytes), defaults);
}

bool SavePrintSettings(const PrintSettings& settings, QString* error)
{
    return SaveTextFile(PrintSettingsText(settings), PrintSettingsPath(), error);
}
