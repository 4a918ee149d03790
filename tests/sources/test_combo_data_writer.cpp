/*
 * Checks that ComboDataWriter replaces the four combined-data files as GBK text with CRLF line
 * ends, and that a failure at any step keeps the old set. A fault hook picks a step and a file
 * index to fail. Each fixture seeds the folder with distinct old contents, and TearDown clears the
 * hook so no later test inherits it. The disk tests need a small mounted folder that can be filled
 * or made read-only, and they skip when none is available.
 */
#include "TestSupport.h"
#include "core/Gbk.h"
#include "sources/ComboDataWriter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ComboDataWriter::Step;

// Index order matters: the fault hook's file number and the error text both refer to these
// positions.
const QStringList Files{QStringLiteral("ComboDataTempFile.lu"), QStringLiteral("ComboDataTempFile_h.lu"),
                        QStringLiteral("ComboDataZD.lu"), QStringLiteral("ComboDataFileInf.lu")};

// Gives rows, actions, field names and source in that order. The texts carry no final CRLF; Write
// adds it.
ComboDataWriter::ComboDataSet newSet()
{
    return {QStringLiteral("01|张三|男\r\n02|李四|女"),
            QStringLiteral("2<quorvint>01|张三|男<quorvint>0<quorvint>无动作信息\r\n"
                           "3<quorvint>02|李四|女<quorvint>0<quorvint>无动作信息"),
            QStringLiteral("学号|姓名|性别"), QStringLiteral("/data/学生.xlsx\r\n一班")};
}

// Hidden files count too, so a leftover temporary file would show.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ComboDataWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // Each file holds 旧的 plus its index, so any mix-up among the old files is seen.
        for (int i = 0; i < Files.size(); ++i)
            m_dir->writeBytes(Files[i], toGbk(QStringLiteral("旧的") + QString::number(i)) + "\r\n");
    }
    void TearDown() override { ComboDataWriter::SetFaultHookForTesting({}); }

    std::unique_ptr<TempProgramFolder> m_dir;
};

} // namespace

TEST_F(ComboDataWriterTest, WritesTheFourFilesAsProgramTextFiles)
{
    QString error;
    ASSERT_TRUE(ComboDataWriter::Write(m_dir->path(), newSet(), &error)) << error.toStdString();
    EXPECT_EQ(m_dir->readBytes(Files[0]), toGbk(u"01|张三|男\r\n02|李四|女\r\n"));
    EXPECT_EQ(m_dir->readBytes(Files[2]), toGbk(u"学号|姓名|性别\r\n"));
    EXPECT_EQ(m_dir->readBytes(Files[3]), toGbk(u"/data/学生.xlsx\r\n一班\r\n"));
    EXPECT_TRUE(m_dir->readBytes(Files[1]).startsWith(toGbk(u"2<quorvint>01|张三|男<quorvint>0<quorvint>")));
    QStringList sorted = Files;
    sorted.sort();
    EXPECT_EQ(entries(m_dir->path()), sorted);
}

TEST_F(ComboDataWriterTest, AFailureAtAnyStepKeepsTheOldSet)
{
    // Twelve fault points: each of three steps for each of four files. After every one, all old
    // contents and the exact file list must be unchanged.
    for (Step step : {Step::Temporary, Step::Backup, Step::Replace}) {
        for (int file = 0; file < 4; ++file) {
            ComboDataWriter::SetFaultHookForTesting([=](Step s, int f) { return s == step && f == file; });
            QString error;
            EXPECT_FALSE(ComboDataWriter::Write(m_dir->path(), newSet(), &error));
            EXPECT_TRUE(error.contains(Files[file])) << error.toStdString();
            EXPECT_TRUE(error.startsWith(QStringLiteral("组合数据未能导入，原有的组合数据保持不变。")));
            for (int i = 0; i < Files.size(); ++i)
                EXPECT_EQ(m_dir->readBytes(Files[i]), toGbk(QStringLiteral("旧的") + QString::number(i)) + "\r\n")
                    << int(step) << " " << file << " " << Files[i].toStdString();
            QStringList sorted = Files;
            sorted.sort();
            EXPECT_EQ(entries(m_dir->path()), sorted) << "no temporary file is left";
        }
    }
}

TEST_F(ComboDataWriterTest, AFailedFirstImportLeavesNoFiles)
{
    TempProgramFolder empty;
    // A fault at the last replace of a first import must also remove the files already put in
    // place.
    ComboDataWriter::SetFaultHookForTesting([](Step s, int f) { return s == Step::Replace && f == 3; });
    EXPECT_FALSE(ComboDataWriter::Write(empty.path(), newSet()));
    EXPECT_TRUE(entries(empty.path()).isEmpty());
}

// A folder where the fourth file goes makes Write fail and name that file, while the other three
// old files stay intact and no extra entry appears.
TEST_F(ComboDataWriterTest, AFolderInPlaceOfAFileKeepsTheOthers)
{
    QDir(m_dir->path()).remove(Files[3]);
    ASSERT_TRUE(QDir(m_dir->path()).mkdir(Files[3]));
    QString error;
    EXPECT_FALSE(ComboDataWriter::Write(m_dir->path(), newSet(), &error));
    EXPECT_TRUE(error.contains(Files[3])) << error.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_dir->readBytes(Files[i]), toGbk(QStringLiteral("旧的") + QString::number(i)) + "\r\n");
    EXPECT_EQ(entries(m_dir->path()).size(), 4);
}

TEST(ComboDataWriterDiskTest, AReadOnlyProgramFolderKeepsTheOldFiles)
{
    SmallDiskProgramFolder disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    for (const QString& name : Files)
        disk.writeBytes(name, "old\r\n");
    if (!disk.makeReadOnly())
        GTEST_SKIP() << "the file system cannot be made read-only here";
    QString error;
    EXPECT_FALSE(ComboDataWriter::Write(disk.path(), newSet(), &error));
    EXPECT_TRUE(error.contains(Files[0])) << error.toStdString();
    for (const QString& name : Files)
        EXPECT_EQ(disk.readBytes(name), "old\r\n");
}

TEST(ComboDataWriterDiskTest, AFullDiskKeepsTheOldFiles)
{
    SmallDiskProgramFolder disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    for (const QString& name : Files)
        disk.writeBytes(name, "old\r\n");
    const QStringList before = disk.allFiles();
    disk.fill();
    ComboDataWriter::ComboDataSet set = newSet();
    // The rows grow to 4000 characters, so the write needs space that the filled disk lacks.
    set.rows = QString(4000, u'甲');
    EXPECT_FALSE(ComboDataWriter::Write(disk.path(), set));
    for (const QString& name : Files)
        EXPECT_EQ(disk.readBytes(name), "old\r\n");
    // No file is added or left behind.
    EXPECT_EQ(disk.allFiles(), before);
}
