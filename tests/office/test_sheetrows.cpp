#include "office/SheetRows.h"
#include "office/XlsxWorkbook.h"

#include <gtest/gtest.h>

namespace {

// Header 学号 姓名 性别 班级, an empty cell, 分数; data in rows 2-4, nothing in row 5, row 6 beyond the gap.
XlsxWorkbook makeSheet()
{
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("名单")});
    XlsxSheet* s = wb.sheet(0);
    const QStringList header = {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                QStringLiteral("班级")};
    for (int c = 0; c < header.size(); ++c)
        s->setText(1, c + 1, header.at(c));
    s->setText(1, 6, QStringLiteral("分数")); // after an empty header cell: not a column
    const QList<QStringList> rows = {
        {QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("一班")},
        {QStringLiteral("2"), QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("一班")},
        {QStringLiteral("3"), QStringLiteral("张三"), QStringLiteral("女"), QStringLiteral("二班")},
    };
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            s->setText(r + 2, c + 1, rows.at(r).at(c));
        s->setNumber(r + 2, 6, 90 + r);
    }
    s->setNumber(2, 1, 1); // a number shows as "1"
    s->setText(6, 1, QStringLiteral("6"));
    s->setText(6, 2, QStringLiteral("王五"));
    return wb;
}

} // namespace

TEST(SheetRows, MatchesAndFindsRowsByShownTexts)
{
    XlsxWorkbook wb = makeSheet();
    const XlsxSheet& s = *wb.sheet(0);
    struct Case
    {
        const char* names;
        const char* values;
        int found;
    };
    const Case cases[] = {
        {"姓名", "张三", 2},
        {"姓名|性别", "张三|女", 4},
        {"姓名|班级", "张三|二班", 4},
        {"学号", "1", 2}, // a number cell compared by its shown text
        {"姓名", "李四", 3},
        {"姓名", "王五", 0}, // after the first empty column-1 cell
        {"姓名", "张", 0},   // whole texts only
        {"姓名", "ZHANG三", 0},
        {"姓名", "张三|男", 0},           // fewer names than values
        {"姓名|性别|班级", "李四|女", 3}, // more names than values: the extra names are ignored
        {"分数", "90", 0},                // not a column: counts as an empty cell
        {"分数", "", 2},
        {"不存在", "", 2},
    };
    for (const Case& c : cases) {
        const QString names = QString::fromUtf8(c.names);
        const QString values = QString::fromUtf8(c.values);
        EXPECT_EQ(FindSheetRow(s, names, values), c.found) << c.names << " = " << c.values;
        EXPECT_EQ(SheetRowIndex(s, names).find(values), c.found) << "index: " << c.names << " = " << c.values;
        if (c.found > 0) {
            EXPECT_TRUE(SheetRowMatches(s, c.found, names, values)) << c.names;
        }
    }
    EXPECT_FALSE(SheetRowMatches(s, 2, QStringLiteral("姓名"), QStringLiteral("李四")));
    EXPECT_TRUE(SheetRowMatches(s, 6, QStringLiteral("姓名"), QStringLiteral("王五")));

    XlsxWorkbook empty = XlsxWorkbook::create({});
    EXPECT_EQ(FindSheetRow(*empty.sheet(0), QStringLiteral("姓名"), QStringLiteral("张三")), 0);
}
