// Combined data and multi-group draws in the main window: the rows as candidates, the action after a
// draw, the conditions, the groups from several name files and the group settings file.
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "app/ui/BatchPanel.h"
#include "app/ui/LockControl.h"
#include "app/ui/ResultsPanel.h"
#include "core/ui/WindowHelpers.h"
#include "display/AudioControl.h"
#include "display/RecordingSoundBackend.h"
#include "settings/GeneralOptions.h"
#include "sources/BatchRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Decodes the GBK bytes of a file the window wrote and splits them on CRLF; since the files end
// with CRLF, the list has one empty element at the end, so three history rows give four lines.
QStringList gbkLines(const QByteArray& bytes)
{
    return fromGbk(bytes).split(QStringLiteral("\r\n"));
}

} // namespace

// Drives a real Form1 over a temporary program folder. The window reads and writes its files
// there, and the tests check those files, its message history and the paths it hands to the shell
// handler. Each test slot gets a fresh folder and reset global hooks from init.
class TestForm1Combined : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot; the hooks set here are process-wide, so every test starts from
    // the same seed, options, clock and message history.
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed makes the order of drawn items repeat from run to run.
        RandomSource::setSeed(7);
        Module公共变量::Options() = GeneralOptions();
        // The clock always returns this value, so a record file's start and end stamps are both
        // this time, as the record test expects.
        m_now = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
        Clock::setSource([this] { return m_now; });
        // A batch "second" of 10 ms lets timed batch runs finish inside the QTRY_ wait.
        BatchRunner::setSecondLength(std::chrono::milliseconds(10));
        MessageBox::clearHistory();
        m_opened.clear();
        // Nothing is really opened: the handler records each path and reports success, so tests
        // compare m_opened with the one file they expect.
        SetShellOpenHandler([this](const QString& path) {
            m_opened.append(path);
            return true;
        });
    }
    // Undoes the global hooks so the next init and any later code start from the defaults;
    // resetting m_dir last removes the folder after nothing points into it.
    void cleanup()
    {
        SetShellOpenHandler({});
        Clock::reset();
        BatchRunner::setSecondLength(std::chrono::seconds(1));
        m_dir.reset();
    }

    // Three rows with action type 0 become the candidates; drawing all of them must run no action
    // and must leave them in the history file on exit.
    void rowsAreCandidatesAndGoIntoTheHistory()
    {
        writeStudents(
            {{u"01|张三|男", 0, u"无动作信息"}, {u"02|李四|女", 0, u"无动作信息"}, {u"03|王五|男", 0, u"无动作信息"}});
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);
        QCOMPARE(f.CandidateList()->count(), 3);
        // The source box and sheet label come from ComboDataFileInf.lu as written by
        // writeStudents.
        QCOMPARE(child<QLineEdit>(&f, "Text抽组合数据_数据来源_Excel表")->text(), s(u"D:\\数据\\学生.xlsx"));
        QCOMPARE(child<QLabel>(&f, "LabelText抽组合数据_数据来源_Excel表_工作表")->text(), QStringLiteral("Sheet1"));
        // Start-up preselects column i for condition i, 等于 and 文本.
        for (int i = 0; i < 3; ++i) {
            auto* column =
                child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_筛选条件中的项目名称_%1").arg(i));
            QCOMPARE(column->count(), 3);
            QCOMPARE(column->currentIndex(), i);
            QCOMPARE(child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_比较方法_%1").arg(i))->currentText(),
                     s(u"等于"));
            QCOMPARE(child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_数据类型_%1").arg(i))->currentText(),
                     s(u"文本"));
        }
        // The header has only three columns, so the fourth condition gets no preselection.
        QCOMPARE(child<QComboBox>(&f, "Combo多组复合_组合数据_筛选条件中的项目名称_3")->currentIndex(), -1);

        // Each draw removes the drawn row, so three draws empty the list.
        for (int i = 0; i < 3; ++i)
            f.InstantDraw(0);
        QCOMPARE(f.CandidateList()->count(), 0);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(MessageBox::history().isEmpty());
        f.CommandExit_Click();
        // The exit writes one history file: three rows plus the empty element after the last CRLF
        // gives four lines.
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(files.size(), qsizetype(1));
        const QStringList lines = gbkLines(m_dir->readBytes(QStringLiteral("历史记录/") + files.first()));
        QCOMPARE(lines.size(), qsizetype(4));
        // The "|" are escaped because in a regular expression they mean alternation; each history
        // line ends with ☆ and the row text.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("☆01\\|张三\\|男$"))).size(), qsizetype(1));
    }

    // 导入… opens the import dialog for the workbook in the source box; one that cannot be read is named.
    void importButtonOpensTheDialogForTheSourceWorkbook()
    {
        writeStudents({{u"01|张三|男", 0, u"无动作信息"}});
        // A two-byte file stands in the source box as a workbook that cannot be read, so the
        // dialog must report it by name.
        m_dir->writeBytes(QStringLiteral("学生.xlsx"), "PK");
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);
        child<QLineEdit>(&f, "Text抽组合数据_数据来源_Excel表")->setText(m_dir->file(QStringLiteral("学生.xlsx")));
        child<QPushButton>(&f, "Command抽组合数据_数据来源_导入")->click();
        // QTRY_ because the message can arrive only after events are processed.
        QTRY_VERIFY(!MessageBox::history().isEmpty());
        QVERIFY(MessageBox::history().first().contains(s(u"学生.xlsx")));
        bool opened = false;
        // The dialog is found by its object name among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            opened = opened || w->objectName() == s(u"Form从Excel导入姓名或文本_组合数据");
        QVERIFY(opened);
    }

    // Type 2 rows carry info text with shell syntax; the action may only hand an existing file to
    // the handler, never run the text.
    void openFileActionNeverRunsACommand()
    {
        writeStudents({{u"01|张三|男", 2, u"a; touch x"},
                       {u"02|李四|女", 2, u"资料\\说明 & 备注.txt"},
                       {u"03|王五|男", 2, u"/etc/passwd; rm -rf ~"}});
        m_dir->writeBytes(s(u"资料/说明 & 备注.txt"), "hello");
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);

        // "a; touch x" names no file, so one message names it, and no file x appears in the
        // program folder or the working directory.
        f.combined()->RunCombDataAction(s(u"01|张三|男"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        QVERIFY(MessageBox::history().first().startsWith(s(u"要打开的文件不存在：a; touch x")));
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x"))));

        // An absolute path followed by shell text also ends in a message only, the second one.
        f.combined()->RunCombDataAction(s(u"03|王五|男"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(MessageBox::history().size(), qsizetype(2));

        // A path relative to the program folder, "\" read as "/", handed over as one file.
        f.combined()->RunCombDataAction(s(u"02|李四|女"));
        QCOMPARE(m_opened, QStringList{m_dir->file(s(u"资料/说明 & 备注.txt"))});
        QCOMPARE(MessageBox::history().size(), qsizetype(2));

        // Confirm runs the action of the drawn row when the box is ticked.
        child<QCheckBox>(&f, "Check抽中后执行动作_组合数据")->setChecked(true);
        m_opened.clear();
        for (int i = 0; i < 3; ++i)
            f.InstantDraw(0);
        QCOMPARE(m_opened, QStringList{m_dir->file(s(u"资料/说明 & 备注.txt"))});
    }

    // Type 1 info must be a file name inside 题目文件; "../ComboDataZD.lu" points at a file that does
    // exist one level up, yet it is refused and the mode stays combined.
    void openQuestionBankTakesLibraryNamesOnly()
    {
        writeStudents({{u"01|张三|男", 1, u"语文.docx"}, {u"02|李四|女", 1, u"../ComboDataZD.lu"}});
        m_dir->writeBytes(s(u"题目文件/语文.docx"), "PK");
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);

        f.combined()->RunCombDataAction(s(u"02|李四|女"));
        QCOMPARE(MessageBox::history(), QStringList{s(u"不存在题目文件：../ComboDataZD.lu")});
        QCOMPARE(f.DrawMode(), int(Form1::ModeCombined));

        // A valid name switches to question mode, picks the file in the name-file box and shows
        // each header column with the row's field, one per CRLF line.
        f.combined()->RunCombDataAction(s(u"01|张三|男"));
        QCOMPARE(f.DrawMode(), int(Form1::ModeQuestions));
        QCOMPARE(child<QComboBox>(&f, "Combo选择姓名文件")->currentText(), s(u"语文.docx"));
        auto* label = child<QLabel>(&f, "Label抽题时的附加信息");
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), s(u"学号：01\r\n姓名：张三\r\n性别：男"));
    }

    void twoGroupsFromTwoNameFiles()
    {
        // Four names in each class file, more than either group asks for.
        m_dir->writeGbk(s(u"文本[姓名]文件/一班.txt"), s(u"甲一\r\n甲二\r\n甲三\r\n甲四"));
        m_dir->writeGbk(s(u"文本[姓名]文件/二班.txt"), s(u"乙一\r\n乙二\r\n乙三\r\n乙四"));
        Form1 f;
        f.Load(quietStartup());
        QVERIFY(MessageBox::history().isEmpty());
        f.SwitchDrawMode(Form1::ModeText);
        instantBatches(f, u"3");
        // Option 1 picks the multi-group draw; in text mode it shows the name-file group frame and
        // hides the combined-data frame and the multi-batch frame.
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        QVERIFY(!child<QPushButton>(&f, "Command多组复合抽取")->isHidden());
        QVERIFY(!child<QFrame>(&f, "Frame多组复合抽取设置")->isHidden());
        QVERIFY(child<QFrame>(&f, "Frame多组复合抽取设置_组合数据")->isHidden());
        QVERIFY(child<QFrame>(&f, "Frame多次批量抽取的设置")->isHidden());
        // One file is drawn by one group only.
        chooseGroup(f, 5, u"二班.txt", u"1");
        chooseGroup(f, 0, u"一班.txt", u"2");
        chooseGroup(f, 1, u"二班.txt", u"3");
        QCOMPARE(child<QComboBox>(&f, "Combo多组复合中的组选择_5")->currentText(), QString());
        child<QCheckBox>(&f, "Check多组复合选择_5")->setChecked(false);

        // The run starts timed, so it is running right after the click and the test waits for it
        // to end.
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QVERIFY(f.batch()->batchRunning());
        QTRY_VERIFY(!f.batch()->batchRunning());
        QVERIFY(MessageBox::history().isEmpty());
        // Group 0 gives 2 names from 一班 and group 1 gives 3 from 二班: five records in group order.
        QCOMPARE(f.RunRecords().size(), qsizetype(5));
        QStringList items;
        for (int i = 0; i < 5; ++i) {
            const DrawResult& r = f.RunRecords()[i];
            QCOMPARE(r.BatchLabel, i < 2 ? s(u"(一班)") : s(u"(二班)"));
            QVERIFY(r.Item.startsWith(i < 2 ? u'甲' : u'乙'));
            items.append(r.Item);
        }
        // One record file in aqr: the start stamp, then for each group a "从 … 抽出：" line and its
        // items, two spaces before each. With three per line, both groups fit on one line each.
        // Then the end stamp and the trailing empty lines.
        const QStringList records = QDir(m_dir->file(QStringLiteral("aqr"))).entryList(QDir::Files);
        QCOMPARE(records.size(), qsizetype(1));
        const QString t = QStringLiteral("2026/3/4 9:05:07");
        QCOMPARE(gbkLines(m_dir->readBytes(QStringLiteral("aqr/") + records.first())),
                 (QStringList{QStringLiteral("开始:") + t, QString(), s(u"从 一班.txt 抽出："),
                              QStringLiteral("  %1  %2").arg(items[0], items[1]), QString(), s(u"从 二班.txt 抽出："),
                              QStringLiteral("  %1  %2  %3").arg(items[2], items[3], items[4]), QString(),
                              QStringLiteral("结束:") + t, QString(), QString()}));
        // After the run the name-file box and count show the last group's file and count.
        QCOMPARE(child<QComboBox>(&f, "Combo选择姓名文件")->currentText(), s(u"二班.txt"));
        QCOMPARE(child<QLineEdit>(&f, "Text要出多少个号码")->text(), QStringLiteral("3"));
        QVERIFY(!f.pictureLoader()->DoNotLoadPicList);

        f.CommandExit_Click();
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(files.size(), qsizetype(1));
        const QStringList lines = gbkLines(m_dir->readBytes(QStringLiteral("历史记录/") + files.first()));
        // Five drawn items plus the trailing empty element; each line ends with ☆ and the item in
        // draw order.
        QCOMPARE(lines.size(), qsizetype(6));
        for (int i = 0; i < 5; ++i)
            QVERIFY(lines[i].endsWith(u'☆' + items[i]));
        // The group rows are kept for the next start.
        const QStringList settings = gbkLines(m_dir->readBytes(QStringLiteral("FuHeSet.dat")));
        // FuHeSet.dat holds three lines per group row: tick flag, file name, count. It starts with
        // rows 0 and 1; row 5 was unticked and cleared, so it does not show up there.
        QCOMPARE(settings.size(), qsizetype(61));
        QCOMPARE(settings.mid(0, 6), (QStringList{QStringLiteral("1"), s(u"一班.txt"), QStringLiteral("2"),
                                                  QStringLiteral("1"), s(u"二班.txt"), QStringLiteral("3")}));
        // A new window reads FuHeSet.dat back at load and restores row 1.
        Form1 again;
        again.Load(quietStartup());
        QVERIFY(child<QCheckBox>(&again, "Check多组复合选择_1")->isChecked());
        QCOMPARE(child<QComboBox>(&again, "Combo多组复合中的组选择_1")->currentText(), s(u"二班.txt"));
    }

    // The program builds the multi-batch and multi-group rows once its window has painted (or when something
    // wants them first): they show what loading gave them, the first start's choice of the conditions, and
    // the lock.
    void deferredRowsShowWhatLoadingGaveThem()
    {
        writeStudents({{u"01|张三|男", 0, u"无动作信息"}, {u"02|李四|女", 0, u"无动作信息"}});
        m_dir->writeGbk(s(u"文本[姓名]文件/一班.txt"), s(u"甲一\r\n甲二"));
        {
            Form1 first;
            first.Load(quietStartup());
            first.SwitchDrawMode(Form1::ModeText);
            child<QRadioButton>(&first, "Option批量抽取的方式_1")->click();
            chooseGroup(first, 1, u"一班.txt", u"2");
            child<QCheckBox>(&first, "Check选取抽取批次_2")->setChecked(true);
            child<QLineEdit>(&first, "Text各批次名称_2")->setText(s(u"第三批"));
            first.CommandExit_Click();
        }
        // Byte snapshots of both settings files, for comparing after the untouched window exits.
        const QByteArray saved = m_dir->readBytes(QStringLiteral("FuHeSet.dat"));
        const QByteArray savedBatches = m_dir->readBytes(QStringLiteral("DuoPiChiSet.dat"));
        {
            // Nothing wants the rows before the exit: the file keeps what it held.
            Form1 untouched(nullptr, Form1::Panels::VisibleFirst);
            untouched.Load(quietStartup());
            QVERIFY(!untouched.groups()->isBuilt());
            QVERIFY(!untouched.batch()->rowsBuilt());
            QVERIFY(!untouched.findChild<QCheckBox*>(QStringLiteral("Check多组复合选择_1")));
            QVERIFY(!untouched.findChild<QCheckBox*>(QStringLiteral("Check选取抽取批次_2")));
            untouched.CommandExit_Click();
            QCOMPARE(m_dir->readBytes(QStringLiteral("FuHeSet.dat")), saved);
            QCOMPARE(m_dir->readBytes(QStringLiteral("DuoPiChiSet.dat")), savedBatches);
        }
        {
            // This window only toggles the lock, so the next window loads in the locked state.
            Form1 locking;
            locking.Load(quietStartup());
            locking.lock()->ToggleLock();
        }
        // The rows get built after the window has painted, so the test first sees them unbuilt,
        // then waits for them.
        Form1 f(nullptr, Form1::Panels::VisibleFirst);
        f.Load(quietStartup());
        QVERIFY(f.lock()->isLocked());
        QVERIFY(!f.groups()->isBuilt());
        QTRY_VERIFY(f.groups()->isBuilt());
        QVERIFY(f.isVisible());
        QVERIFY(child<QCheckBox>(&f, "Check多组复合选择_1")->isChecked());
        QCOMPARE(child<QComboBox>(&f, "Combo多组复合中的组选择_1")->currentText(), s(u"一班.txt"));
        QCOMPARE(child<QLineEdit>(&f, "Text多组复合中每组的数量_1")->text(), QStringLiteral("2"));
        for (int i = 0; i < 3; ++i) {
            auto* column = child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_筛选条件中的项目名称_%1").arg(i));
            QCOMPARE(column->count(), 3);
            QCOMPARE(column->currentIndex(), i);
        }
        // The lock applies to rows built after load too: group, condition and batch-name widgets
        // come up disabled.
        QVERIFY(!child<QCheckBox>(&f, "Check多组复合选择_1")->isEnabled());
        QVERIFY(!child<QComboBox>(&f, "Combo多组复合_组合数据_比较方法_0")->isEnabled());
        QVERIFY(f.batch()->rowsBuilt());
        QVERIFY(child<QCheckBox>(&f, "Check选取抽取批次_2")->isChecked());
        QCOMPARE(child<QLineEdit>(&f, "Text各批次名称_2")->text(), s(u"第三批"));
        QVERIFY(!child<QLineEdit>(&f, "Text各批次名称_2")->isEnabled());
    }

    // In numbers mode, choosing the multi-group option builds the group rows. The multi-batch rows
    // are built only when their screen-switch command runs.
    void deferredRowsAreBuiltWhenWanted()
    {
        Form1 f(nullptr, Form1::Panels::VisibleFirst);
        f.Load(quietStartup());
        QVERIFY(!f.groups()->isBuilt());
        QVERIFY(!f.batch()->rowsBuilt());
        f.SwitchDrawMode(Form1::ModeNumbers);
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        QVERIFY(f.groups()->isBuilt());
        // The multi-batch rows wait for their own kind's screen.
        QVERIFY(!f.batch()->rowsBuilt());
        child<QRadioButton>(&f, "Option批量抽取的方式_0")->click();
        f.batch()->Command单组多批次设置切屏_Click(0);
        QVERIFY(f.batch()->rowsBuilt());
        // Switching to the multi-batch screen hides the first settings frame and shows the second.
        QVERIFY(child<QFrame>(&f, "Frame多次批量抽取的设置")->isHidden());
        QVERIFY(!child<QFrame>(&f, "Frame多次批量抽取的设置2")->isHidden());
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        QVERIFY(child<QFrame>(&f, "Frame多次批量抽取的设置")->isHidden());
        QVERIFY(!child<QFrame>(&f, "Frame多组复合抽取设置")->isHidden());
        QVERIFY(child<QCheckBox>(&f, "Check多组复合选择_0")->isEnabled());
        // In a fresh folder, row 0 starts with a count of 3.
        QCOMPARE(child<QLineEdit>(&f, "Text多组复合中每组的数量_0")->text(), QStringLiteral("3"));
    }

    // A fresh folder still gets FuHeSet.dat at load. A run with no ticked row, or with a ticked
    // row with no file chosen, gives a message and never starts.
    void untouchedGroupIsRefused()
    {
        Form1 f;
        f.Load(quietStartup());
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("FuHeSet.dat"))));
        f.SwitchDrawMode(Form1::ModeNumbers);
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QCOMPARE(MessageBox::history(), QStringList{s(u"您至少要勾选一组！")});
        child<QCheckBox>(&f, "Check多组复合选择_0")->setChecked(true);
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        // The message names the row counted from 1, so row 0 shows as 1.
        QCOMPARE(MessageBox::history().last(), s(u"1请选择无效！请重新选择！"));
        QVERIFY(!f.batch()->batchRunning());
    }

    void aRefusedGroupRunWritesAndPlaysNothing()
    {
        m_dir->writeGbk(s(u"文本[姓名]文件/一班.txt"), s(u"甲一\r\n甲二\r\n甲三\r\n甲四"));
        m_dir->writeGbk(s(u"文本[姓名]文件/二班.txt"), s(u"乙一\r\n乙二"));
        writeHeights();
        Form1 f;
        // The form takes ownership through unique_ptr; the raw pointer is kept only to read the
        // recorded calls. The backend is set before Load so start-up sounds go to it as well.
        auto* sounds = new RecordingSoundBackend;
        f.Audio()->setSoundBackend(std::unique_ptr<SoundBackend>(sounds));
        f.Load(quietStartup());
        instantBatches(f, u"3");
        const QString aqr = m_dir->file(QStringLiteral("aqr"));

        // Text mode: the second group asks for more names than its file holds.
        f.SwitchDrawMode(Form1::ModeText);
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        // Showing 一班 and keeping its candidates lets the test prove later that a refused run
        // leaves the window as it was.
        files->setCurrentIndex(files->findText(s(u"一班.txt")));
        f.ResetCandidateList();
        const QStringList shown = f.CandidateList()->items();
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        chooseGroup(f, 0, u"一班.txt", u"2");
        // Group 1 asks for 3 from 二班, which holds two names, so the check before the run refuses
        // with "不足3".
        chooseGroup(f, 1, u"二班.txt", u"3");
        const QString log = f.results()->ResultsLogText();
        // Clearing the sounds and messages keeps only what the click itself causes.
        sounds->clear();
        MessageBox::clearHistory();
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QVERIFY(!f.batch()->batchRunning()); // no start sound, no wait: the run never began
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        QVERIFY(MessageBox::history().first().contains(s(u"不足3")));
        QCOMPARE(sounds->calls(), QStringList());
        QCOMPARE(QDir(aqr).entryList(QDir::Files), QStringList());
        QCOMPARE(f.results()->ResultsLogText(), log);
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        // The window shows the file it showed before.
        QCOMPARE(files->currentText(), s(u"一班.txt"));
        QCOMPARE(f.CandidateList()->items(), shown);

        // Combined data: a condition that too few rows meet.
        MessageBox::clearHistory();
        f.SwitchDrawMode(Form1::ModeCombined);
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        // The condition wants 3 rows with 性别 equal to 男, but writeHeights has only two (01 and
        // 03).
        setCondition(f, 0, 1, u"等于", u"男", u"文本", u"3");
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QVERIFY(!f.batch()->batchRunning());
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        QCOMPARE(sounds->calls(), QStringList());
        QCOMPARE(QDir(aqr).entryList(QDir::Files), QStringList());
        // All five rows are still candidates after the refusal.
        QCOMPARE(f.CandidateList()->count(), 5);
    }

    void conditionsFilterTheRowsOfEachGroup()
    {
        // Heights: 01 165cm, 02 170, 03 175cm, 04 abc, 05 none. The test expects the rows drawn
        // for 身高 ≥ 170 to be only 02 and 03.
        writeHeights();
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);
        instantBatches(f, u"5");
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        QVERIFY(!child<QFrame>(&f, "Frame多组复合抽取设置_组合数据")->isHidden());
        QVERIFY(child<QFrame>(&f, "Frame多组复合抽取设置")->isHidden());
        // Condition 0 takes 2 rows with 身高 ≥ 170 as a number; condition 1 takes 1 row with 性别 = 女.
        // That gives three records, labelled with the column name, method and value.
        setCondition(f, 0, 2, u"大于等于", u"170", u"数值", u"2");
        setCondition(f, 1, 1, u"等于", u"女", u"文本", u"1");
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QTRY_VERIFY(!f.batch()->batchRunning());
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(f.RunRecords().size(), qsizetype(3));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(f.RunRecords()[i].BatchLabel, s(u"(组合数据:身高大于等于170)"));
            QVERIFY(f.RunRecords()[i].Item.startsWith(QStringLiteral("02")) ||
                    f.RunRecords()[i].Item.startsWith(QStringLiteral("03")));
        }
        QCOMPARE(f.RunRecords()[2].BatchLabel, s(u"(组合数据:性别等于女)"));
        QVERIFY(f.results()->ResultsLogText().contains(s(u"\r\n从符合条件：“身高大于等于170”中抽出：\r\n")));
        // DescribeCondition takes the zero-based row and builds the same text as the label.
        QCOMPARE(f.groups()->DescribeCondition(1), s(u"性别等于女"));

        // The drawn rows are blocked now: the second run finds too few and stops with one message, before
        // anything is drawn or written: the results of the first run stay in the box.
        child<QCheckBox>(&f, "Check多组复合选择_组合数据_1")->setChecked(false);
        const QString firstRun = f.results()->ResultsLogText();
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QTRY_VERIFY(!f.batch()->batchRunning());
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        QVERIFY(MessageBox::history().first().contains(s(u"候选列表中数量已经不足2！")));
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        QCOMPARE(f.results()->ResultsLogText(), firstRun);
        QVERIFY(!f.pictureLoader()->DoNotLoadPicList);

        // An unknown type is reported once for the condition, not once per row; nothing is drawn.
        MessageBox::clearHistory();
        // 请选择 is not a data type; the message numbers the condition from 1 and appears once rather
        // than once per row.
        setCondition(f, 0, 2, u"大于等于", u"0", u"请选择", u"1");
        child<QPushButton>(&f, "Command多组复合抽取")->click();
        QCOMPARE(MessageBox::history(), QStringList{s(u"第1个条件：无法识别的数据类型:请选择")});
        QVERIFY(!f.batch()->batchRunning());
    }

    void columnBoxesKeepTheirColumnsByNameAfterAnImport()
    {
        writeHeights();
        Form1 f;
        f.Load(quietStartup());
        f.SwitchDrawMode(Form1::ModeCombined);
        // Box 0 is set to 身高, the third header column.
        auto* column = child<QComboBox>(&f, "Combo多组复合_组合数据_筛选条件中的项目名称_0");
        column->setCurrentIndex(2);
        QCOMPARE(column->currentText(), s(u"身高"));
        // A new import with other columns.
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), s(u"身高|学号\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile.lu"), s(u"180|01\r\n160|02\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile_h.lu"), QString());
        f.ResetCandidateList();
        QCOMPARE(column->count(), 2);
        QCOMPARE(column->currentIndex(), 0);
        // Box 1 had 性别, which is gone; box 2 keeps 身高.
        QCOMPARE(child<QComboBox>(&f, "Combo多组复合_组合数据_筛选条件中的项目名称_1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(&f, "Combo多组复合_组合数据_筛选条件中的项目名称_2")->currentIndex(), 0);
    }

private:
    // One worksheet row for writeStudents. item is the row text, type is the action code (0 does
    // nothing, 1 opens a question file, 2 opens a file, as these tests use them) and info is the
    // action's argument.
    struct Row
    {
        const char16_t* item;
        int type;
        const char16_t* info;
    };

    // Writes the files the window loads combined data from. Rows go one per line; each action line
    // is the number i + 2, the row, the type and the info, joined by <quorvint>. For example, the
    // first row becomes "2<quorvint>01|张三|男<quorvint>0<quorvint>无动作信息".
    void writeStudents(const QList<Row>& rows)
    {
        QStringList lines;
        QStringList actions;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            lines.append(s(rows[i].item));
            actions.append(QString::number(i + 2) + QStringLiteral("<quorvint>") + s(rows[i].item) +
                           QStringLiteral("<quorvint>") + QString::number(rows[i].type) + QStringLiteral("<quorvint>") +
                           s(rows[i].info));
        }
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile.lu"),
                        lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile_h.lu"),
                        actions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // The header gives the column names that fill the condition boxes and the question-mode
        // label.
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), s(u"学号|姓名|性别\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataFileInf.lu"), s(u"D:\\数据\\学生.xlsx\r\nSheet1\r\n"));
    }

    // Rows with mixed height text and an empty action file, so no row has an action.
    void writeHeights()
    {
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile.lu"),
                        s(u"01|男|165cm\r\n02|女|170\r\n03|男|175cm\r\n04|女|abc\r\n05|女\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile_h.lu"), QString());
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), s(u"学号|性别|身高\r\n"));
    }

    // Turns off numbering and the pause after each item. Record and history lines then end with
    // the bare item, and runs never wait for input.
    void instantBatches(Form1& f, const char16_t* perLine)
    {
        child<QLineEdit>(&f, "Text每行放多少个号码")->setText(s(perLine));
        child<QRadioButton>(&f, "Option时间间隔_4")->setChecked(true);
        child<QCheckBox>(&f, "Check抽取结果添加序号")->setChecked(false);
        child<QCheckBox>(&f, "Check批量抽取每抽完一个暂停")->setChecked(false);
    }

    // Sets a group row the way a user would. setCurrentIndex does not run the window's choice
    // handler, so Combo多组复合中的组选择_Click is called directly; it clears another row that holds the
    // same file.
    void chooseGroup(Form1& f, int row, const char16_t* source, const char16_t* count)
    {
        auto* box = child<QComboBox>(&f, QStringLiteral("Combo多组复合中的组选择_%1").arg(row));
        box->setCurrentIndex(box->findText(s(source)));
        QVERIFY(box->currentIndex() >= 0);
        f.groups()->Combo多组复合中的组选择_Click(row);
        child<QCheckBox>(&f, QStringLiteral("Check多组复合选择_%1").arg(row))->setChecked(true);
        child<QLineEdit>(&f, QStringLiteral("Text多组复合中每组的数量_%1").arg(row))->setText(s(count));
    }

    // Fills one condition row. The method and type are set as edit text, so a value such as 请选择 is
    // sent as typed.
    void setCondition(Form1& f, int row, int column, const char16_t* method, const char16_t* value,
                      const char16_t* type, const char16_t* count)
    {
        child<QCheckBox>(&f, QStringLiteral("Check多组复合选择_组合数据_%1").arg(row))->setChecked(true);
        child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_筛选条件中的项目名称_%1").arg(row))
            ->setCurrentIndex(column);
        child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_比较方法_%1").arg(row))->setEditText(s(method));
        child<QLineEdit>(&f, QStringLiteral("Text多组复合_组合数据_被比较的值_%1").arg(row))->setText(s(value));
        child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_数据类型_%1").arg(row))->setEditText(s(type));
        child<QLineEdit>(&f, QStringLiteral("Text多组复合_组合数据_每组的数量_%1").arg(row))->setText(s(count));
    }

    // Owns the temporary program folder; cleanup resets it to delete it.
    std::unique_ptr<TempProgramFolder> m_dir;
    QDateTime m_now;
    // Paths handed to the shell handler in init, in the order received.
    QStringList m_opened;
};

// Creates the QApplication the widgets need and runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(TestForm1Combined)
#include "test_form1_combined.moc"
