/*
 * Checks the template files that the build writes out: the sample question workbook, the name list
 * and the two Word files in the template folder, and the print template in the program folder
 * together with its placeholders. The workbook is read through XlsxWorkbook and the print template
 * through DocxDocument. The name list is read as raw bytes to test its encoding and its line ends.
 */
#include "core/Gbk.h"
#include "OfficeTestHelpers.h"
#include "office/DocxDocument.h"
#include "office/XlsxWorkbook.h"

#include <QFile>

#include <gtest/gtest.h>

// The templates written at build time into the program's 模板 folder.
TEST(Templates, QuestionBankWorkbookAndNameList)
{
    // The folder comes from a build-time macro, so the test reads the files the build produced.
    const QString folder = QStringLiteral(SORTILO_TEMPLATE_DIR "/");
    QString error;
    auto wb = XlsxWorkbook::open(folder + QStringLiteral("TiMu.xlsx"), &error);
    ASSERT_TRUE(wb) << error.toStdString();
    XlsxSheet* s = wb->sheet(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lastColumn(), 6);
    EXPECT_FALSE(s->text(1, 1).isEmpty());
    EXPECT_EQ(s->text(2, 1), QStringLiteral("1"));
    EXPECT_EQ(s->text(3, 1), QStringLiteral("2"));
    EXPECT_TRUE(s->text(4, 1).isEmpty()); // two sample questions
    EXPECT_FALSE(s->text(2, 2).isEmpty());
    EXPECT_GT(s->text(2, 5).toInt(), 0);
    EXPECT_GT(s->text(2, 6).toInt(), 0);

    QFile names(folder + QStringLiteral("XingMing.txt"));
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    const QByteArray bytes = names.readAll();
    EXPECT_TRUE(isValidGbk(bytes));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean every line feed is preceded by a carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_GE(bytes.count("\r\n"), 3);

    for (const char* name : {"TiMu.docx", "PrintMB.docx"})
        EXPECT_TRUE(QFile::exists(folder + QString::fromUtf8(name))) << name;
}

// The print template beside the program holds every placeholder the template print fills in.
TEST(Templates, PrintTemplateBesideTheProgramHoldsAllPlaceholders)
{
    QString error;
    auto doc = DocxDocument::open(QStringLiteral(SORTILO_APP_FOLDER "/PrintMB.docx"), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    // Paragraphs are joined with line feeds, so a placeholder is found only if it lies within a
    // single paragraph's text.
    const QString text = doc->paragraphTexts().join(u'\n');
    for (const char* placeholder :
         {"[DWL抽取结果]", "[DWL抽取时间]", "[DWL项目名称]", "[DWL评审时间]", "[DWL评审地点]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(placeholder))) << placeholder;
}
