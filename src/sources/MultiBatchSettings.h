#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// One row of the multi-batch settings: take part or not, the batch name and its count as typed.
struct BatchRow
{
    bool ticked = false;
    QString name;
    QString count;

    friend bool operator==(const BatchRow&, const BatchRow&) = default;
};

inline constexpr int BatchRowCount = 20;
using BatchRows = std::array<BatchRow, BatchRowCount>;

// DuoPiChiSet.dat in the program folder: for each row in index order three lines (the tick as "0" or
// "1", the name, the count), 60 lines in all, GBK, each ended by CR LF.
class MultiBatchSettings
{
public:
    static constexpr int LinesPerRow = 3;
    static constexpr int LineCount = BatchRowCount * LinesPerRow;

    // The rows of a first start: no tick, 第一批 … 第二十批 with their counts. Rows 10 to 19 stand on
    // the second screen in reverse order, so row 10 is 第二十批 and row 19 第十一批.
    static BatchRows defaults();

    static QString defaultPath(); // ProgramFolder + "DuoPiChiSet.dat"

    // Reads the rows from the file's bytes. A line that is missing or a tick line that is neither 0 nor 1
    // leaves that value at its default; every such line is named in *problems ("第N行…").
    static BatchRows decode(QByteArrayView bytes, QStringList* problems = nullptr);
    // The same with other initial rows (files of the same layout, such as the multi-group settings).
    static BatchRows decode(QByteArrayView bytes, const BatchRows& initial, QStringList* problems);
    // The 60 lines joined by CR LF (without the final line break, which the file writer adds). A line
    // break typed into a name or count becomes a space, so that the file keeps its 60 lines.
    static QString encode(const BatchRows& rows);

    enum class LoadResult { Read, WroteDefaults, Damaged, Unreadable };
    // Reads the file. A missing file gets the defaults, written to it (WroteDefaults). A file that
    // cannot be read or is too big to be ours (over 1 MB) gives Unreadable and the defaults; a file with
    // bad lines gives Damaged, the good lines and the defaults for the others.
    static LoadResult load(BatchRows& rows, const QString& path = defaultPath(), QStringList* problems = nullptr);
    static LoadResult load(BatchRows& rows, const BatchRows& initial, const QString& path, QStringList* problems);
    static bool save(const BatchRows& rows, const QString& path = defaultPath(), QString* error = nullptr);
};
