/*
 * Reads and writes the multi-batch settings file. Bytes are decoded from GBK, split into lines
 * whatever their line ending, and laid three lines per row over a set of initial rows; writing
 * joins the rows back with CR LF. load chooses between writing defaults for a missing file,
 * falling back for an unreadable one, and decoding. Decoding never fails: it collects
 * line-numbered problem texts, and load returns Damaged when there are any.
 */
#include "sources/MultiBatchSettings.h"

#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFileInfo>

namespace {

// Passed to ReadWholeFile as its limit, and checked again against the file size to choose the
// message for an unreadable file.
constexpr qint64 MaxFileSize = 1024 * 1024;

// Lines end with CR LF; a file edited elsewhere may end them with LF or CR alone.
QStringList splitLines(const QString& text)
{
    QString t = text;
    // CR LF is replaced first so that it gives one break, not two: "a\r\nb\rc" splits into a, b,
    // c.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

QString oneLine(QString text)
{
    // CR LF becomes a single space, and a lone CR or LF becomes a space as well.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

BatchRows MultiBatchSettings::defaults()
{
    static const char16_t* names[BatchRowCount] = {u"第一批",   u"第二批",   u"第三批",   u"第四批",   u"第五批",
                                                   u"第六批",   u"第七批",   u"第八批",   u"第九批",   u"第十批",
                                                   u"第二十批", u"第十九批", u"第十八批", u"第十七批", u"第十六批",
                                                   u"第十五批", u"第十四批", u"第十三批", u"第十二批", u"第十一批"};
    // The counts mirror each other, so row 0 (第一批) and row 19 (第十一批) both have 3.
    static const int counts[BatchRowCount] = {3,   5,   10,  15,  50,  100, 150, 300, 500, 800,
                                              800, 500, 300, 150, 100, 50,  15,  10,  5,   3};
    BatchRows rows;
    for (int i = 0; i < BatchRowCount; ++i)
        rows[i] = {false, QString::fromUtf16(names[i]), QString::number(counts[i])};
    return rows;
}

QString MultiBatchSettings::defaultPath()
{
    return ProgramPath(u"DuoPiChiSet.dat");
}

BatchRows MultiBatchSettings::decode(QByteArrayView bytes, QStringList* problems)
{
    return decode(bytes, defaults(), problems);
}

BatchRows MultiBatchSettings::decode(QByteArrayView bytes, const BatchRows& initial, QStringList* problems)
{
    BatchRows rows = initial;
    const QStringList lines = splitLines(fromGbk(bytes));
    auto problem = [problems](int line, const QString& what) {
        if (problems)
            problems->append(QStringLiteral("第%1行%2").arg(line).arg(what));
    };
    // A file that ends with a line break has one empty piece after its last line.
    const qsizetype present = lines.size() - (lines.size() > 0 && lines.last().isEmpty() ? 1 : 0);
    for (int i = 0; i < BatchRowCount; ++i) {
        const int first = i * LinesPerRow;
        if (first < present) {
            // The tick is trimmed, so " 1 " is accepted; a bad tick line is quoted by its first 40
            // characters. Names and counts are taken untrimmed.
            const QString tick = lines[first].trimmed();
            if (tick == u"0" || tick == u"1")
                rows[i].ticked = tick == u"1";
            else
                problem(first + 1, QStringLiteral("不是勾选值（0或1）：") + lines[first].left(40));
        }
        if (first + 1 < present)
            rows[i].name = lines[first + 1];
        if (first + 2 < present)
            rows[i].count = lines[first + 2];
    }
    // A short file gives one problem naming its first missing line: with 45 lines,
    // "第46行起缺少内容（应有60行，只有45行）". Lines beyond 60 are ignored without a problem.
    if (present < LineCount)
        problem(int(present) + 1, QStringLiteral("起缺少内容（应有%1行，只有%2行）").arg(LineCount).arg(present));
    return rows;
}

QString MultiBatchSettings::encode(const BatchRows& rows)
{
    QStringList lines;
    lines.reserve(LineCount);
    for (const BatchRow& row : rows) {
        lines.append(row.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        lines.append(oneLine(row.name));
        lines.append(oneLine(row.count));
    }
    return lines.join(QLatin1String("\r\n"));
}

MultiBatchSettings::LoadResult MultiBatchSettings::load(BatchRows& rows, const QString& path, QStringList* problems)
{
    return load(rows, defaults(), path, problems);
}

MultiBatchSettings::LoadResult MultiBatchSettings::load(BatchRows& rows, const BatchRows& initial, const QString& path,
                                                        QStringList* problems)
{
    const QFileInfo info(path);
    // A missing file gets the initial rows, which are also written to the path.
    if (!info.exists()) {
        rows = initial;
        save(rows, path);
        return LoadResult::WroteDefaults;
    }
    QByteArray bytes;
    // A folder at the path or a failed read leaves the file as it is and returns the initial rows.
    if (!info.isFile() || !ReadWholeFile(path, &bytes, MaxFileSize)) {
        rows = initial;
        if (problems)
            problems->append(info.size() > MaxFileSize ? QStringLiteral("文件太大，不是本软件的设置文件")
                                                       : QStringLiteral("文件无法读取"));
        return LoadResult::Unreadable;
    }
    // Problems are gathered in a local list, so Damaged depends only on this file and not on
    // entries already in *problems.
    QStringList found;
    rows = decode(bytes, initial, &found);
    if (problems)
        problems->append(found);
    return found.isEmpty() ? LoadResult::Read : LoadResult::Damaged;
}

bool MultiBatchSettings::save(const BatchRows& rows, const QString& path, QString* error)
{
    return SaveTextFile(encode(rows), path, error);
}
