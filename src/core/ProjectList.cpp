/*
 * Implements the project box over a QList<DrawProject>: lookup by trimmed name, the texts of the
 * four number boxes, creation and deletion, without opening any dialog. Creation runs
 * NameQuestion, TakeName, DetailQuestions and AppendProject in that order, and EntryMemory carries
 * each answer into what the next creation offers. FindProject and AppendProject return 1-based
 * positions, while the delete and store functions take 0-based entries.
 */
#include "core/ProjectList.h"

#include "core/NumberText.h"
#include "core/PathHelpers.h"

#include <cmath>

namespace ProjectList {

namespace {

QString offeredNumber(double remembered, const QString& firstTime)
{
    // -1 is the value EntryMemory starts with, so the first creation offers the fixed default and
    // later ones offer the last number typed.
    return remembered == -1 ? firstTime : NumberToText(remembered);
}

// The numeric value of a typed number; one too large for a double counts as 0.
double numberOf(const QString& text)
{
    const double v = Val(text);
    return std::isfinite(v) ? v : 0.0;
}

double takeNumber(const std::optional<QString>& answer, double& remembered)
{
    // The remembered value is overwritten even on Cancel, so the next creation offers whatever the
    // empty answer gave.
    remembered = numberOf(answer.value_or(QString()));
    return remembered;
}

} // namespace

int FindProject(const QList<DrawProject>& records, QStringView name)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The stored name loses its fixed-width padding before the exact comparison; i + 1 makes
        // the result 1-based.
        if (QStringView(TrimFixedText(records.at(i).ProjectName)) == name)
            return int(i + 1);
    }
    return -1;
}

NumberBoxes boxesOf(const DrawProject& project)
{
    return {NumberToText(project.Minimum), NumberToText(project.Maximum), NumberToText(project.Step),
            TrimFixedText(project.ExcludedText)};
}

std::optional<NumberBoxes> ProjectChosen(const QList<DrawProject>& records, QStringView boxText)
{
    const int p = FindProject(records, boxText);
    if (p == -1)
        return std::nullopt;
    // p is 1-based, hence p - 1.
    return boxesOf(records.at(p - 1));
}

EntryQuestion NameQuestion(const EntryMemory& memory)
{
    return {QStringLiteral("请输入项目名称：\r\n（如：高二(01)班 ）"),
            memory.name.isEmpty() ? QStringLiteral("名称") : memory.name};
}

QString TakeName(const QList<DrawProject>& records, EntryMemory& memory, const std::optional<QString>& typed,
                 Prompt* refusal)
{
    // Cut to what Setting.lu can hold, so that the project keeps the name it is shown with; the
    // cut may leave a space at the end, which the file's padding would swallow.
    const QString name = TrimFixedText(cutToGbkBytes(TrimFixedText(typed.value_or(QString())), DrawProject::NameBytes));
    // The name is remembered before the checks, so an empty or duplicate name is what the next
    // question starts from; an empty one falls back to "名称".
    memory.name = name;
    if (name.isEmpty())
        return {};
    // The check runs on the cut name, so two typed names that differ only past the 20-byte limit
    // count as the same name.
    if (FindProject(records, name) != -1) {
        if (refusal)
            *refusal = Prompt::notice(QStringLiteral("已存在同名的项目！"), MsgIcon::Error);
        return {};
    }
    return name;
}

QList<EntryQuestion> DetailQuestions(const EntryMemory& memory)
{
    return {
        {QStringLiteral("请输入最小值："), offeredNumber(memory.minimum, QStringLiteral("1"))},
        {QStringLiteral("请输入最大值："), offeredNumber(memory.maximum, QStringLiteral("60"))},
        {QStringLiteral("请输入步长："), offeredNumber(memory.step, QStringLiteral("1"))},
        {QStringLiteral("请输入要排除的数字，各数字之间用空间分隔：\r\n( 如果没有要排除的数字，则") +
             (memory.excluded.isEmpty() ? QStringLiteral("直接") : QStringLiteral("清空以下输入框后")) +
             QStringLiteral("按[确定] )"),
         memory.excluded},
    };
}

int AppendProject(QList<DrawProject>& records, EntryMemory& memory, const QString& name,
                  const QList<std::optional<QString>>& answers)
{
    DrawProject project;
    project.ProjectName = name;
    // value(i) gives an empty optional for a missing answer, which is handled like Cancel.
    project.Minimum = takeNumber(answers.value(0), memory.minimum);
    project.Maximum = takeNumber(answers.value(1), memory.maximum);
    project.Step = takeNumber(answers.value(2), memory.step);
    // Memory keeps the whole typed text; only the record is cut to ExcludedChars characters.
    memory.excluded = answers.value(3).value_or(QString());
    project.ExcludedText = memory.excluded.left(DrawProject::ExcludedChars);
    records.append(project);
    // The new record is last, so its 1-based position equals the new size.
    return int(records.size());
}

Prompt DeleteRefusal(const QList<DrawProject>& records, int selectedEntry)
{
    if (selectedEntry < 0 || selectedEntry >= records.size())
        return Prompt::notice(QStringLiteral("未选定任何项目！"), MsgIcon::Error);
    return {};
}

Prompt DeleteQuestion(const QList<DrawProject>& records, int selectedEntry)
{
    // value() gives a default record for an entry out of range, so the question then names an
    // empty project instead of failing.
    const QString name = TrimFixedText(records.value(selectedEntry).ProjectName);
    return {QStringLiteral("真的要删除") + name + QStringLiteral("吗？"), MsgIcon::Warning, MsgButtons::OkCancel,
            MsgAnswer::Cancel};
}

std::optional<Deletion> RemoveProject(QList<DrawProject>& records, int selectedEntry)
{
    if (selectedEntry < 0 || selectedEntry >= records.size())
        return std::nullopt;
    const QString name = TrimFixedText(records.at(selectedEntry).ProjectName);
    const int p = FindProject(records, name);
    // The record removed is the first one whose trimmed name matches the selected entry's name;
    // the selected index is used only when no name matches.
    records.removeAt(p != -1 ? p - 1 : selectedEntry);

    Deletion d;
    d.removedEntry = selectedEntry;
    const int remaining = int(records.size());
    // Example: with 3 records, deleting entry 2 leaves 2 records and selects entry 1; deleting the
    // only record leaves 0 and gives -1.
    d.selectEntry = selectedEntry < remaining ? selectedEntry : remaining - 1;
    return d;
}

void StoreNumberBox(QList<DrawProject>& records, int selectedEntry, int box, const QString& text)
{
    if (selectedEntry < 0 || selectedEntry >= records.size())
        return;
    DrawProject& p = records[selectedEntry];
    // Box numbers follow the order of NumberBoxes (minimum, maximum, step, excluded); any other
    // number is ignored.
    switch (box) {
    case 0:
        p.Minimum = numberOf(text);
        break;
    case 1:
        p.Maximum = numberOf(text);
        break;
    case 2:
        p.Step = numberOf(text);
        break;
    case 3:
        p.ExcludedText = text.left(DrawProject::ExcludedChars);
        break;
    default:
        break;
    }
}

} // namespace ProjectList
