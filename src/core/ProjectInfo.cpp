/*
 * Loads and saves the project information of XiangMu.dat as GBK text in CR LF lines. Each value is
 * flattened to one line before saving, so the three values keep the positions that LoadProjectInfo
 * reads them from.
 */
#include "core/ProjectInfo.h"

#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QStringList>

namespace {
QString projectInfoPath() { return ProgramPath(u"XiangMu.dat"); }

QString oneLine(QString value)
{
    // "\r\n" is replaced first, so a CR LF pair becomes one space rather than two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}
} // namespace

ProjectInfo LoadProjectInfo()
{
    ProjectInfo info;
    QByteArray bytes;
    // Any failure of ReadWholeFile, which is given a bound of 1 << 20 bytes, returns all three
    // fields empty.
    if (!ReadWholeFile(projectInfoPath(), &bytes, 1 << 20))
        return info;
    // Lines are taken by position, so that an empty title does not move the time into its place.
    const QStringList lines = SplitCrLf(fromGbk(bytes));
    if (lines.size() > 0)
        info.ProjectTitle = lines[0];
    if (lines.size() > 1)
        info.ReviewTime = lines[1];
    if (lines.size() > 2)
        info.ReviewPlace = lines[2];
    return info;
}

bool SaveProjectInfo(const ProjectInfo& info, QString* error)
{
    const QString text = oneLine(info.ProjectTitle) + QLatin1String("\r\n") + oneLine(info.ReviewTime) +
                         QLatin1String("\r\n") + oneLine(info.ReviewPlace);
    return SaveTextFile(text, projectInfoPath(), error);
}
