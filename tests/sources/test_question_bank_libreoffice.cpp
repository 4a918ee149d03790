// Legacy banks through LibreOffice itself: the office run only.
#include "TestSupport.h"
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "sources/QuestionBank.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A failed read gives a single <failed> entry, so it shows up in the comparison instead of
// touching a null table.
QStringList keysOf(const QuestionBank::ReadResult& r)
{
    return r.table ? r.table->keys() : QStringList{QStringLiteral("<failed>")};
}

} // namespace

// The shipped template and its legacy form give the same candidates; the second read of the .doc
// comes from the cache.
TEST(LegacyBankCache, TemplateDocAndDocxGiveTheSameCandidates)
{
    // Skipped rather than failed on machines where LibreOffice is not available.
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempProgramFolder dir;
    QString error;
    ASSERT_TRUE(MakeDocxTemplates(dir.file(QStringLiteral("模板")), &error)) << error.toStdString();
    const QString docx = dir.file(QStringLiteral("模板/TiMu.docx"));
    const QString doc = dir.file(QStringLiteral("题目文件/TiMu.doc"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("题目文件"))));
    // LibreOffice itself turns the generated template into a legacy .doc, which the cache then
    // converts back.
    ASSERT_TRUE(LibreOffice::convert(docx, QStringLiteral("doc"), doc, &error)) << error.toStdString();

    const QuestionBank::ReadResult modern = QuestionBank::ReadQuestionBank(docx, docx);
    ASSERT_TRUE(modern.table) << modern.message.toStdString();
    ASSERT_FALSE(modern.table->keys().isEmpty());

    const LegacyBankCache cache(dir.file(QStringLiteral("缓存")));
    const QString copy = cache.convert(doc, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    // The converted copy is read with the .doc path as display name, so messages name the bank
    // that was chosen.
    const QuestionBank::ReadResult legacy = QuestionBank::ReadQuestionBank(copy, doc);
    ASSERT_TRUE(legacy.table) << legacy.message.toStdString();
    EXPECT_EQ(keysOf(legacy), keysOf(modern));
    // Records are matched by index, which relies on the key lists compared just above being equal.
    for (int i = 0; i < modern.table->records.size(); ++i) {
        EXPECT_EQ(legacy.table->records[i].Score, modern.table->records[i].Score);
        EXPECT_EQ(legacy.table->records[i].TimeLimit, modern.table->records[i].TimeLimit);
    }
    // After convert, lookup returns that same copy, so a second read comes from the cache.
    EXPECT_EQ(cache.lookup(doc), copy);
}
