#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The remembered settings of the print dialog, kept in PrintSet.dat: seven lines joined by CR LF (a final
// CR LF after the last), in the program's code page.
//   1 the output kind (0 simple text, 1 linked to a workbook; empty when none is chosen)
//   2 the workbook's path          3 the worksheet's name          4 the match field
//   5 the two "keep" boxes (sequence number, draw time) as 0 or 1, separated by one blank
//   6 the chosen fields in their order, separated by one blank
//   7 the grey header row box, 0 or 1
struct PrintSettings
{
    int outputKind = -1; // 0, 1, or -1 for none chosen
    QString workbookPath;
    QString sheetName;
    QString matchField;
    std::array<bool, 2> keepColumns{false, false};
    QStringList chosenFields;
    bool greyHeaderRow = false;

    bool operator==(const PrintSettings&) const = default;
};

// The text of PrintSet.dat without its final line break.
QString PrintSettingsText(const PrintSettings& settings);
// Reads the text of PrintSet.dat over the given values: a missing line, or a line that does not hold what
// its place calls for (a kind other than 0 or 1, a box other than 0 or 1), leaves that value as it was.
PrintSettings ParsePrintSettings(const QString& text, PrintSettings defaults = {});

// ProgramFolder + "PrintSet.dat".
QString PrintSettingsPath();
// The file over the defaults; a missing or unreadable file gives the defaults.
PrintSettings LoadPrintSettings(const PrintSettings& defaults = {}, bool* found = nullptr);
// Replaces the file whole; false with a Chinese message naming the file in *error.
bool SavePrintSettings(const PrintSettings& settings, QString* error = nullptr);
