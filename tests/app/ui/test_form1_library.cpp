/*
 * Tests the main window's library of names files: listing the files in the names folder, and
 * creating, editing, deleting and adding them, the import menu and the lock. Each test gets a
 * fresh temporary program folder with the two templates in it, a fixed random seed and default
 * options. Opening a file with the shell is replaced by a handler that only records the path in
 * m_opened. Answers for MessageBox and InputBox are queued before the click that uses them, and
 * the texts they showed are read back from their histories afterwards.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "app/ui/LockControl.h"
#include "core/ui/WindowHelpers.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The question shown after a new file is made, offering to open it for editing. Tests compare the
// whole message history with this text.
const QString EditQuestion =
    QStringLiteral("可以从其它Word/Excel文件中复制信息。编辑好后，保存并关掉文件，再按一次[重置候选列表]。");

} // namespace

class TestForm1Library : public QObject
{
    Q_OBJECT

private:
    // Created in init and released in cleanup, so no test sees files left behind by another.
    std::unique_ptr<TempProgramFolder> m_dir;
    // Each path handed to the shell-open handler, in order. An empty list means the window opened
    // nothing.
    QStringList m_opened;

    // Full path of a file in the names folder, in the same form the window uses when it opens or
    // deletes one.
    QString names(const QString& file) const { return m_dir->file(QStringLiteral("文本[姓名]文件/") + file); }
    void writeNames(const QString& file, const QString& text) const
    {
        // The window reads names files as GBK text, so test files are written in that encoding.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/") + file, text);
    }
    // A loaded window in the given mode.
    std::unique_ptr<Form1> window(int mode)
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        f->SelectDrawModeFromMenu(mode);
        // Histories are cleared after Load and the mode switch so that messages raised while
        // starting up do not count in a test's checks.
        MessageBox::clearHistory();
        InputBox::clearHistory();
        return f;
    }
    static QComboBox* box(Form1& f) { return child<QComboBox>(&f, "Combo选择姓名文件"); }
    // The combo's item texts in list order. This is what the window lists, whatever is typed into
    // the box's edit field.
    static QStringList entries(Form1& f)
    {
        QStringList list;
        for (int i = 0; i < box(f)->count(); ++i)
            list.append(box(f)->itemText(i));
        return list;
    }
    // Clicking the real button runs the same slot a user's click would.
    static void click(Form1& f, const char* button) { child<QPushButton>(&f, button)->click(); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed makes any random choice the window makes the same on every run.
        RandomSource::setSeed(7);
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
        InputBox::clearHistory();
        m_opened.clear();
        // Returning true reports the open as successful without starting any program.
        SetShellOpenHandler([this](const QString& path) {
            m_opened.append(path);
            return true;
        });
        // The template for a new names file. A new text file is expected to hold exactly these two
        // names.
        m_dir->writeGbk(QStringLiteral("模板/XingMing.txt"), QStringLiteral("张三\r\n李四\r\n"));
        // The template that must exist for a new question bank. Its content is never checked.
        m_dir->writeBytes(QStringLiteral("模板/TiMu.xls"), "xls template");
    }
    void cleanup()
    {
        // Removes the handler before m_dir goes, so later code cannot append to this test's list.
        SetShellOpenHandler({});
        MessageBox::clearHistory();
        InputBox::clearHistory();
        m_dir.reset();
    }

    // Only files ending in .txt in any letter case are listed, sorted without regard to case, and
    // nothing is selected at start. For example, b.txt, NAMES.TXT, a.Txt and notes.md give a.Txt,
    // b.txt, NAMES.TXT. A case-sensitive order would put NAMES.TXT first, and notes.md is left
    // out.
    void listsEndingsIgnoringCaseInNameOrder()
    {
        for (const char* name : {"b.txt", "NAMES.TXT", "a.Txt", "notes.md"})
            writeNames(QString::fromUtf8(name), QStringLiteral("x"));
        auto f = window(Form1::ModeText);
        QCOMPARE(entries(*f),
                 (QStringList{QStringLiteral("a.Txt"), QStringLiteral("b.txt"), QStringLiteral("NAMES.TXT")}));
        QCOMPARE(box(*f)->currentIndex(), -1);
    }

    // A new names file takes the typed name plus .txt and is filled from the template. It joins
    // the list and is selected, its names are loaded, and an Ok to the edit question opens it.
    void newNameFileIsSelectedAndOfferedForEditing()
    {
        writeNames(QStringLiteral("一班.txt"), QStringLiteral("王五"));
        auto f = window(Form1::ModeText);
        // The input box answer is the bare name. The window adds the extension itself.
        InputBox::setNextAnswer(QStringLiteral("三班"));
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        click(*f, "Command新建文件");
        QCOMPARE(entries(*f), (QStringList{QStringLiteral("一班.txt"), QStringLiteral("三班.txt")}));
        QCOMPARE(box(*f)->currentText(), QStringLiteral("三班.txt"));
        QCOMPARE(f->CandidateList()->items(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
        QCOMPARE(MessageBox::history(), QStringList{EditQuestion});
        QCOMPARE(m_opened, QStringList{names(QStringLiteral("三班.txt"))});
    }

    // Typing the name of an existing file asks before overwriting. Cancel keeps the old contents,
    // 王五 rather than the template names, but still switches the selection to that file. No edit
    // question follows, and nothing is opened.
    void newFileOfAnExistingNameAsksAndKeepsItOnCancel()
    {
        writeNames(QStringLiteral("一班.txt"), QStringLiteral("王五"));
        writeNames(QStringLiteral("二班.txt"), QStringLiteral("赵六"));
        auto f = window(Form1::ModeText);
        // Another entry is selected first so the test can see the selection move to the existing
        // file.
        QVERIFY(SelectListEntry(box(*f), QStringLiteral("二班.txt"), true));
        InputBox::setNextAnswer(QStringLiteral("一班"));
        MessageBox::setNextAnswer(MsgAnswer::Cancel);
        click(*f, "Command新建文件");
        QCOMPARE(MessageBox::history(),
                 QStringList{QStringLiteral("文件") + QDir::toNativeSeparators(names(QStringLiteral("一班.txt"))) +
                             QStringLiteral("已经存在，覆盖？")});
        QCOMPARE(box(*f)->currentText(), QStringLiteral("一班.txt"));
        QCOMPARE(f->CandidateList()->items(), QStringList{QStringLiteral("王五")});
        // The existing name is not added a second time.
        QCOMPARE(entries(*f).size(), 2);
        QVERIFY(m_opened.isEmpty());
    }

    // In question mode a second input prompt follows the name; it consumes the queued "3". The new
    // bank goes into the question folder with the .xls extension and is selected.
    void newQuestionBankOfTheChosenKind()
    {
        auto f = window(Form1::ModeQuestions);
        InputBox::setNextAnswer(QStringLiteral("测验"));
        InputBox::setNextAnswer(QStringLiteral("3"));
        click(*f, "Command新建文件"); // the edit question keeps its preselected Cancel
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("题目文件/测验.xls"))));
        QCOMPARE(box(*f)->currentText(), QStringLiteral("测验.xls"));
        QCOMPARE(MessageBox::history(), QStringList{EditQuestion});
        QVERIFY(m_opened.isEmpty());
    }

    // A name that climbs out of the names folder is refused with an error message that starts with
    // 52. Nothing is listed, and no Setting.txt appears in the program folder the path points at.
    void refusedNameCreatesNothing()
    {
        auto f = window(Form1::ModeText);
        InputBox::setNextAnswer(QStringLiteral("../Setting"));
        click(*f, "Command新建文件");
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().startsWith(QStringLiteral("52\r\n出错，可能是你输入的文件名不合法？")));
        QVERIFY(entries(*f).isEmpty());
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Setting.txt"))));
    }

    // While the box's text differs from its selected entry, edit and delete do nothing at all: no
    // question, no open and no deletion. So a path typed into the editable box can never reach a
    // file outside the list.
    void editAndDeleteIgnoreTypedText()
    {
        writeNames(QStringLiteral("一班.txt"), QStringLiteral("王五"));
        // The file the typed path would reach from the names folder. It must survive the delete
        // click.
        m_dir->writeBytes(QStringLiteral("ZhuYe.txt"), "keep");
        auto f = window(Form1::ModeText);
        QVERIFY(SelectListEntry(box(*f), QStringLiteral("一班.txt"), true));
        box(*f)->lineEdit()->setText(QStringLiteral("../ZhuYe.txt"));
        // The index still points at 一班.txt, so the buttons must compare the shown text rather than
        // trust the index.
        QCOMPARE(box(*f)->currentIndex(), 0); // the box keeps its index while the user types
        click(*f, "Command编辑文件");
        click(*f, "Command删除文件");
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("ZhuYe.txt"))));
        QVERIFY(QFile::exists(names(QStringLiteral("一班.txt"))));

        // With the entry shown again, edit opens it after the question.
        box(*f)->setCurrentIndex(0);
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        click(*f, "Command编辑文件");
        QCOMPARE(m_opened, QStringList{names(QStringLiteral("一班.txt"))});
    }

    // After a delete, the neighbour is selected and its names loaded. Each file holds one name,
    // its own first letter followed by 学生, so the candidate list shows which file was loaded.
    // Trace over a, b, c: deleting c leaves a, b and selects b; deleting a leaves b and selects
    // it; deleting b leaves nothing selected and an empty candidate list.
    void deleteSelectsTheNeighbour()
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            writeNames(QString::fromUtf8(name), QString::fromUtf8(name).left(1) + QStringLiteral("学生"));
        auto f = window(Form1::ModeText);
        struct Step
        {
            const char* selected;
            QStringList left;
            QString selectedAfter;
        };
        const Step steps[] = {
            {"c.txt",
             {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
             QStringLiteral("b.txt")},                                     // the last: the one before
            {"a.txt", {QStringLiteral("b.txt")}, QStringLiteral("b.txt")}, // otherwise the one after
            {"b.txt", {}, QString()},                                      // the only one: none
        };
        for (const Step& s : steps) {
            QVERIFY(SelectListEntry(box(*f), QString::fromUtf8(s.selected), true));
            // Yes answers the delete confirmation. Without it the file would stay.
            MessageBox::setNextAnswer(MsgAnswer::Yes);
            click(*f, "Command删除文件");
            QVERIFY(!QFile::exists(names(QString::fromUtf8(s.selected))));
            QCOMPARE(entries(*f), s.left);
            QCOMPARE(box(*f)->currentText(), s.selectedAfter);
            if (s.selectedAfter.isEmpty()) {
                QCOMPARE(box(*f)->currentIndex(), -1);
                QCOMPARE(f->CandidateList()->count(), 0);
            } else {
                QCOMPARE(f->CandidateList()->items(), QStringList{s.selectedAfter.left(1) + QStringLiteral("学生")});
            }
        }
    }

    // When the file cannot be removed, the failure is reported as a second message after the
    // confirmation, and the entry stays listed and selected.
    void failedDeleteIsReportedAndTheEntryStays()
    {
        writeNames(QStringLiteral("坏.txt"), QStringLiteral("x"));
        auto f = window(Form1::ModeText);
        QVERIFY(SelectListEntry(box(*f), QStringLiteral("坏.txt"), true));
        // Something else took the file's place meanwhile, and cannot be removed as a file.
        QFile::remove(names(QStringLiteral("坏.txt")));
        // A non-empty folder now sits under the listed name, so deleting it as a file fails.
        QVERIFY(QDir().mkpath(names(QStringLiteral("坏.txt/inside"))));
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        click(*f, "Command删除文件");
        QCOMPARE(MessageBox::history().size(), 2);
        QVERIFY(MessageBox::history().at(1).contains(QStringLiteral("坏.txt”未能删除")));
        QCOMPARE(entries(*f), QStringList{QStringLiteral("坏.txt")});
        QCOMPARE(box(*f)->currentText(), QStringLiteral("坏.txt"));
    }

    // A file picked from outside the program folder is listed under its own name, with the
    // extension's case kept, and is selected with its names loaded, without any message. The
    // button's tooltip states the rule for names files.
    void addedFileIsListedAndSelected()
    {
        m_dir->writeGbk(QStringLiteral("outside/四班.TXT"), QStringLiteral("孙七\r\n周八"));
        auto f = window(Form1::ModeText);
        FileDialog::setNextFileName(m_dir->file(QStringLiteral("outside/四班.TXT")));
        click(*f, "Command增加文件");
        QCOMPARE(entries(*f), QStringList{QStringLiteral("四班.TXT")});
        QCOMPARE(box(*f)->currentText(), QStringLiteral("四班.TXT"));
        QCOMPARE(f->CandidateList()->items(), (QStringList{QStringLiteral("孙七"), QStringLiteral("周八")}));
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(child<QPushButton>(f.get(), "Command增加文件")->toolTip(),
                 QStringLiteral("一行一个名字，每个名字不可超过4字"));
    }

    // In number mode all four import items are enabled. An item switches the window to the mode it
    // belongs to before asking anything: sub_1 to text mode with the import dialog, sub_3 to
    // question mode with the name prompt.
    void importMenuByKind()
    {
        m_dir->writeBytes(QStringLiteral("outside/名单.xlsx"), "PK");
        auto f = window(Form1::ModeNumbers);
        QVERIFY(child<QAction>(f.get(), "menu_导入_sub_0")->isEnabled());
        QVERIFY(child<QAction>(f.get(), "menu_导入_sub_1")->isEnabled());
        QVERIFY(child<QAction>(f.get(), "menu_导入_sub_3")->isEnabled());

        QVERIFY(child<QAction>(f.get(), "menu_导入_sub_2")->isEnabled());

        // A workbook of names opens the name import dialog (this one cannot be read, which it says).
        FileDialog::setNextFileName(m_dir->file(QStringLiteral("outside/名单.xlsx")));
        child<QAction>(f.get(), "menu_导入_sub_1")->trigger();
        QCOMPARE(f->DrawMode(), int(Form1::ModeText));
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("Form从Excel导入姓名或文本") && w->isVisible())
                dialog = w;
        }
        QVERIFY(dialog);
        // The single message is the dialog reporting that the workbook cannot be read. No names
        // file is made from it.
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(!QFile::exists(names(QStringLiteral("名单.xlsx"))));
        dialog->close();
        MessageBox::clearHistory();

        // An empty optional stands for cancelling the input box, so no question bank is created.
        InputBox::setNextAnswer(std::nullopt);
        child<QAction>(f.get(), "menu_导入_sub_3")->trigger();
        QCOMPARE(f->DrawMode(), int(Form1::ModeQuestions));
        QCOMPARE(InputBox::history(), QStringList{QStringLiteral("请输入一个名称：(纯名称，不含文件扩展名.*)")});

        child<QAction>(f.get(), "menu_查看题目模板")->trigger();
        // The template menu opens the template folder itself, path ending in a slash.
        QCOMPARE(m_opened, QStringList{m_dir->file(QStringLiteral("模板/"))});
    }

    // The lock disables all four library buttons and a second toggle enables them again. Each
    // failed check names its button.
    void lockDisablesTheLibraryButtons()
    {
        auto f = window(Form1::ModeText);
        const char* buttons[] = {"Command新建文件", "Command编辑文件", "Command删除文件", "Command增加文件"};
        f->lock()->ToggleLock();
        for (const char* b : buttons)
            QVERIFY2(!child<QPushButton>(f.get(), b)->isEnabled(), b);
        f->lock()->ToggleLock();
        for (const char* b : buttons)
            QVERIFY2(child<QPushButton>(f.get(), b)->isEnabled(), b);
    }
};

QTEST_MAIN(TestForm1Library)
#include "test_form1_library.moc"
