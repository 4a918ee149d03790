/*
 * Checks the question-bank reader in four areas. It tests how a cell's text is cut to a key at its
 * first break, how a leading number becomes a bounded 16-bit score or time limit, and how .docx
 * and .xlsx banks turn into records, candidate keys and shared pictures. It also tests how
 * converted copies of legacy .doc and .xls banks are cached. Banks are written into a temporary
 * program folder with the table, row and paragraph helpers, then read back through
 * ReadWordQuestionBank, ReadExcelQuestionBank or ReadQuestionBank, which takes either kind. The
 * cache tests follow a fixed order: lookup, target, writing the copy, stored, then changing the
 * source to see lookup miss again.
 */
#include "QuestionBankFiles.h"
#include "TestSupport.h"
#include "office/LibreOffice.h"
#include "sources/QuestionBank.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace QuestionBankFiles;

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds expected key lists from UTF-8 literals, so Chinese keys compare equal to the QStrings the
// reader returns.
QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList out;
    for (const char* t : utf8)
        out.append(QString::fromUtf8(t));
    return out;
}

// Matches the same break kinds the key-cutting cases list: CR, LF, vertical tab, form feed,
// U+0085, and the line and paragraph separators. Tab and space are not breaks.
bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

} // namespace

// ---- key cutting and numbers

TEST(QuestionKey, IsCutAtTheFirstBreakOfAnyKind)
{
    const struct
    {
        const char16_t* text;
        const char16_t* key;
    } cases[] = {
        {u"1", u"1"},
        {u"1\r\n选择题", u"1"},
        {u"1\r选择题", u"1"},
        {u"1\n选择题", u"1"},                     // a Word soft break, an Alt+Enter in a cell
        {u"1\v选择题", u"1"},                     // a soft break as the word processor's text gives it
        {u"1\u2028选择题", u"1"},                 // line separator
        {u"1\u2029选择题", u"1"},                 // paragraph separator
        {u"1\f2", u"1"},                          // page break
        {u"1\u00852", u"1"},                      // next line
        {u"\r\n后面", u""},                       // nothing before the break: an empty key
        {u"  第 3 题\t(易)", u"  第 3 题\t(易)"}, // spaces and tabs are kept as they are
    };
    // Each failing case prints its input text, so the case that broke can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(QuestionBank::CutKey(QString::fromUtf16(c.text)), QString::fromUtf16(c.key))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(QuestionNumbers, LeadingNumberRoundedHalvesToEvenAndBoundedTo16Bits)
{
    // Halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 0.5 gives 0. A result
    // outside -32768..32767 gives 0, so 32767.4 rounds to 32767, while 32767.5 rounds to 32768 and
    // gives 0. Texts with no leading number, and overflowing ones such as 1e999, give 0. &H7FFF is
    // read as hexadecimal 32767, and a number followed by a break still counts.
    const struct
    {
        const char* text;
        qint16 value;
    } cases[] = {
        {"5分", 5},       {"2.5", 2},         {"3.5", 4},         {"-2.5", -2},      {"abc", 0},
        {"", 0},          {" 7 秒", 7},       {"0.5", 0},         {"1.5", 2},        {"2.51", 3},
        {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"32767.5", 0},    {"99999", 0},
        {"-40000", 0},    {"1e308", 0},       {"1e999", 0},       {"&H7FFF", 32767}, {"6\r\n分", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuestionBank::CellNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Random texts made of digits, signs, points, exponents, breaks and Chinese: the key never holds a
// break and is the text's beginning; the number is always defined and, for plain integers in range,
// the integer itself.
TEST(QuestionKeyAndNumbers, RandomTexts)
{
    // A fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937 random(20261213);
    const char16_t alphabet[] = u"0123456789+-.eE &H\r\n\v\f\u0085\u2028\u2029题分秒\t";
    // std::size counts the literal's terminating zero, which is subtracted so it is never drawn.
    const int letters = int(std::size(alphabet)) - 1;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 0 to 11, so empty texts are drawn too.
        const int length = int(random() % 12);
        for (int j = 0; j < length; ++j)
            text += QChar(alphabet[random() % letters]);
        const QString key = QuestionBank::CutKey(text);
        ASSERT_TRUE(text.startsWith(key));
        ASSERT_TRUE(std::none_of(key.begin(), key.end(), isBreak));
        // When the key is shorter than the text, the character right after it must be the break
        // that cut it.
        if (key.size() < text.size()) {
            ASSERT_TRUE(isBreak(text[key.size()]));
        }
        // Called only to show that no random text makes CellNumber fail; its value is not checked.
        QuestionBank::CellNumber(text);

        // n spans -100000..100000. Values beyond the qint16 range, such as 40000, must give 0, and
        // the trailing 分 must not disturb the number.
        const int n = int(random() % 200001) - 100000;
        const qint16 expected = n >= -32768 && n <= 32767 ? qint16(n) : 0;
        ASSERT_EQ(QuestionBank::CellNumber(QString::number(n) + QStringLiteral("分")), expected) << n;
    }
}

// ---- reading banks

class QuestionBankRead : public testing::Test
{
protected:
    // Each test gets its own temporary folder, and its files are addressed by name under it.
    TempProgramFolder dir;
    // Writes the given WordprocessingML body as a .docx and returns its path. A failed write is
    // recorded, but the path is still returned.
    QString docx(const QString& name, const QByteArray& body)
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(writeDocx(path, body));
        return path;
    }
};

TEST_F(QuestionBankRead, DocumentBankGivesKeysTextsNumbersAndPicturesOnce)
{
    // The key cell holds two paragraphs. Only the first, 1, may become the key, as the last check
    // with the uncut text confirms.
    const QByteArray twoParagraphKey = para("1") + para("选择题");
    // A red bold run followed by the picture, so the question HTML must carry the formatting
    // (font-weight) and a picture name.
    const QByteArray question = "<w:p><w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t>红色粗体题</w:t></w:r>"
                                "</w:p>" +
                                pictureParagraph();
    // Columns are key, question, answer, analysis, score and time limit. In row 2, 2.5 rounds half
    // to even to 2 and abc gives 0. In row 3, 99999 exceeds 16 bits and gives 0.
    const QString path = docx(QStringLiteral("三题.docx"),
                              table({headingRow(), row({twoParagraphKey, question, "A", "因为", "5分", "30"}),
                                     row({"2", para("第二题") + pictureParagraph(), "BD", "", "2.5", "abc"}),
                                     row({"3", "第三题", "C", "解析三", "", "99999"})}));
    // The first path is the file to open; the second is the name used in messages.
    const QuestionBank::ReadResult r = QuestionBank::ReadWordQuestionBank(path, path);
    ASSERT_TRUE(r.table) << r.message.toStdString();
    EXPECT_EQ(r.table->keys(), texts({"1", "2", "3"}));

    const QuestionRecord* first = r.table->FindQuestion(QStringLiteral("1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->QuestionText.contains(QStringLiteral("红色粗体题")));
    EXPECT_TRUE(first->QuestionText.contains(QStringLiteral("font-weight")));
    EXPECT_TRUE(first->AnswerText.contains(u'A'));
    EXPECT_TRUE(first->AnalysisText.contains(QStringLiteral("因为")));
    EXPECT_EQ(first->Score, 5);
    EXPECT_EQ(first->TimeLimit, 30);
    const QuestionRecord* second = r.table->FindQuestion(QStringLiteral("2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Score, 2);
    EXPECT_EQ(second->TimeLimit, 0);
    EXPECT_EQ(r.table->FindQuestion(QStringLiteral("3"))->TimeLimit, 0);

    // The picture shown by two questions is kept once; the HTML names it.
    ASSERT_EQ(r.table->pictures.size(), 1);
    // Both questions show the same RedPng bytes. The table keeps one entry, and each question's
    // HTML refers to it by name rather than embedding base64.
    EXPECT_EQ(r.table->pictures[0].bytes, RedPng);
    EXPECT_TRUE(first->QuestionText.contains(r.table->pictures[0].name));
    EXPECT_TRUE(second->QuestionText.contains(r.table->pictures[0].name));
    EXPECT_FALSE(first->QuestionText.contains(QStringLiteral("base64")));
    EXPECT_NE(r.table->picture(r.table->pictures[0].name), nullptr);

    // An unknown key and the full uncut cell text both find nothing.
    EXPECT_EQ(r.table->FindQuestion(QStringLiteral("4")), nullptr);
    EXPECT_EQ(r.table->FindQuestion(QStringLiteral("1\r\n选择题")), nullptr);
}

TEST_F(QuestionBankRead, KeysAreCutAtSoftBreaksAndEmptyKeysKeepTheirPlace)
{
    // <w:br/> and <w:cr/> break the line inside a single run; each must cut the key just as a
    // break character does.
    const QByteArray softBreak = "<w:p><w:r><w:t>甲</w:t><w:br/><w:t>附注</w:t></w:r></w:p>";
    const QByteArray carriage = "<w:p><w:r><w:t>乙</w:t><w:cr/><w:t>附注</w:t></w:r></w:p>";
    const QByteArray separator = para("丙\u2028附注");
    // The fourth row's key cell is an empty paragraph, and the last row repeats the first row's
    // key.
    const QString path = docx(QStringLiteral("断行.docx"),
                              table({headingRow(), row({softBreak, "q1"}), row({carriage, "q2"}),
                                     row({"<w:p/>", "没有题号"}), row({separator, "q3"}), row({"甲", "重复的甲"})}));
    const QuestionBank::ReadResult r = QuestionBank::ReadWordQuestionBank(path, path);
    ASSERT_TRUE(r.table) << r.message.toStdString();
    // The row without a key keeps its place but gives no candidate; a repeated key is a candidate twice
    // and always finds the first row.
    EXPECT_EQ(r.table->records.size(), 5);
    // The keyless row is still the third record, so later rows keep their indexes.
    EXPECT_EQ(r.table->records[2].Key, QString());
    EXPECT_EQ(r.table->keys(), texts({"甲", "乙", "丙", "甲"}));
    EXPECT_TRUE(r.table->FindQuestion(QStringLiteral("甲"))->QuestionText.contains(QStringLiteral("q1")));
    // Missing columns 3 to 6 give empty texts and zeros.
    EXPECT_TRUE(r.table->records[0].AnswerText.isEmpty());
    EXPECT_EQ(r.table->records[0].Score, 0);
}

TEST_F(QuestionBankRead, DocumentBanksThatFailTheirChecksSayWhy)
{
    const struct
    {
        const char* name;
        QByteArray body;
        const char16_t* message;
    } cases[] = {
        {"无表格.docx", para("只有文字"), u"该文件没有任何设置题目的信息！"},
        {"一行.docx", table({headingRow()}), u"表格至少要有两行！"},
        {"一列.docx", table({row({"题号"}), row({"1"})}), u"表格至少要有两列！至少要有题号及题目！"},
    };
    // Each file opens but fails a table check, so openFailed stays false and the message is the
    // path, CRLF, then the reason.
    for (const auto& c : cases) {
        const QString path = docx(QString::fromUtf8(c.name), c.body);
        const QuestionBank::ReadResult r = QuestionBank::ReadWordQuestionBank(path, path);
        EXPECT_FALSE(r.table) << c.name;
        EXPECT_FALSE(r.openFailed) << c.name;
        EXPECT_EQ(r.message, path + QStringLiteral("\r\n") + QString::fromUtf16(c.message));
    }
    // A file that is no document at all: the reason, naming the file.
    dir.writeBytes(QStringLiteral("坏的.docx"), "not a zip");
    // The display name differs from the real path here, showing that the message starts with the
    // name passed second.
    const QuestionBank::ReadResult bad =
        QuestionBank::ReadQuestionBank(dir.file(QStringLiteral("坏的.docx")), QStringLiteral("题目文件/坏的.docx"));
    EXPECT_FALSE(bad.table);
    // openFailed separates a file that could not be opened from a bank that opened but failed its
    // checks.
    EXPECT_TRUE(bad.openFailed);
    EXPECT_TRUE(bad.message.startsWith(QStringLiteral("题目文件/坏的.docx\r\n"))) << bad.message.toStdString();
}

TEST_F(QuestionBankRead, WorkbookBankEndsAtTheFirstEmptyKey)
{
    const QString path = dir.file(QStringLiteral("题库.xlsx"));
    // Reading stops at the first empty key: the fifth row has none, so the sixth is not read even
    // though it is filled. Row 2's key is cut at its LF to 2, and its missing columns stay empty.
    // In row 3, 1.5 rounds half to even to 2.
    ASSERT_TRUE(writeXlsx(path, {{"题号", "题目", "答案", "解析", "分值", "限时"},
                                 {"1", "一加一", "2", "算术", "5分", "20"},
                                 {"2\n附加", "二", "B"},
                                 {"3", "三", "C", "", "2.5", "1.5"},
                                 {"", "第五行是空的"},
                                 {"6", "空行之后不再读"}}));
    QStringList statuses;
    // The callback collects status texts in order. For a workbook the progress text shows a
    // running count with no total, unlike the document form tested below.
    const QuestionBank::ReadResult r =
        QuestionBank::ReadQuestionBank(path, path, [&](const QString& s) { statuses.append(s); });
    ASSERT_TRUE(r.table) << r.message.toStdString();
    EXPECT_EQ(r.table->keys(), texts({"1", "2", "3"}));
    const QuestionRecord* first = r.table->FindQuestion(QStringLiteral("1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->QuestionText.contains(QStringLiteral("一加一")));
    EXPECT_EQ(first->Score, 5);
    EXPECT_EQ(first->TimeLimit, 20);
    EXPECT_EQ(r.table->FindQuestion(QStringLiteral("3"))->Score, 2);
    EXPECT_EQ(r.table->FindQuestion(QStringLiteral("3"))->TimeLimit, 2);
    EXPECT_EQ(statuses.first(), QStringLiteral("正在打开题库文件......"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在导入题目，请稍候... 3")));
    EXPECT_EQ(statuses.last(), QStringLiteral("导入完毕，正在关闭题库文件......"));

    // A workbook whose first data row has no key gives no table and the same no-questions message
    // as a document without a table.
    const QString empty = dir.file(QStringLiteral("空.xlsx"));
    ASSERT_TRUE(writeXlsx(empty, {{"题号", "题目"}, {"", "没有题号"}}));
    const QuestionBank::ReadResult none = QuestionBank::ReadExcelQuestionBank(empty, empty);
    EXPECT_FALSE(none.table);
    EXPECT_EQ(none.message, empty + QStringLiteral("\r\n该文件没有任何设置题目的信息！"));
}

TEST_F(QuestionBankRead, DocumentProgressCountsRows)
{
    // Two data rows follow the heading, so progress reads 1/2 and then 2/2; the heading row is not
    // counted.
    const QString path = docx(QStringLiteral("进度.docx"), table({headingRow(), row({"1", "a"}), row({"2", "b"})}));
    QStringList statuses;
    ASSERT_TRUE(QuestionBank::ReadWordQuestionBank(path, path, [&](const QString& s) { statuses.append(s); }).table);
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("正在打开题库文件......"), QStringLiteral("正在导入题目，请稍候... 1/2"),
                           QStringLiteral("正在导入题目，请稍候... 2/2"),
                           QStringLiteral("导入完毕，正在关闭题库文件......")}));
}

// ---- legacy banks

TEST(LegacyBankCache, CopiesAreKeyedByPathSizeAndTime)
{
    TempProgramFolder dir;
    // Copies live in the cache's own folder. lookup returns a copy only while the source's path,
    // size and modification time match what stored recorded.
    const LegacyBankCache cache(dir.file(QStringLiteral("缓存")));
    const QString bank = dir.file(QStringLiteral("题目文件/旧.doc"));
    dir.writeBytes(QStringLiteral("题目文件/旧.doc"), "first");
    EXPECT_EQ(cache.lookup(bank), QString());
    // target names where a converted copy goes: a .doc maps to .docx and a .xls to .xlsx. A
    // missing source, or one already in the newer form, gives an empty path.
    const QString target = cache.target(bank);
    ASSERT_TRUE(target.endsWith(QStringLiteral(".docx")));
    // The test creates the folder and writes the copy itself; stored only records it.
    ASSERT_TRUE(QDir().mkpath(cache.folder()));
    dir.writeBytes(QStringLiteral("缓存/") + QFileInfo(target).fileName(), "converted");
    cache.stored(bank, target);
    EXPECT_EQ(cache.lookup(bank), target);
    // Another bank of the same name elsewhere, and a workbook, have copies of their own.
    dir.writeBytes(QStringLiteral("别处/旧.doc"), "first");
    // Same file name and contents in another folder, yet no copy is found, so the path is part of
    // the key.
    EXPECT_EQ(cache.lookup(dir.file(QStringLiteral("别处/旧.doc"))), QString());
    dir.writeBytes(QStringLiteral("题目文件/旧.xls"), "first");
    EXPECT_TRUE(cache.target(dir.file(QStringLiteral("题目文件/旧.xls"))).endsWith(QStringLiteral(".xlsx")));

    // A changed bank (other size, or same size and another time) is not served the old copy.
    dir.writeBytes(QStringLiteral("题目文件/旧.doc"), "second!");
    EXPECT_EQ(cache.lookup(bank), QString());
    // Restoring the first contents brings back the old size, so only the modification time, set an
    // hour back, tells the cache the bank changed.
    dir.writeBytes(QStringLiteral("题目文件/旧.doc"), "first");
    QFile f(bank);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(cache.lookup(bank), QString());
    // Storing the new copy drops the old one.
    const QString second = cache.target(bank);
    dir.writeBytes(QStringLiteral("缓存/") + QFileInfo(second).fileName(), "converted again");
    cache.stored(bank, second);
    // Storing a copy for a changed bank deletes the earlier copy from disk.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(cache.lookup(bank), second);
    // After forget, lookup is empty even though the source and the copy are unchanged.
    cache.forget(bank);
    EXPECT_EQ(cache.lookup(bank), QString());

    // A source that does not exist, and a bank already in .docx form, get no target.
    EXPECT_EQ(cache.target(dir.file(QStringLiteral("题目文件/没有.doc"))), QString());
    EXPECT_EQ(cache.target(dir.file(QStringLiteral("题目文件/新.docx"))), QString());
}

TEST(LegacyBankCache, WithoutLibreOfficeTheMessageSaysSo)
{
    TempProgramFolder dir;
    dir.writeBytes(QStringLiteral("题目文件/旧.doc"), "legacy");
    // Points the runner at a program that does not exist so convert must fail. It is cleared again
    // with an empty path straight after convert, before any check.
    LibreOffice::setProgramForTesting(dir.file(QStringLiteral("没有这个程序")));
    const LegacyBankCache cache(dir.file(QStringLiteral("缓存")));
    QString error;
    const QString bank = dir.file(QStringLiteral("题目文件/旧.doc"));
    EXPECT_EQ(cache.convert(bank, &error), QString());
    LibreOffice::setProgramForTesting(QString());
    // The error must be the missing-LibreOffice text for this bank, not the no-questions message
    // that reading a bad file would give.
    EXPECT_EQ(error, QuestionBank::LibreOfficeMissingText(bank));
    EXPECT_TRUE(error.contains(QStringLiteral("LibreOffice")));
    EXPECT_FALSE(error.contains(QStringLiteral("没有任何设置题目的信息")));
}
