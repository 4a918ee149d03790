#pragma once

#include "core/ProjectList.h"

// The questions of the project box, asked of the user around the rules of core/ProjectList.h.
namespace ProjectQuestions {

// Asks for a new project (name, minimum, maximum, step, excluded numbers) and appends it. Returns the
// 1-based position of the new record, or -1 when nothing was created: an empty name (Cancel included),
// or a name already used ("已存在同名的项目！"). A cancelled number prompt gives 0.
int CreateProject(QList<DrawProject>& records, ProjectList::EntryMemory& memory);

// Deletes the project of the selected entry (0-based, -1 for none) after asking. With no entry
// selected, shows "未选定任何项目！" and gives nothing; Cancel gives nothing.
std::optional<ProjectList::Deletion> DeleteProject(QList<DrawProject>& records, int selectedEntry);

} // namespace ProjectQuestions
