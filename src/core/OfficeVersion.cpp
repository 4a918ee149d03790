/*
 * Reads an office suite's version text to decide whether the legacy Word and Excel formats should
 * lead the library's add-file filter. PrefersLegacyFormats() accepts only texts that begin with
 * "Office", optionally preceded by "Microsoft", followed by a number. LibraryFileFilter() uses its
 * answer only to choose the order of the entries.
 */
#include "core/OfficeVersion.h"

#include <QRegularExpression>

namespace OfficeVersion {

bool PrefersLegacyFormats(const QString& versionText)
{
    // Only the integer part of a version such as "11.0" is captured. A text that does not start
    // this way, such as a LibreOffice one, gives false.
    static const QRegularExpression office(QStringLiteral("^\\s*(?:Microsoft\\s+)?Office\\s+(\\d+)(?:\\.\\d+)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = office.match(versionText);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(1).toInt();
    // Either a release year (97, 2000, 2003) or an internal version number (8 to 11 before 2007's 12).
    if (n >= 1990)
        return n < 2007;
    if (n >= 95)
        return true; // Office 95, 97
    return n < 12;
}

QString LibraryFileFilter(int mode, const QString& versionText)
{
    const bool legacy = PrefersLegacyFormats(versionText);
    // The filter is a list of description|pattern pairs separated by '|'. The legacy flag only
    // swaps the order of each suite's two formats, and in mode 1 the text-file entry stays last
    // either way.
    if (mode == 1)
        return legacy ? QStringLiteral("Excel工作簿97-2003( *.xls)|*.xls|Excel工作簿2007以上版本( *.xlsx)|*.xlsx|"
                                       "文本文件( *.TXT)|*.txt")
                      : QStringLiteral("Excel工作簿2007以上版本( *.xlsx)|*.xlsx|Excel工作簿97-2003( *.xls)|*.xls|"
                                       "文本文件( *.TXT)|*.txt");
    if (mode == 3)
        return legacy ? QStringLiteral("Word文档97-2003( *.doc)|*.doc|Word文档2007以上版本( *.docx)|*.docx|"
                                       "Excel工作簿97-2003( *.xls)|*.xls|Excel工作簿2007以上版本( *.xlsx)|*.xlsx")
                      : QStringLiteral("Word文档2007以上版本( *.docx)|*.docx|Word文档97-2003( *.doc)|*.doc|"
                                       "Excel工作簿2007以上版本( *.xlsx)|*.xlsx|Excel工作簿97-2003( *.xls)|*.xls");
    return {};
}

} // namespace OfficeVersion
