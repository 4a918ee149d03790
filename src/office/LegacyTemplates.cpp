/*
 * Makes a missing .doc or .xls template by converting its .docx or .xlsx sibling with LibreOffice.
 */
#include "office/LegacyTemplates.h"

#include "office/LibreOffice.h"

#include <QFileInfo>

bool EnsureLegacyTemplate(const QString& path, QString* error)
{
    const QFileInfo target(path);
    if (target.isFile())
        return true;
    const QString suffix = target.suffix().toLower();
    if (suffix != u"doc" && suffix != u"xls") {
        if (error)
            *error = QStringLiteral("文件不存在：") + path;
        return false;
    }
    // The sibling is path plus "x": a.doc gives a.docx.
    const QString modern = path + u'x';
    if (!QFileInfo(modern).isFile()) {
        if (error)
            *error = QStringLiteral("模板文件不存在：") + path;
        return false;
    }
    return LibreOffice::convert(modern, suffix, path, error);
}
