#pragma once

#include "core/DrawProject.h"
#include "core/Prompt.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the project box, over the list of project records. The records are numbered from
// 1 and stand in the order of the entries of the project box; the main window keeps the two in
// step. The questions of creating and deleting a project are returned to the window, which asks them.
namespace ProjectList {

// Tooltips of the project box.
inline constexpr char16_t ChosenTooltip[] = u"已选定项目，当前编辑将被保存。";
inline constexpr char16_t EditedTooltip[] = u"未选定任何项目，当前编辑将不被保存。";

// What the last CreateProject was given, offered again by the next one. The numbers are -1 and
// the texts empty before the first creation.
struct EntryMemory
{
    QString name;
    double minimum = -1;
    double maximum = -1;
    double step = -1;
    QString excluded;
};

// 1-based position of the first record whose name equals the given one exactly (case-sensitive;
// the padding of the stored name does not count), or -1.
int FindProject(const QList<DrawProject>& records, QStringView name);

// The texts of the four number boxes (minimum, maximum, step, excluded numbers) for a project.
struct NumberBoxes
{
    QString minimum;
    QString maximum;
    QString step;
    QString excluded;
};
NumberBoxes boxesOf(const DrawProject& project);

// A project chosen in the box: the texts for the number boxes, or nothing when no project has
// that name (the boxes then keep their texts).
std::optional<NumberBoxes> ProjectChosen(const QList<DrawProject>& records, QStringView boxText);

// One question of a new project: the prompt and the text its box offers.
struct EntryQuestion
{
    QString prompt;
    QString offered;
    bool operator==(const EntryQuestion&) const = default;
};

// The first question of a new project: its name, offering the last name typed ("名称" the first time).
EntryQuestion NameQuestion(const EntryMemory& memory);
// Takes the answer to the name question (nothing: cancelled) and remembers it. The name is cut at entry
// to what the file can hold (20 GBK bytes, never half a character), so the name shown and the name
// stored agree. Returns the name to create, or "" when nothing is created: an empty name (Cancel
// included), or a name already used, for which *refusal becomes "已存在同名的项目！".
QString TakeName(const QList<DrawProject>& records, EntryMemory& memory, const std::optional<QString>& typed,
                 Prompt* refusal);
// The questions after the name, in order: minimum, maximum, step (offering the last ones typed, or 1, 60
// and 1 the first time) and the excluded numbers (offering the last ones).
QList<EntryQuestion> DetailQuestions(const EntryMemory& memory);
// Appends the project of that name with the answers to DetailQuestions (nothing: cancelled; a cancelled
// or missing number gives 0) and remembers them. Returns the 1-based position of the new record.
int AppendProject(QList<DrawProject>& records, EntryMemory& memory, const QString& name,
                  const QList<std::optional<QString>>& answers);

// Result of a deletion: the entry to remove from the box and the entry to select afterwards
// (-1: none).
struct Deletion
{
    int removedEntry = -1;
    int selectEntry = -1;
};

// What stands in the way of deleting the selected entry (0-based, -1 for none): "未选定任何项目！" when
// none is selected; empty otherwise.
Prompt DeleteRefusal(const QList<DrawProject>& records, int selectedEntry);
// The question before the project of the selected entry is deleted (OK and Cancel, Cancel by default).
Prompt DeleteQuestion(const QList<DrawProject>& records, int selectedEntry);
// Deletes the project of the selected entry without asking; nothing when no entry is selected.
std::optional<Deletion> RemoveProject(QList<DrawProject>& records, int selectedEntry);

// An edit of number box 0 to 3 stored into the selected record (0-based entry, -1 for none):
// minimum, maximum, step as numeric values, the excluded numbers as their first 500 characters.
void StoreNumberBox(QList<DrawProject>& records, int selectedEntry, int box, const QString& text);

} // namespace ProjectList
