/*
 * Tests how FileLibrary lists, creates, adds and deletes files in the name-list folder and the
 * question-bank folder of a temporary program folder. It drives both the dialog-driven
 * FileLibraryDialogs calls and the stepwise FileLibrary calls. Each test starts with a fresh
 * folder that holds three templates under 模板, and with empty MessageBox and InputBox histories.
 * Answers queued with setNextAnswer are taken in order by the next boxes, and history() records
 * each prompt text, so a test checks both the bytes on disk and exactly what the user was asked.
 */
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "sources/FileLibrary.h"
#include "sources/ui/FileLibraryDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// GBK bytes with CRLF line ends; new name lists are compared byte for byte against this, so
// creating a list must copy the template without re-encoding it.
const QByteArray NameTemplate = toGbk(u"张三\r\n李四\r\n");
// The explicit size 16 covers the four leading bytes plus the twelve characters of text; the
// content is only compared back after a copy.
const QByteArray XlsTemplate = QByteArray("\xD0\xCF\x11\xE0xls template", 16);

// Fixture whose members resolve library paths inside the per-test program folder.
class FileLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A new folder for every test, so files made by one test never show up in another.
        m_dir = std::make_unique<TempProgramFolder>();
        // Histories are cleared up front so each test's size checks count only its own prompts.
        MessageBox::clearHistory();
        InputBox::clearHistory();
        // Only the names template and the .xls and .doc question templates are written, so only
        // those kinds are actually created here; the .docx and .xlsx kinds are checked by name
        // alone.
        m_dir->writeBytes(QStringLiteral("模板/XingMing.txt"), NameTemplate);
        m_dir->writeBytes(QStringLiteral("模板/TiMu.xls"), XlsTemplate);
        m_dir->writeBytes(QStringLiteral("模板/TiMu.doc"), "doc template");
    }
    void TearDown() override
    {
        // Cleared again so queued but unused answers do not leak into the next test.
        MessageBox::clearHistory();
        InputBox::clearHistory();
        // Destroying the folder object ends each test with nothing kept from it.
        m_dir.reset();
    }
    // Path of a name-list file relative to the program folder, for use with m_dir->file, readBytes
    // and writeBytes.
    QString names(const QString& file) const { return QStringLiteral("文本[姓名]文件/") + file; }
    QString questions(const QString& file) const { return QStringLiteral("题目文件/") + file; }
    // Resolves the relative path against the program folder before testing it.
    bool exists(const QString& relative) const { return QFileInfo::exists(m_dir->file(relative)); }

    std::unique_ptr<TempProgramFolder> m_dir;
};

TEST_F(FileLibraryTest, ListsEndingsIgnoringCaseSortedByName)
{
    // Mixes accepted endings in three cases, other endings, a name that only contains ".txt", and
    // an owner file starting with ~$.
    for (const char* name : {"b.txt", "NAMES.TXT", "a.Txt", "notes.md", "c.txt.bak", "~$x.txt"})
        m_dir->writeBytes(names(QString::fromUtf8(name)), "x");
    // A folder whose name ends in .txt must not be listed, so only files count.
    QDir().mkpath(m_dir->file(names(QStringLiteral("folder.txt"))));
    // a.Txt, b.txt, NAMES.TXT shows the order ignores case; ~$x.txt is kept in names mode.
    EXPECT_EQ(FileLibrary::List(FileLibrary::NamesMode),
              (QStringList{QStringLiteral("a.Txt"), QStringLiteral("b.txt"), QStringLiteral("NAMES.TXT"),
                           QStringLiteral("~$x.txt")}));

    // Question mode takes .doc, .docx, .xls and .xlsx in any case and drops .txt and the ~$ file;
    // 题库.DOCX sorts after the ASCII names.
    for (const char* name : {"题库.DOCX", "a.xls", "~$题库.docx", "b.XLSX", "c.doc", "d.txt"})
        m_dir->writeBytes(questions(QString::fromUtf8(name)), "x");
    // Owner files that an open document leaves (~$…) are not banks.
    EXPECT_EQ(FileLibrary::List(FileLibrary::QuestionsMode),
              (QStringList{QStringLiteral("a.xls"), QStringLiteral("b.XLSX"), QStringLiteral("c.doc"),
                           QStringLiteral("题库.DOCX")}));
    // Mode 0 is neither mode, and the list comes back empty.
    EXPECT_TRUE(FileLibrary::List(0).isEmpty());
}

TEST_F(FileLibraryTest, MissingFolderIsCreatedAndEmpty)
{
    // With the question folder removed, List must both return nothing and make the folder again.
    QDir(m_dir->file(QStringLiteral("题目文件"))).removeRecursively();
    EXPECT_TRUE(FileLibrary::List(FileLibrary::QuestionsMode).isEmpty());
    EXPECT_TRUE(QFileInfo(m_dir->file(QStringLiteral("题目文件"))).isDir());
}

TEST_F(FileLibraryTest, QuestionKindFromTheTypeAnswer)
{
    // answer is std::nullopt for a cancelled box and an empty QString for an empty answer; the two
    // are tested separately.
    struct Case
    {
        std::optional<QString> answer;
        const char* extension;
        const char* templateName;
    };
    // 1 to 4 map to doc, docx, xls and xlsx. " 3abc" is still read as 3. "2.6" becomes xls while
    // "2.5" gives docx, so a half is not rounded up. 9, 0, empty, cancel and an overflowing
    // 99999999 all fall back to .doc.
    const Case cases[] = {
        {QStringLiteral("1"), ".doc", "TiMu.doc"},
        {QStringLiteral("2"), ".docx", "TiMu.docx"},
        {QStringLiteral("3"), ".xls", "TiMu.xls"},
        {QStringLiteral("4"), ".xlsx", "TiMu.xlsx"},
        {QStringLiteral(" 3abc"), ".xls", "TiMu.xls"},
        {QStringLiteral("2.6"), ".xls", "TiMu.xls"},
        {QStringLiteral("2.5"), ".docx", "TiMu.docx"},
        {QStringLiteral("9"), ".doc", "TiMu.doc"},
        {QStringLiteral("0"), ".doc", "TiMu.doc"},
        {QString(), ".doc", "TiMu.doc"},
        {std::nullopt, ".doc", "TiMu.doc"},
        {QStringLiteral("99999999"), ".doc", "TiMu.doc"},
    };
    for (const Case& c : cases) {
        const FileLibrary::NewFileKind kind = FileLibrary::QuestionKindForAnswer(c.answer);
        // The streamed answer labels a failing case; a cancel is shown as <cancel>.
        EXPECT_EQ(kind.extension, QString::fromUtf8(c.extension))
            << c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
        EXPECT_EQ(kind.templateName, QString::fromUtf8(c.templateName));
    }
}

TEST_F(FileLibraryTest, NewNameListFromTheTemplate)
{
    // In names mode only the name is asked for, so one queued answer is enough.
    InputBox::setNextAnswer(QStringLiteral("三班"));
    const FileLibrary::Result r = FileLibraryDialogs::NewFile(FileLibrary::NamesMode);
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Done);
    // ".txt" is appended to the typed name.
    EXPECT_EQ(r.fileName, QStringLiteral("三班.txt"));
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("三班.txt"))), NameTemplate);
    EXPECT_EQ(InputBox::history(), QStringList{QStringLiteral("请输入一个名称：(纯名称，不含文件扩展名.*)")});
    // The file did not exist, so no overwrite question appears.
    EXPECT_TRUE(MessageBox::history().isEmpty());
}

TEST_F(FileLibraryTest, NewQuestionBankOfTheChosenKind)
{
    // Two answers, taken in order: the name first, then the type number.
    InputBox::setNextAnswer(QStringLiteral("测验"));
    InputBox::setNextAnswer(QStringLiteral("3"));
    const FileLibrary::Result r = FileLibraryDialogs::NewFile(FileLibrary::QuestionsMode);
    EXPECT_EQ(r.fileName, QStringLiteral("测验.xls"));
    EXPECT_EQ(m_dir->readBytes(questions(QStringLiteral("测验.xls"))), XlsTemplate);
    // ASSERT so the at(1) checks below never read past a shorter history.
    ASSERT_EQ(InputBox::history().size(), 2);
    EXPECT_TRUE(
        InputBox::history().at(1).startsWith(QStringLiteral("请问您要建立的题库文件类型？\r\n\r\n输入 1 代表")));
    EXPECT_TRUE(InputBox::history().at(1).endsWith(QStringLiteral("\r\n\r\n★请选择输入一个数字：")));

    // An empty type answer gives a Word 97-2003 document.
    InputBox::setNextAnswer(QStringLiteral("测验2"));
    // The empty answer goes to the type question; the name answer is the one before it.
    InputBox::setNextAnswer(QString());
    EXPECT_EQ(FileLibraryDialogs::NewFile(FileLibrary::QuestionsMode).fileName, QStringLiteral("测验2.doc"));
    EXPECT_EQ(m_dir->readBytes(questions(QStringLiteral("测验2.doc"))), QByteArray("doc template"));
}

TEST_F(FileLibraryTest, EmptyOrCancelledNameDoesNothing)
{
    // Empty answer and cancelled box both end as Cancelled, with no file and no message.
    InputBox::setNextAnswer(QString());
    EXPECT_EQ(FileLibraryDialogs::NewFile(FileLibrary::NamesMode).outcome, FileLibrary::Outcome::Cancelled);
    InputBox::setNextAnswer(std::nullopt);
    EXPECT_EQ(FileLibraryDialogs::NewFile(FileLibrary::NamesMode).outcome, FileLibrary::Outcome::Cancelled);
    EXPECT_TRUE(FileLibrary::List(FileLibrary::NamesMode).isEmpty());
    EXPECT_TRUE(MessageBox::history().isEmpty());
}

TEST_F(FileLibraryTest, ExistingNameAsksBeforeItIsReplaced)
{
    const QByteArray classList = toGbk(u"王五\r\n赵六\r\n");
    m_dir->writeBytes(names(QStringLiteral("一班.txt")), classList);
    // The question carries the full target path with native separators.
    const QString question = QStringLiteral("文件") +
                             QDir::toNativeSeparators(m_dir->file(names(QStringLiteral("一班.txt")))) +
                             QStringLiteral("已经存在，覆盖？");

    InputBox::setNextAnswer(QStringLiteral("一班"));
    // Cancel yields KeptExisting, not Cancelled, and fileName still names the file so a caller can
    // select the existing list.
    MessageBox::setNextAnswer(MsgAnswer::Cancel);
    FileLibrary::Result r = FileLibraryDialogs::NewFile(FileLibrary::NamesMode);
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::KeptExisting);
    EXPECT_EQ(r.fileName, QStringLiteral("一班.txt"));
    EXPECT_EQ(MessageBox::history(), QStringList{question});
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("一班.txt"))), classList);

    // Cleared so the second run's single question is compared on its own.
    MessageBox::clearHistory();
    InputBox::setNextAnswer(QStringLiteral("一班"));
    // Ok lets the template overwrite the class list.
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    r = FileLibraryDialogs::NewFile(FileLibrary::NamesMode);
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Done);
    EXPECT_EQ(MessageBox::history(), QStringList{question});
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("一班.txt"))), NameTemplate);
}

TEST_F(FileLibraryTest, TypedNamesThatAreNoPlainFileNameAreRefused)
{
    // Setting.lu sits in the program folder root, one level above the names folder, where
    // "../Setting" plus ".txt" would land.
    m_dir->writeBytes(QStringLiteral("Setting.lu"), "settings");
    struct Case
    {
        QString name;
        bool plain;
    };
    // Either separator, an absolute path, "." and ".." and an embedded NUL are refused; leading
    // dots, spaces and parentheses are fine so long as the whole name is not exactly "." or "..".
    const Case cases[] = {
        {QStringLiteral("../Setting"), false},
        {QStringLiteral("..\\Setting"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/tmp/x"), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
        {QStringLiteral("一班"), true},
        {QStringLiteral("...x"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("a b (2)"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileLibrary::IsPlainFileName(c.name), c.plain) << c.name.toStdString();

    // Each refused name is also sent through NewFile, which must fail with the message numbered
    // 52.
    for (const Case& c : cases) {
        if (c.plain)
            continue;
        // Cleared for every case so the size-1 check counts only that case's message.
        MessageBox::clearHistory();
        InputBox::setNextAnswer(c.name);
        const FileLibrary::Result r = FileLibraryDialogs::NewFile(FileLibrary::NamesMode);
        EXPECT_EQ(r.outcome, FileLibrary::Outcome::Failed) << c.name.toStdString();
        ASSERT_EQ(MessageBox::history().size(), 1);
        EXPECT_TRUE(MessageBox::history().first().startsWith(
            QStringLiteral("52\r\n出错，可能是你输入的文件名不合法？可能是你的文件没关好？")));
    }
    // Nothing was made or replaced anywhere.
    EXPECT_EQ(m_dir->readBytes(QStringLiteral("Setting.lu")), QByteArray("settings"));
    EXPECT_TRUE(FileLibrary::List(FileLibrary::NamesMode).isEmpty());
    // Proves "../Setting" did not create Setting.txt beside the settings file.
    EXPECT_FALSE(exists(QStringLiteral("Setting.txt")));
}

TEST_F(FileLibraryTest, MissingTemplateIsReported)
{
    // Only the names template is removed; the question templates stay.
    QFile::remove(m_dir->file(QStringLiteral("模板/XingMing.txt")));
    InputBox::setNextAnswer(QStringLiteral("二班"));
    EXPECT_EQ(FileLibraryDialogs::NewFile(FileLibrary::NamesMode).outcome, FileLibrary::Outcome::Failed);
    ASSERT_EQ(MessageBox::history().size(), 1);
    // Message 53, which also names the missing template.
    EXPECT_TRUE(MessageBox::history().first().startsWith(QStringLiteral("53\r\n出错，")));
    EXPECT_TRUE(MessageBox::history().first().contains(QStringLiteral("XingMing.txt")));
    // A failed create leaves no empty or partial list behind.
    EXPECT_FALSE(exists(names(QStringLiteral("二班.txt"))));
}

TEST_F(FileLibraryTest, AddCopiesAndAsksBeforeReplacing)
{
    // The source lies outside the library and has an upper-case ending.
    m_dir->writeBytes(QStringLiteral("outside/四班.TXT"), toGbk(u"孙七\r\n"));
    const QString source = m_dir->file(QStringLiteral("outside/四班.TXT"));
    FileLibrary::Result r = FileLibraryDialogs::AddFile(FileLibrary::NamesMode, source);
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Done);
    // The file keeps its name exactly, ending case included.
    EXPECT_EQ(r.fileName, QStringLiteral("四班.TXT"));
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("四班.TXT"))), toGbk(u"孙七\r\n"));
    EXPECT_TRUE(MessageBox::history().isEmpty());

    // New content in the source makes it visible whether the copy replaced the target.
    m_dir->writeBytes(QStringLiteral("outside/四班.TXT"), toGbk(u"周八\r\n"));
    MessageBox::setNextAnswer(MsgAnswer::Cancel);
    r = FileLibraryDialogs::AddFile(FileLibrary::NamesMode, source);
    // For AddFile, Cancel on the overwrite question gives Cancelled, unlike NewFile's
    // KeptExisting.
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Cancelled);
    EXPECT_EQ(MessageBox::history(),
              QStringList{QStringLiteral("文件") +
                          QDir::toNativeSeparators(m_dir->file(names(QStringLiteral("四班.TXT")))) +
                          QStringLiteral("已经存在，覆盖？")});
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("四班.TXT"))), toGbk(u"孙七\r\n"));

    MessageBox::setNextAnswer(MsgAnswer::Ok);
    // Ok replaces the library copy with the new source content.
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::NamesMode, source).outcome, FileLibrary::Outcome::Done);
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("四班.TXT"))), toGbk(u"周八\r\n"));
}

TEST_F(FileLibraryTest, AddingALibraryFileOntoItselfKeepsIt)
{
    const QByteArray bank = "PK\x03\x04 a bank";
    m_dir->writeBytes(questions(QStringLiteral("题库.docx")), bank);
    const QString inLibrary = m_dir->file(questions(QStringLiteral("题库.docx")));
    // The same file, also reached through a path with a detour.
    for (const QString& source : {inLibrary, m_dir->file(QStringLiteral("题目文件/../题目文件/题库.docx"))}) {
        const FileLibrary::Result r = FileLibraryDialogs::AddFile(FileLibrary::QuestionsMode, source);
        EXPECT_EQ(r.outcome, FileLibrary::Outcome::Done);
        EXPECT_EQ(r.fileName, QStringLiteral("题库.docx"));
        EXPECT_EQ(m_dir->readBytes(questions(QStringLiteral("题库.docx"))), bank);
    }
    // And through a link to it.
    const QString link = m_dir->file(QStringLiteral("link.docx"));
    // ASSERT stops the test where a link cannot be made, before the link checks run.
    ASSERT_TRUE(QFile::link(inLibrary, link));
    // CopyFileSafely is called directly with a link as source and the linked file as target; it
    // must report success and keep the content.
    EXPECT_TRUE(FileLibrary::CopyFileSafely(link, inLibrary));
    EXPECT_EQ(m_dir->readBytes(questions(QStringLiteral("题库.docx"))), bank);
}

TEST_F(FileLibraryTest, AddRefusesWhatTheModeDoesNotList)
{
    // A names-mode .XLSX gives Workbook: no message and no copy, leaving the caller to open the
    // import dialog.
    m_dir->writeBytes(QStringLiteral("outside/名单.XLSX"), "PK");
    m_dir->writeBytes(QStringLiteral("outside/题库.pdf"), "%PDF");
    // A workbook of names is imported with the import dialog, not copied.
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::NamesMode, m_dir->file(QStringLiteral("outside/名单.XLSX"))).outcome,
              FileLibrary::Outcome::Workbook);
    EXPECT_TRUE(MessageBox::history().isEmpty());
    EXPECT_FALSE(exists(names(QStringLiteral("名单.XLSX"))));

    MessageBox::clearHistory();
    // An ending the mode does not list fails with the unsupported-type message.
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::QuestionsMode, m_dir->file(QStringLiteral("outside/题库.pdf"))).outcome,
              FileLibrary::Outcome::Failed);
    ASSERT_EQ(MessageBox::history().size(), 1);
    EXPECT_TRUE(MessageBox::history().first().startsWith(QStringLiteral("不支持的文件类型！ ")));

    // No file chosen, or one that does not exist: nothing at all.
    MessageBox::clearHistory();
    // An empty path means no file was chosen; a missing file is treated the same, silently.
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::NamesMode, QString()).outcome, FileLibrary::Outcome::Cancelled);
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::NamesMode, m_dir->file(QStringLiteral("none.txt"))).outcome,
              FileLibrary::Outcome::Cancelled);
    EXPECT_TRUE(MessageBox::history().isEmpty());
}

TEST_F(FileLibraryTest, FailedCopyIsReportedAndLeavesTheTargetAlone)
{
    // A folder in the target's place cannot be replaced by a file.
    QDir().mkpath(m_dir->file(names(QStringLiteral("五班.txt/inside"))));
    m_dir->writeBytes(QStringLiteral("outside/五班.txt"), "x");
    // Ok answers the overwrite question, so the copy is actually attempted.
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    const FileLibrary::Result r =
        FileLibraryDialogs::AddFile(FileLibrary::NamesMode, m_dir->file(QStringLiteral("outside/五班.txt")));
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Failed);
    EXPECT_EQ(r.fileName, QStringLiteral("五班.txt"));
    // Two messages: the overwrite question, then the failure report that names the file.
    ASSERT_EQ(MessageBox::history().size(), 2);
    EXPECT_TRUE(MessageBox::history().at(1).startsWith(QStringLiteral("你是不是没有关掉那个文件呢?\r\n")));
    EXPECT_TRUE(MessageBox::history().at(1).contains(QStringLiteral("五班.txt")));
    EXPECT_TRUE(QFileInfo(m_dir->file(names(QStringLiteral("五班.txt/inside")))).isDir());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir->file(QStringLiteral("文本[姓名]文件"))).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(FileLibraryTest, DeleteAsksAndKeepsTheFileOnNo)
{
    m_dir->writeBytes(names(QStringLiteral("一班.txt")), "x");
    const QString question = QStringLiteral("真的要删除文件：") +
                             QDir::toNativeSeparators(m_dir->file(names(QStringLiteral("一班.txt")))) +
                             QStringLiteral(" 吗？");
    // No answer is queued, so the box returns its preselected button.
    EXPECT_EQ(FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt")).outcome,
              FileLibrary::Outcome::Cancelled); // No is preselected
    EXPECT_EQ(MessageBox::history(), QStringList{question});
    EXPECT_TRUE(exists(names(QStringLiteral("一班.txt"))));

    // Yes deletes the list; the folder 图片列表/一班 does not exist here, so no second question follows.
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt")).outcome,
              FileLibrary::Outcome::Done);
    EXPECT_FALSE(exists(names(QStringLiteral("一班.txt"))));
}

TEST_F(FileLibraryTest, DeleteOffersThePictureFolder)
{
    // Cancel on the picture question keeps the folder; Ok removes it.
    struct Case
    {
        MsgAnswer pictureAnswer;
        bool folderKept;
    };
    for (const Case c : {Case{MsgAnswer::Cancel, true}, Case{MsgAnswer::Ok, false}}) {
        MessageBox::clearHistory();
        // Files are rewritten each round because the Ok round deletes them.
        m_dir->writeBytes(names(QStringLiteral("一班.txt")), "x");
        m_dir->writeBytes(QStringLiteral("图片列表/一班/张三.jpg"), "jpg");
        m_dir->writeBytes(QStringLiteral("图片列表/一班/sub/李四.jpg"), "jpg");
        const QString readOnly = m_dir->file(QStringLiteral("图片列表/一班/sub/李四.jpg"));
        // A read-only file inside a subfolder without write permission; the Ok round must still
        // remove the whole folder.
        QFile::setPermissions(readOnly, QFile::ReadOwner);
        QFile::setPermissions(m_dir->file(QStringLiteral("图片列表/一班/sub")), QFile::ReadOwner | QFile::ExeOwner);
        // First answer confirms deleting the list, second answers the picture question.
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        MessageBox::setNextAnswer(c.pictureAnswer);
        EXPECT_EQ(FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt")).outcome,
                  FileLibrary::Outcome::Done);
        ASSERT_EQ(MessageBox::history().size(), 2);
        EXPECT_EQ(MessageBox::history().at(1),
                  QStringLiteral("同时删除一班.txt对应的图片文件吗？\r\n删除后将不可再恢复！"));
        EXPECT_EQ(exists(QStringLiteral("图片列表/一班/张三.jpg")), c.folderKept);
        EXPECT_EQ(exists(QStringLiteral("图片列表/一班")), c.folderKept);
        // Write permission is restored so the next round and the fixture can write and remove
        // these files.
        QFile::setPermissions(m_dir->file(QStringLiteral("图片列表/一班/sub")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The shared Public folder is never a list's own, and question banks have no pictures.
    MessageBox::clearHistory();
    // Public.txt has a picture folder, yet only the delete question is asked and the pictures
    // stay.
    m_dir->writeBytes(names(QStringLiteral("Public.txt")), "x");
    m_dir->writeBytes(QStringLiteral("图片列表/Public/王五.jpg"), "jpg");
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    EXPECT_EQ(FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("Public.txt")).outcome,
              FileLibrary::Outcome::Done);
    EXPECT_EQ(MessageBox::history().size(), 1);
    EXPECT_TRUE(exists(QStringLiteral("图片列表/Public/王五.jpg")));
}

TEST_F(FileLibraryTest, FailedDeleteIsReported)
{
    // A folder of that name cannot be removed as a file.
    m_dir->writeBytes(names(QStringLiteral("坏.txt/inside.txt")), "x");
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    const FileLibrary::Result r = FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("坏.txt"));
    EXPECT_EQ(r.outcome, FileLibrary::Outcome::Failed);
    // The confirm question, then the failure report.
    ASSERT_EQ(MessageBox::history().size(), 2);
    EXPECT_TRUE(MessageBox::history().at(1).startsWith(QStringLiteral("文件“")));
    EXPECT_TRUE(MessageBox::history().at(1).contains(QStringLiteral("坏.txt”未能删除")));
    EXPECT_TRUE(exists(names(QStringLiteral("坏.txt/inside.txt"))));

    // A name that is no plain file name is never deleted, and not even asked about.
    MessageBox::clearHistory();
    m_dir->writeBytes(QStringLiteral("Setting.lu"), "settings");
    // A name with ".." gives Cancelled before any question, and the settings file stays.
    EXPECT_EQ(FileLibraryDialogs::DeleteFile(FileLibrary::NamesMode, QStringLiteral("../Setting.lu")).outcome,
              FileLibrary::Outcome::Cancelled);
    EXPECT_TRUE(MessageBox::history().isEmpty());
    EXPECT_TRUE(exists(QStringLiteral("Setting.lu")));
}

TEST_F(FileLibraryTest, WorkIndicatorLivesWhileTheCopyRuns)
{
    m_dir->writeBytes(QStringLiteral("outside/六班.txt"), "x");
    QStringList shown;
    std::weak_ptr<void> alive;
    // Records each text shown and returns a token whose lifetime the weak_ptr alive observes.
    const FileLibrary::WorkIndicator indicator = [&](const QString& text) {
        shown.append(text);
        auto token = std::make_shared<int>(0);
        alive = token;
        return std::shared_ptr<void>(token);
    };
    EXPECT_EQ(FileLibraryDialogs::AddFile(FileLibrary::NamesMode, m_dir->file(QStringLiteral("outside/六班.txt")), indicator)
                  .outcome,
              FileLibrary::Outcome::Done);
    EXPECT_EQ(shown, QStringList{QStringLiteral("正在复制文件......")});
    // The token expired by the time AddFile returned, so the library held it only while copying.
    EXPECT_TRUE(alive.expired());
}

TEST_F(FileLibraryTest, TheWorkStopsBeforeWhatItAsksAbout)
{
    // Each question comes back before anything it is about is done; the answer goes to the same call.
    const QByteArray classList = toGbk(u"王五\r\n");
    m_dir->writeBytes(names(QStringLiteral("一班.txt")), classList);
    // The stepwise call without an overwrite answer returns a Step that asks with OkCancel and has
    // not touched the file.
    FileLibrary::Step step = FileLibrary::NewFile(FileLibrary::NamesMode, QStringLiteral("一班"), std::nullopt);
    ASSERT_TRUE(step.asks());
    EXPECT_EQ(step.question.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("一班.txt"))), classList);
    // Repeating the same call with the answer appended finishes the work.
    step = FileLibrary::NewFile(FileLibrary::NamesMode, QStringLiteral("一班"), std::nullopt, MsgAnswer::Ok);
    EXPECT_FALSE(step.asks());
    EXPECT_EQ(step.result.outcome, FileLibrary::Outcome::Done);
    EXPECT_EQ(m_dir->readBytes(names(QStringLiteral("一班.txt"))), NameTemplate);

    m_dir->writeBytes(QStringLiteral("图片列表/一班/张三.jpg"), "jpg");
    // Delete without an answer only asks; the file is still there.
    step = FileLibrary::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt"));
    ASSERT_TRUE(step.asks());
    EXPECT_TRUE(exists(names(QStringLiteral("一班.txt"))));
    // Yes deletes the file; the picture folder is asked about next and still there.
    step = FileLibrary::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt"), MsgAnswer::Yes);
    ASSERT_TRUE(step.asks());
    EXPECT_EQ(step.result.outcome, FileLibrary::Outcome::Done);
    EXPECT_FALSE(exists(names(QStringLiteral("一班.txt"))));
    EXPECT_TRUE(exists(QStringLiteral("图片列表/一班/张三.jpg")));
    // Both answers given: nothing left to ask and the picture folder is removed.
    step = FileLibrary::DeleteFile(FileLibrary::NamesMode, QStringLiteral("一班.txt"), MsgAnswer::Yes, MsgAnswer::Ok);
    EXPECT_FALSE(step.asks());
    EXPECT_FALSE(exists(QStringLiteral("图片列表/一班")));
    // No window was asked anything.
    EXPECT_TRUE(MessageBox::history().isEmpty());
    EXPECT_TRUE(InputBox::history().isEmpty());
}

} // namespace
