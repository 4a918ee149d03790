/*
 * Qt Test suite that drives the main window Form1 through Load and checks its controls, message
 * boxes and the files it writes. init gives every slot a fresh TempProgramFolder and seed 7, and
 * cleanup removes the folder. Controls are reached by object name through child, dialogs are
 * observed through MessageBox::history, and answers are queued with setNextAnswer and
 * InputBox::setNextAnswer. Some slots set shared globals such as Options, ScrollColor and
 * FlashColor, and they set them again at the end so later slots do not inherit those values.
 */
#include "core/Dialogs.h"
#include "core/ui/Form1.h"
#include "settings/GeneralOptions.h"
#include "core/ProjectStore.h"
#include "core/WindowSettings.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "TestSupport.h"
#include "core/ui/WindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QSet>
#include <QAction>

#include <memory>

namespace {

// qFatal ends the whole test process, not only the current slot, when a control name is missing. A
// renamed control therefore stops the run at once.
template <typename T>
T* child(QObject* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromUtf8(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Startup used by most slots: the screen check is off and the office probe returns a fixed
// non-empty name. firstStartInEmptyFolder replaces the probe with an empty result and expects
// exactly one message.
Form1::Startup quietStartup()
{
    Form1::Startup s;
    s.checkScreen = false;
    s.officeProbe = [] { return QStringLiteral("LibreOffice 7.4"); };
    return s;
}

QStringList listItems(Form1& f)
{
    return f.CandidateList()->items();
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each slot. The fixed seed keeps random picks and flashing order repeatable.
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        RandomSource::setSeed(7);
    }
    void cleanup() { m_dir.reset(); }

    void firstStartInEmptyFolder()
    {
        Form1::Startup startup = quietStartup();
        startup.officeProbe = [] { return QString(); };
        Form1 f;
        f.Load(startup);
        // In an empty folder the only dialog is the one caused by the empty probe result.
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().startsWith(QStringLiteral("经检测")));
        for (const char* folder : {"历史记录", "aqr", "文本[姓名]文件", "题目文件", "模板", "图片列表/Public", "Sounds"})
            QVERIFY2(QDir(m_dir->file(QString::fromUtf8(folder))).exists(), folder);
        // Defaults in a new folder are start 1, end 60, step 1 and no excluded numbers.
        QCOMPARE(child<QLineEdit>(&f, "TextSet_0")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_1")->text(), QStringLiteral("60"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_2")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QString());
        QCOMPARE(f.CandidateList()->count(), 0);
        // Visibility is polled rather than checked once.
        QTRY_VERIFY(f.isVisible());
        QVERIFY(child<QRadioButton>(&f, "Option抽取方式_0")->isChecked());
        QVERIFY(child<QRadioButton>(&f, "Option列表显示_0")->isChecked());
        QVERIFY(!child<QFrame>(&f, "Frame批量抽取")->isVisible());
        // The close box runs the exit sequence: the settings are written.
        f.close();
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Setting.lu"))));
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("SettingA.lu"))));
    }

    // Loads a GBK name file of 32767 generated lines plus two Latin names. Lines whose index mod
    // 100 is 5 are empty and must be dropped. Lines whose index mod 100 is 7 keep their spaces, so
    // index 7 yields "  空格 7 " unchanged.
    void nameFileWithBlockedLines()
    {
        QString text;
        QStringList expected;
        for (int i = 0; i < 32767; ++i) {
            QString line;
            if (i % 100 == 5)
                line = QString();
            else if (i % 100 == 7)
                line = QStringLiteral("  空格 ") + QString::number(i) + u' ';
            else
                line = QStringLiteral("学生") + QString::number(i);
            text += line + QStringLiteral("\r\n");
            if (!line.isEmpty())
                expected.append(line);
        }
        text += QStringLiteral("Zhang San\r\nli si\r\n");
        expected << QStringLiteral("Zhang San") << QStringLiteral("li si");
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"), text);

        Form1 f;
        f.Load(quietStartup());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        QCOMPARE(files->count(), 1);
        files->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act
        // like a user choice.
        emit files->activated(0);
        QCOMPARE(listItems(f), expected);

        // Blocking ignores case: "zhang SAN" removes both "Zhang San" lines and 学生1 removes
        // itself, so only "li si" is left. With auto-exclude off, all four file lines return,
        // duplicates included.
        f.SetBlockedText(QStringLiteral("zhang SAN\r\n学生1"));
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"),
                        QStringLiteral("Zhang San\r\nZhang San\r\nli si\r\n学生1\r\n"));
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(true);
        f.ResetCandidateList();
        QCOMPARE(listItems(f), QStringList{QStringLiteral("li si")});
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(false);
        f.ResetCandidateList();
        QCOMPARE(listItems(f).size(), qsizetype(4));

        // Captions count candidates (4) and blocked lines (2). Both are polled because they may
        // update after the list.
        QTRY_COMPARE(child<QRadioButton>(&f, "Option列表显示_0")->text(), QStringLiteral("候选4个"));
        QCOMPARE(child<QRadioButton>(&f, "Option列表显示_1")->text(), QStringLiteral("屏蔽2个"));
        QTRY_COMPARE(child<QLabel>(&f, "Label1候选列表")->text(), QStringLiteral("(4个)"));
    }

    void numberDrawConfirmAndUndo()
    {
        Form1 f;
        f.Load(quietStartup());
        // Range 1 to 5 with 3 excluded gives the list 1, 2, 4, 5 after reset.
        child<QLineEdit>(&f, "TextSet_0")->setText(QStringLiteral("1"));
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("5"));
        child<QLineEdit>(&f, "TextSet_3")->setText(QStringLiteral("3"));
        child<QPushButton>(&f, "CommandReset")->click();
        QCOMPARE(listItems(f), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
        QVERIFY(child<QCheckBox>(&f, "Check自动排除")->isChecked());

        auto* start = child<QPushButton>(&f, "Command开始");
        auto* confirm = child<QPushButton>(&f, "Command确定");
        start->click();
        QVERIFY(!start->isEnabled());
        QVERIFY(confirm->isEnabled());
        // The flashing pick is filled in after start, so it is polled before confirming.
        QTRY_VERIFY(!f.FlashingPick().isEmpty());
        confirm->click();
        const QString drawn = f.FlashingPick();
        QVERIFY(child<QLabel>(&f, "Label结果2")->isVisibleTo(&f));
        QCOMPARE(child<QLabel>(&f, "Label结果2")->text(), drawn);
        // Confirming appends the drawn item to the excluded text after a space, removes it from
        // the list and records it with the padded mode caption.
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QStringLiteral("3 ") + drawn);
        QVERIFY(!listItems(f).contains(drawn));
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
        QCOMPARE(f.RunRecords().first().Item, drawn);
        QCOMPARE(f.RunRecords().first().ModeCaption, QStringLiteral("抽数字     "));

        // Undo asks and puts the item back at the end.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        f.menu_撤消_Click();
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("真的要撤消")));
        QCOMPARE(listItems(f).last(), drawn);
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        // A second undo finds no record and only shows the notice.
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("本次抽取还没有记录可以被撤消。"));
    }

    void undoOfAnotherSourceDoesNothing()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n乙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("5"));
        f.ResetCandidateList();
        // InstantDraw records one draw without the flashing phase.
        f.InstantDraw(0);
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
        // After switching to text mode, undo of a number-mode record shows no dialog and keeps the
        // record.
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        const qsizetype shown = MessageBox::history().size();
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().size(), shown);
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
    }

    void textModeConfirmBlocksInRed()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n甲\r\n乙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(true);
        // Session state is set directly so the confirm acts as if flashing stopped on 甲, without
        // waiting for the timer.
        f.Session()->setStopped(false);
        f.Session()->setFlashingPick(QStringLiteral("甲"));
        f.Command确定_Click();
        // The file lists 甲 twice. Confirming with auto-exclude removes one copy, blocks 甲 once,
        // and the last blocked text is shown in red.
        QCOMPARE(listItems(f), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(f.BlockedText(), QStringLiteral("甲"));
        QCOMPARE(f.CountBlocked(), 1);
        QTextCursor c(child<QTextEdit>(&f, "RichTextBox屏蔽列表")->document());
        c.movePosition(QTextCursor::End);
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::red));
    }

    void emptyListRefusesStart()
    {
        Form1 f;
        f.Load(quietStartup());
        // An empty list shows a notice, and the Start button stays enabled.
        f.Command开始_Click();
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("候选列表现在是空的！")));
        QVERIFY(child<QPushButton>(&f, "Command开始")->isEnabled());
    }

    void menuActsOnlyWhileButtonEnabled()
    {
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        // A menu action does nothing while its button is disabled. After Start enables confirm,
        // the same menu action records one draw.
        child<QPushButton>(&f, "Command确定")->setEnabled(false);
        f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        f.findChild<QAction*>(QStringLiteral("menu_开始抽取"))->trigger();
        QVERIFY(!f.DrawStopped());
        f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
    }

    void pickIsUniform_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("2") << 2;
        QTest::newRow("5") << 5;
        QTest::newRow("7") << 7;
    }

    // Chi-square check that PickRandomCandidate is uniform over n items. For n = 5 each of 100000
    // picks expects 20000 per item, and the statistic sums (count − 20000)² / 20000 over the five
    // items.
    void pickIsUniform()
    {
        QFETCH(int, n);
        Form1 f;
        QStringList items;
        for (int i = 0; i < n; ++i)
            items.append(QString::number(i));
        // Items are set without Load, and the session is marked running because a stopped session
        // refuses to pick.
        f.CandidateList()->setItems(items);
        f.Session()->setStopped(false);
        RandomSource::setSeed(2026);
        QList<int> counts(n, 0);
        const int picks = 100000;
        for (int i = 0; i < picks; ++i)
            ++counts[f.PickRandomCandidate().toInt()];
        double chi2 = 0;
        for (int c : counts)
            chi2 += (c - picks / double(n)) * (c - picks / double(n)) / (picks / double(n));
        // Critical values at p = 0.001 for 1, 4 and 6 degrees of freedom.
        const double limit = n == 2 ? 10.83 : n == 5 ? 18.47 : 22.46;
        QVERIFY2(chi2 < limit, qPrintable(QString::number(chi2)));
        f.Session()->setStopped(true);
        bool refused = false;
        // Once the session is stopped, the pick is refused and the flag reports it.
        f.PickRandomCandidate(&refused);
        QVERIFY(refused);
    }

    void savedProjectDrawsAndIsSavedAtExit()
    {
        // Range 1 to 45 with 13 excluded gives 44 candidates. projectIndex 0 makes Load select
        // this project.
        QList<DrawProject> projects{{QStringLiteral("高二(01)班"), 1, 45, 1, QStringLiteral("13")}};
        QVERIFY(ProjectStore::write(ProjectStore::filePath(), projects));
        WindowSettings window;
        window.projectIndex = 0;
        QVERIFY(WindowSettingsFile::write(WindowSettingsFile::filePath(), window));

        Form1 f;
        f.Load(quietStartup());
        QCOMPARE(child<QComboBox>(&f, "Combo项目")->currentText(), QStringLiteral("高二(01)班"));
        QCOMPARE(f.CandidateList()->count(), 44);
        QStringList drawn;
        for (int i = 0; i < 3; ++i) {
            f.findChild<QAction*>(QStringLiteral("menu_开始抽取"))->trigger();
            // Waits until the flash shows an item not drawn yet, so three confirms yield three
            // different items.
            QTRY_VERIFY(!f.FlashingPick().isEmpty() && !drawn.contains(f.FlashingPick()));
            f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
            drawn.append(f.RunRecords().last().Item);
        }
        QCOMPARE(drawn.size(), 3);
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 3);
        QVERIFY(!drawn.contains(QStringLiteral("13")));
        f.close();

        const QStringList histories = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(histories.size(), 1);
        const QString history = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + histories.first()));
        // One history file holds the three draws as CRLF-ended lines numbered from 01☆. The saved
        // project's excluded text grows by the drawn items.
        QCOMPARE(history.count(QStringLiteral("\r\n")), 3);
        QVERIFY(history.startsWith(QStringLiteral("01☆")));
        const auto saved = ProjectStore::read(ProjectStore::filePath());
        QVERIFY(saved);
        QCOMPARE(saved->projects.size(), qsizetype(1));
        QCOMPARE(saved->projects.first().ExcludedText, QStringLiteral("13 ") + drawn.join(u' '));
    }

    void missingNamesFileShowsPleaseChoose()
    {
        // The window settings point text mode at a file that does not exist. Load must fall back
        // to 请选择 and an empty list.
        QList<DrawProject> projects{{QStringLiteral("p"), 1, 5, 1, QString()}};
        QVERIFY(ProjectStore::write(ProjectStore::filePath(), projects));
        WindowSettings window;
        window.drawMode = 1;
        window.sourceFile = QStringLiteral("gone.txt");
        QVERIFY(WindowSettingsFile::write(WindowSettingsFile::filePath(), window));
        Form1 f;
        f.Load(quietStartup());
        QCOMPARE(child<QComboBox>(&f, "Combo选择姓名文件")->currentText(), QStringLiteral("请选择"));
        QCOMPARE(f.CandidateList()->count(), 0);
    }

    void viewingHistoryFlushesTheRun()
    {
        QStringList opened;
        // Captures shell opens instead of starting a viewer. It is reset afterwards so later slots
        // do not record into this list.
        SetShellOpenHandler([&opened](const QString& path) { opened.append(path); });
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        for (int i = 0; i < 3; ++i)
            f.InstantDraw(0);
        f.findChild<QAction*>(QStringLiteral("menu_查看历史记录"))->trigger();
        SetShellOpenHandler({});
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().endsWith(QStringLiteral("历史记录/")));
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QStringList lines = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + files.first()))
                                      .split(QStringLiteral("\r\n"));
        // Viewing history writes the three draws first. Splitting on CRLF gives three numbered
        // lines plus an empty tail.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("01☆")));
        QVERIFY(lines[2].startsWith(QStringLiteral("03☆")));
        QVERIFY(lines[2].contains(QStringLiteral("☆抽数字     ☆")));
        QCOMPARE(lines[3], QString());
        // After the flush no undoable record is left.
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("本次抽取还没有记录可以被撤消。"));
    }

    void exitWithoutDrawsWritesNoHistory()
    {
        Form1 f;
        f.Load(quietStartup());
        f.CommandExit_Click();
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
    }

    void deleteHistoryWhenExitLeavesTheFolderEmpty()
    {
        // With DeleteHistoryWhenExit set, exit empties the history folder but keeps the folder
        // itself.
        m_dir->writeGbk(QStringLiteral("GeneralSet.dat"), QStringLiteral("DeleteHistoryWhenExit=True\r\n"));
        m_dir->writeGbk(QStringLiteral("历史记录/old.txt"), QStringLiteral("01☆x"));
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        f.InstantDraw(0);
        f.CommandExit_Click();
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).exists());
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
        // Options is shared state loaded from GeneralSet.dat, so it is reset to keep the setting
        // out of later slots.
        Module公共变量::Options() = GeneralOptions();
    }

    void clearScreenDeletesHistoryWithoutAsking()
    {
        m_dir->writeGbk(QStringLiteral("历史记录/old.txt"), QStringLiteral("01☆x"));
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        f.InstantDraw(0);
        child<QTextEdit>(&f, "Text高级结果")->setPlainText(QStringLiteral("log"));
        // The clear button must show no dialog. It deletes the history files, the run records and
        // the advanced result text.
        const qsizetype asked = MessageBox::history().size();
        child<QPushButton>(&f, "Command请除抽取记录")->click();
        QCOMPARE(MessageBox::history().size(), asked);
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
        QVERIFY(f.RunRecords().isEmpty());
        QVERIFY(child<QTextEdit>(&f, "Text高级结果")->toPlainText().isEmpty());
    }

    // Controls of features that are not built yet cannot be pressed; Start still widens the exclusion
    // range to every drawn number as it does whenever no batch draw is under way.
    void unbuiltFeaturesAreDisabled()
    {
        Form1 f;
        f.Load(quietStartup());
        for (const char* name : {"Command开始批量抽取", "Image全屏", "Image全屏批量抽取", "Image倒计时器",
                                 "Command查看图片列表", "Command抽题倒计时开始"})
            QVERIFY2(!child<QWidget>(&f, name)->isEnabled(), name);
        // The sound control is the one image control left enabled.
        QVERIFY(child<QWidget>(&f, "Image声音控制")->isEnabled());
        f.ResetCandidateList();
        // Starting with range option 0 selected must switch the selection to option 1.
        child<QRadioButton>(&f, "Option禁止范围_0")->setChecked(true);
        f.Command开始_Click();
        QVERIFY(child<QRadioButton>(&f, "Option禁止范围_1")->isChecked());
        f.Command确定_Click();
    }

    void optionsDialogHidesTheMainWindowWhileOpen()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        f.findChild<QAction*>(QStringLiteral("menu选项设置"))->trigger();
        // The options dialog is found among top-level widgets by object name. The hidden state is
        // captured before closing so the dialog is closed even when the check fails.
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form选项" && w->isVisible())
                dialog = w;
        }
        const bool hiddenWhileOpen = dialog && !f.isVisible();
        if (dialog)
            dialog->close();
        QVERIFY(hiddenWhileOpen);
        QVERIFY(f.isVisible());
    }

    void windowSettingsSurviveARestart()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/Names.txt"), QStringLiteral("甲\r\n乙\r\n"));
        {
            Form1 f;
            f.Load(quietStartup());
            QTRY_VERIFY(f.isVisible());
            MessageBox::setNextAnswer(MsgAnswer::Ok);
            // Answers for the new project: name 班级, start 1, end 30, step 1, excluded 7. That
            // gives 30 − 1 = 29 candidates.
            InputBox::setNextAnswer(QStringLiteral("班级"));
            InputBox::setNextAnswer(QStringLiteral("1"));
            InputBox::setNextAnswer(QStringLiteral("30"));
            InputBox::setNextAnswer(QStringLiteral("1"));
            InputBox::setNextAnswer(QStringLiteral("7"));
            f.CreateProject();
            QCOMPARE(f.CandidateList()->count(), 29);
            child<QLineEdit>(&f, "Text要出多少个号码")->setText(QStringLiteral("5"));
            child<QLineEdit>(&f, "Text每行放多少个号码")->setText(QStringLiteral("2"));
            child<QRadioButton>(&f, "Option时间间隔_2")->setChecked(true);
            child<QLineEdit>(&f, "Text分身个数")->setText(QStringLiteral("2"));
            child<QCheckBox>(&f, "Check禁止3连号")->setChecked(true);
            child<QRadioButton>(&f, "Option禁止范围_1")->setChecked(true);
            child<QCheckBox>(&f, "Check抽取结果添加序号")->setChecked(true);
            child<QCheckBox>(&f, "Check批量抽取每抽完一个暂停")->setChecked(false);
            child<QLineEdit>(&f, "Text每抽完一个暂停多少秒")->setText(QStringLiteral("9"));
            child<QCheckBox>(&f, "Check抽中后执行动作_组合数据")->setChecked(false);
            child<QCheckBox>(&f, "Check自动排除")->setChecked(false);
            child<QPushButton>(&f, "Command显示批量抽取")->click(); // open the advanced panel
            f.SelectDrawModeFromMenu(1);
            child<QComboBox>(&f, "Combo选择姓名文件")->setCurrentIndex(0);
            f.SetBlockedText(QStringLiteral("乙"));
            f.findChild<QAction*>(QStringLiteral("menu_文字对齐_sub_0"))->trigger();
            f.findChild<QAction*>(QStringLiteral("menu_显示框大小_sub_2"))->trigger();
            // Every value set above must come back in the second window: numbers, options, panel
            // Tag "1", mode, file, blocked text and display settings.
            f.close();
        }
        Form1 g;
        g.Load(quietStartup());
        QTRY_VERIFY(g.isVisible());
        QCOMPARE(g.ProjectRecords().size(), qsizetype(1));
        QCOMPARE(g.ProjectRecords().first().ExcludedText, QStringLiteral("7"));
        QCOMPARE(child<QLineEdit>(&g, "Text要出多少个号码")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(&g, "Text每行放多少个号码")->text(), QStringLiteral("2"));
        QVERIFY(child<QRadioButton>(&g, "Option时间间隔_2")->isChecked());
        QCOMPARE(child<QLineEdit>(&g, "Text分身个数")->text(), QStringLiteral("2"));
        QVERIFY(child<QCheckBox>(&g, "Check禁止3连号")->isChecked());
        QVERIFY(child<QRadioButton>(&g, "Option禁止范围_1")->isChecked());
        QVERIFY(child<QCheckBox>(&g, "Check抽取结果添加序号")->isChecked());
        QVERIFY(!child<QCheckBox>(&g, "Check批量抽取每抽完一个暂停")->isChecked());
        QCOMPARE(child<QLineEdit>(&g, "Text每抽完一个暂停多少秒")->text(), QStringLiteral("9"));
        QVERIFY(!child<QCheckBox>(&g, "Check抽中后执行动作_组合数据")->isChecked());
        QVERIFY(!child<QCheckBox>(&g, "Check自动排除")->isChecked());
        QCOMPARE(child<QPushButton>(&g, "Command显示批量抽取")->property("Tag").toString(), QStringLiteral("1"));
        QCOMPARE(g.DrawMode(), 1);
        QCOMPARE(child<QComboBox>(&g, "Combo选择姓名文件")->currentText(), QStringLiteral("Names.txt"));
        QCOMPARE(g.BlockedText(), QStringLiteral("乙"));
        // The blocked 乙 is removed again on load, leaving only 甲.
        QCOMPARE(g.CandidateList()->items(), QStringList{QStringLiteral("甲")});
        QCOMPARE(child<QLabel>(&g, "Label结果")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Display-size item 2 gives a height of 2 × 150 = 300.
        const auto* display = g.findChild<QWidget*>(QStringLiteral("Image底图"));
        QCOMPARE(display->height(), 2 * 150);
    }

    void fontsAndColoursApplyAtStartup()
    {
        // Bold, not italic, 宋体, 40 points; scroll colour blue, flash colour green (BGR values).
        m_dir->writeGbk(QStringLiteral("FontSet.dat"), QStringLiteral("-1\r\n0\r\n宋体\r\n40\r\n0\r\n0\r\n"));
        m_dir->writeGbk(QStringLiteral("TXTColorSet.dat"), QStringLiteral("16711680\r\n65280\r\n"));
        Form1 f;
        f.Load(quietStartup());
        for (QLabel* l : {child<QLabel>(&f, "Label结果"), child<QLabel>(&f, "Label结果2")}) {
            QVERIFY(l->font().bold());
            QCOMPARE(l->font().pointSizeF(), 40.0);
        }
        QCOMPARE(Module公共变量::ScrollColor, quint32(0x0000FF));
        QCOMPARE(Module公共变量::FlashColor, quint32(0x00FF00));
        QCOMPARE(child<QLabel>(&f, "Label结果")->palette().color(QPalette::WindowText), QColor(Qt::blue));

        // Font size steps from the display menu stay within 5 to 350 points and are saved.
        f.menu字号增减_Click(0);
        QCOMPARE(child<QLabel>(&f, "Label结果")->font().pointSizeF(), 45.0);
        QVERIFY(fromGbk(m_dir->readBytes(QStringLiteral("FontSet.dat"))).contains(QStringLiteral("45")));
        // Sets the shared colour globals again so later slots do not inherit blue and green.
        Module公共变量::ScrollColor = 0xFFFFFF;
        Module公共变量::FlashColor = 0xFF0000;
    }

    void commandLinePositionInTwips()
    {
        Form1 f;
        Form1::Startup s = quietStartup();
        // Arguments are a position in twips. At 15 twips per pixel, 3000 gives 200 and 2000 gives
        // 133.3, which becomes 133.
        s.arguments = {QStringLiteral("3000"), QStringLiteral("2000")};
        f.Load(s);
        QCOMPARE(f.pos(), QPoint(200, 133));
    }

private:
    // Recreated by init and released by cleanup, so every slot starts in an empty program folder.
    std::unique_ptr<TempProgramFolder> m_dir;
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestForm1)
#include "test_form1.moc"
