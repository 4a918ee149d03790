#pragma once

#include <QString>

// The project information of the print template, kept in XiangMu.dat: three lines (title, review time,
// review place) separated by CR LF.
struct ProjectInfo
{
    QString ProjectTitle; // 项目名称
    QString ReviewTime;   // 评审时间
    QString ReviewPlace;  // 评审地点
};

// Reads XiangMu.dat; a missing file or missing lines leave the values empty. An empty line keeps its place.
ProjectInfo LoadProjectInfo();
// Writes the three values as the three lines of XiangMu.dat (a line break inside a value becomes a space).
bool SaveProjectInfo(const ProjectInfo& info, QString* error = nullptr);
