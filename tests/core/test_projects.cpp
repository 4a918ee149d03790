/*
 * Exercises the project list. CreateProject asks five input boxes in turn, answered here by a
 * scripted InputBox presenter; FindProject and ProjectChosen look projects up by exact name,
 * ignoring stored padding. DeleteProject confirms through MessageBox and reports which entry to
 * select next, and StoreNumberBox writes edited box text into a record. EntryMemory carries what
 * was typed in one creation into the offers of the next. Entry numbers returned by CreateProject
 * and FindProject count from 1, while DeleteProject and StoreNumberBox take 0-based indexes.
 */
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProjectList.h"
#include "core/ui/ProjectQuestions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QList>
#include <QQueue>

#include <utility>

using namespace ProjectList;
using namespace ProjectQuestions;

namespace {

// Turns a UTF-16 literal into a QString.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The default range 1 to 60 with step 1 is what a first creation offers in its boxes.
DrawProject project(const QString& name, double minimum = 1, double maximum = 60, double step = 1,
                    const QString& excluded = {})
{
    return {name, minimum, maximum, step, excluded};
}

// Answers input boxes in order and keeps what each one offered.
class ScriptedInput
{
public:
    // Installs a presenter that gives the scripted answers one by one and records each prompt with
    // the text the box offered; once the answers run out, every box counts as cancelled. The
    // presenter's middle argument is ignored.
    explicit ScriptedInput(QList<std::optional<QString>> answers) : m_answers(std::move(answers))
    {
        InputBox::setPresenter([this](const QString& prompt, const QString&, const QString& offered) {
            m_asked.append({prompt, offered});
            return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
        });
    }
    // Removing the presenter keeps later boxes from calling into this destroyed object; the lambda
    // holds this, which is why copying is deleted.
    ~ScriptedInput() { InputBox::setPresenter({}); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    const QList<std::pair<QString, QString>>& asked() const { return m_asked; }

private:
    QList<std::optional<QString>> m_answers;
    QList<std::pair<QString, QString>> m_asked;
};

class ProjectListTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary program folder.
    TempProgramFolder dir;
    QList<DrawProject> records;
    EntryMemory memory;
};

} // namespace

TEST_F(ProjectListTest, CreateAsksInOrderAndAppendsTheProject)
{
    ScriptedInput input(
        {s(u"高二(01)班"), QStringLiteral("1"), QStringLiteral("45"), QStringLiteral("1"), QStringLiteral("13")});
    // Entry numbers count from 1, so the first project is entry 1.
    EXPECT_EQ(CreateProject(records, memory), 1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], project(s(u"高二(01)班"), 1, 45, 1, QStringLiteral("13")));

    // Before anything is remembered, the name box offers a default word, the number boxes offer 1,
    // 60 and 1, and the exclusion box offers nothing.
    const QList<std::pair<QString, QString>> expected = {
        {s(u"请输入项目名称：\r\n（如：高二(01)班 ）"), s(u"名称")},
        {s(u"请输入最小值："), QStringLiteral("1")},
        {s(u"请输入最大值："), QStringLiteral("60")},
        {s(u"请输入步长："), QStringLiteral("1")},
        {s(u"请输入要排除的数字，各数字之间用空间分隔：\r\n( 如果没有要排除的数字，则直接按[确定] )"), QString()},
    };
    EXPECT_EQ(input.asked(), expected);

    // ProjectChosen gives the record's numbers back as the text for the boxes.
    const NumberBoxes boxes = *ProjectChosen(records, s(u"高二(01)班"));
    EXPECT_EQ(boxes.minimum, QStringLiteral("1"));
    EXPECT_EQ(boxes.maximum, QStringLiteral("45"));
    EXPECT_EQ(boxes.step, QStringLiteral("1"));
    EXPECT_EQ(boxes.excluded, QStringLiteral("13"));
}

TEST_F(ProjectListTest, SecondCreateOffersWhatWasTypedBefore)
{
    {
        ScriptedInput input({QStringLiteral("A  "), QStringLiteral("2.5"), QStringLiteral("9"), QStringLiteral("0.5"),
                             QStringLiteral("3 4")});
        CreateProject(records, memory);
    }
    // Cancelling the name returns -1 and asks nothing more, yet the memory keeps the previous
    // creation's numbers.
    ScriptedInput input({std::nullopt});
    EXPECT_EQ(CreateProject(records, memory), -1);
    ASSERT_EQ(input.asked().size(), 1);
    EXPECT_EQ(input.asked()[0].second, QStringLiteral("A")); // trailing spaces were removed
    EXPECT_EQ(memory.minimum, 2.5);
    EXPECT_EQ(memory.maximum, 9);
    EXPECT_EQ(memory.step, 0.5);
    EXPECT_EQ(memory.excluded, QStringLiteral("3 4"));

    // A second ScriptedInput replaces the first one's presenter while it lives.
    ScriptedInput again({QStringLiteral("B"), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    CreateProject(records, memory);
    const auto& asked = again.asked();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[1].second, QStringLiteral("2.5"));
    EXPECT_EQ(asked[2].second, QStringLiteral("9"));
    EXPECT_EQ(asked[3].second, QStringLiteral("0.5"));
    EXPECT_EQ(asked[4].second, QStringLiteral("3 4"));
    // With a remembered exclusion, the prompt tells the user to clear the box rather than just
    // press OK.
    EXPECT_TRUE(asked[4].first.contains(s(u"则清空以下输入框后按[确定] )")));
}

TEST_F(ProjectListTest, CancelledNameCreatesNothingAndCancelledNumbersGiveZero)
{
    {
        ScriptedInput input({std::nullopt});
        EXPECT_EQ(CreateProject(records, memory), -1);
        EXPECT_EQ(input.asked().size(), 1);
    }
    {
        ScriptedInput input({QStringLiteral("   ")});
        EXPECT_EQ(CreateProject(records, memory), -1);
    }
    EXPECT_TRUE(records.isEmpty());

    // A cancelled or non-numeric number box stores 0, yet the project is still created.
    ScriptedInput input({QStringLiteral("P"), std::nullopt, QStringLiteral("abc"), std::nullopt, std::nullopt});
    EXPECT_EQ(CreateProject(records, memory), 1);
    EXPECT_EQ(records[0], project(QStringLiteral("P"), 0, 0, 0, QString()));
}

TEST_F(ProjectListTest, SameNameRefusedOtherCaseAccepted)
{
    records = {project(QStringLiteral("Class A"))};
    {
        ScriptedInput input({QStringLiteral("Class A")});
        EXPECT_EQ(CreateProject(records, memory), -1);
        // The name compare is exact: the same letters refuse the project with this message.
        EXPECT_EQ(MessageBox::history(), QStringList{s(u"已存在同名的项目！")});
    }
    ScriptedInput input(
        {QStringLiteral("class a"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QString()});
    // A name differing only in case is a new project, appended as entry 2.
    EXPECT_EQ(CreateProject(records, memory), 2);
    EXPECT_EQ(FindProject(records, QStringLiteral("class a")), 2);
}

TEST_F(ProjectListTest, LongNamesAreCutWhereTheFileCutsThem)
{
    struct Case
    {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {u"一二三四五六七八九十甲", u"一二三四五六七八九十"},     // 22 bytes: the 11th character goes
        {u"abc一二三四五六七八九", u"abc一二三四五六七八"},       // 21 bytes: never half a character
        {u"abcdefghijklmnopqrs tuv", u"abcdefghijklmnopqrs"},     // the cut ends in a space
        {u"12345678901234567890", u"12345678901234567890"},       // exactly 20 bytes
        {u"班\U0001F600", u"班\U0001F600"},                       // four bytes in the file, kept
        {u"一二三四五六七八九刘䶮", u"一二三四五六七八九刘"},     // 22 bytes: the rare 䶮 goes whole
        {u"一二三四五六七八九\U0001F600", u"一二三四五六七八九"}, // 22 bytes: never half of a four-byte one
    };
    for (const Case& c : cases) {
        QList<DrawProject> list;
        EntryMemory m;
        ScriptedInput input({s(c.typed), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QString()});
        ASSERT_EQ(CreateProject(list, m), 1) << s(c.typed).toStdString();
        EXPECT_EQ(list[0].ProjectName, s(c.kept)) << s(c.typed).toStdString();
        // The limit is in GBK bytes, the form the file stores, and the remembered name is the cut
        // one.
        EXPECT_LE(toGbk(list[0].ProjectName).size(), DrawProject::NameBytes);
        EXPECT_EQ(m.name, s(c.kept));
    }
}

TEST_F(ProjectListTest, CutNameCollidingWithAnExistingOneIsRefused)
{
    // Cut at the byte limit, the typed name becomes this one, so it is refused as a duplicate.
    records = {project(s(u"一二三四五六七八九十"))};
    ScriptedInput input({s(u"一二三四五六七八九十乙")});
    EXPECT_EQ(CreateProject(records, memory), -1);
    EXPECT_EQ(MessageBox::history(), QStringList{s(u"已存在同名的项目！")});
}

TEST_F(ProjectListTest, FindProjectIsExactAndIgnoresPadding)
{
    records = {project(QStringLiteral("Alpha")), project(QStringLiteral("Beta  ")), project(QStringLiteral("Alpha"))};
    // Of two equal names, the first wins.
    EXPECT_EQ(FindProject(records, QStringLiteral("Alpha")), 1);
    // Padding stored after a name is ignored, but padding in the searched name is not, and an
    // empty name finds nothing.
    EXPECT_EQ(FindProject(records, QStringLiteral("Beta")), 2);
    EXPECT_EQ(FindProject(records, QStringLiteral("beta")), -1);
    EXPECT_EQ(FindProject(records, QStringLiteral("Beta ")), -1);
    EXPECT_EQ(FindProject(records, QString()), -1);
    EXPECT_FALSE(ProjectChosen(records, QStringLiteral("Gamma")));
}

TEST_F(ProjectListTest, ChosenProjectFillsTheBoxesInNumberForm)
{
    records = {project(QStringLiteral("P"), 0.5, 10, 0.25, QStringLiteral("1 2   "))};
    const NumberBoxes b = *ProjectChosen(records, QStringLiteral("P"));
    // Whole numbers lose their decimals, and the exclusion text loses its trailing blanks.
    EXPECT_EQ(b.minimum, QStringLiteral("0.5"));
    EXPECT_EQ(b.maximum, QStringLiteral("10"));
    EXPECT_EQ(b.step, QStringLiteral("0.25"));
    EXPECT_EQ(b.excluded, QStringLiteral("1 2"));
}

TEST_F(ProjectListTest, DeleteSelectsTheEntryAtTheSamePlaceOrTheOneBefore)
{
    struct Case
    {
        int count;
        int selected;
        int expectSelect;
    } cases[] = {{3, 2, 1}, {3, 0, 0}, {3, 1, 1}, {1, 0, -1}};
    for (const Case& c : cases) {
        QList<DrawProject> list;
        for (int i = 0; i < c.count; ++i)
            list.append(project(QString::number(i)));
        // Answers the delete confirmation with OK.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        const std::optional<Deletion> d = DeleteProject(list, c.selected);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->removedEntry, c.selected);
        EXPECT_EQ(d->selectEntry, c.expectSelect);
        EXPECT_EQ(list.size(), c.count - 1);
        EXPECT_EQ(FindProject(list, QString::number(c.selected)), -1);
    }
}

TEST_F(ProjectListTest, DeleteAsksAndCancelKeepsTheProject)
{
    records = {project(QStringLiteral("A")), project(s(u"高二(01)班"))};
    // Checks that the confirmation is a warning with OK and Cancel where Cancel is the default,
    // then answers with that default.
    MessageBox::setPresenter([](const QString&, const QString&, MsgIcon icon, MsgButtons buttons, MsgAnswer def) {
        EXPECT_EQ(icon, MsgIcon::Warning);
        EXPECT_EQ(buttons, MsgButtons::OkCancel);
        EXPECT_EQ(def, MsgAnswer::Cancel);
        return def;
    });
    EXPECT_FALSE(DeleteProject(records, 1));
    MessageBox::setPresenter({});
    EXPECT_EQ(records.size(), 2);
    EXPECT_EQ(MessageBox::history(), QStringList{s(u"真的要删除高二(01)班吗？")});
}

TEST_F(ProjectListTest, DeleteWithoutSelectionComplains)
{
    records = {project(QStringLiteral("A"))};
    // Indexes below zero or past the end count as no selection.
    for (int selected : {-1, 1, 5}) {
        MessageBox::clearHistory();
        EXPECT_FALSE(DeleteProject(records, selected));
        EXPECT_EQ(MessageBox::history(), QStringList{s(u"未选定任何项目！")});
    }
    QList<DrawProject> empty;
    EXPECT_FALSE(DeleteProject(empty, 0));
    EXPECT_EQ(records.size(), 1);
}

TEST_F(ProjectListTest, NumberBoxEditsGoIntoTheSelectedRecord)
{
    records = {project(QStringLiteral("A")), project(QStringLiteral("B"))};
    // The third argument picks the field: 0 minimum, 1 maximum, 2 step, 3 exclusion text; the
    // second is the 0-based record.
    StoreNumberBox(records, 1, 0, QStringLiteral("5"));
    // Text after a leading number is ignored, and an empty box gives 0.
    StoreNumberBox(records, 1, 1, QStringLiteral("7x"));
    StoreNumberBox(records, 1, 2, QString());
    StoreNumberBox(records, 0, 2, QStringLiteral("1e999")); // beyond a double: 0
    // The exclusion text is cut to 500 characters.
    StoreNumberBox(records, 1, 3, QString(600, u'9'));
    EXPECT_EQ(records[1].Minimum, 5);
    EXPECT_EQ(records[1].Maximum, 7);
    EXPECT_EQ(records[1].Step, 0);
    EXPECT_EQ(records[1].ExcludedText.size(), 500);
    EXPECT_EQ(records[0].Step, 0);
    StoreNumberBox(records, 0, 2, QStringLiteral("1"));
    // Record indexes out of range change nothing, and record 0 ends as it began once its step is
    // set back to 1.
    StoreNumberBox(records, -1, 0, QStringLiteral("9"));
    StoreNumberBox(records, 2, 0, QStringLiteral("9"));
    EXPECT_EQ(records[0], project(QStringLiteral("A")));
}
