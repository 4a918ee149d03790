#pragma once

#include "office/XlsxStyles.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

// What every worksheet of a workbook reads from the workbook: styles, shared strings, date system.
struct XlsxBookData
{
    XlsxStyles styles;
    std::vector<QString> sharedTexts; // plain text of every shared string (runs joined)
    // The <si> element of each shared string with formatted runs, for its rich text: offset and
    // length (<< 32) in sharedRunsXml; 0 for plain strings. Empty when no string has runs.
    std::vector<quint64> sharedRuns;
    QByteArray sharedRunsXml;
    bool date1904 = false;
};
