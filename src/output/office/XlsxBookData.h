#pragma once

#include "output/office/XlsxStyles.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

// What every worksheet of a workbook reads from the workbook: styles, shared strings, date system.
struct XlsxBookData
{
    XlsxStyles styles;
    pugi::xml_document sharedStringsDoc;
    std::vector<QString> sharedTexts;        // plain text of every shared string (runs joined)
    std::vector<pugi::xml_node> sharedItems; // the <si> elements, for their rich runs
    bool date1904 = false;
};
