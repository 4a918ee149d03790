/*
 * Drives the main window, Form1, through its handlers, named child controls and menu actions, and
 * checks what it leaves behind: the candidate list, the run records, the blocked and excluded
 * texts, the files in a temporary program folder and the messages MessageBox records instead of
 * showing. init gives each test a fresh TempProgramFolder, a fixed random seed and default
 * program-wide options and colours, so no test relies on another having run. Files a test needs
 * are written into the folder before the Form1 that reads them is loaded, and answers for message
 * boxes, input boxes, file dialogs and the desktop opener are queued before the action that asks
 * for them. Because startup work goes on after Load returns, tests that need the shown window wait
 * for it with QTRY_VERIFY.
 */
#include "core/ui/Dialogs.h"
#include "display/AudioControl.h"
#include "display/SpeechBackend.h"
#include "app/ui/DisplayPanel.h"
#include "app/ui/CandidatePanel.h"
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/ResultsPanel.h"
#include "app/ui/LockControl.h"
#include "settings/GeneralOptions.h"
#include "core/ProjectStore.h"
#include "core/WindowSettings.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/UiPresenters.h"
#include "core/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <future>
#include <atomic>
#include <memory>

namespace {

// Shorthand for the current candidate list's items, in order.
QStringList listItems(Form1& f)
{
    return f.CandidateList()->items();
}

} // namespace

// Each private slot is one test; QtTest runs init before and cleanup after every one.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed makes the draws of one run repeat in the next.
        RandomSource::setSeed(7);
        // Program-wide values start as a fresh start leaves them.
        Module公共变量::Options() = GeneralOptions();
        // These two colours are program-wide too, and fontsAndColoursApplyAtStartup changes them,
        // so they are put back before each test.
        Module公共变量::ScrollColor = 0xFFFFFF;
        Module公共变量::FlashColor = 0xFF0000;
    }
    // Removing the folder after each test drops every file the test and its Form1 wrote.
    void cleanup() { m_dir.reset(); }

    void firstStartInEmptyFolder()
    {
        Form1::Startup startup = quietStartup();
        // An office probe that finds nothing; on a first start it leads to exactly one message,
        // the one starting 经检测.
        startup.officeProbe = [] { return QString(); };
        Form1 f;
        f.Load(startup);
        // The message follows Load later, so the test waits for it.
        QTRY_COMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().startsWith(QStringLiteral("经检测")));
        // A first start creates all these folders in the empty program folder.
        for (const char* folder : {"历史记录", "aqr", "文本[姓名]文件", "题目文件", "模板", "图片列表/Public", "Sounds"})
            QVERIFY2(QDir(m_dir->file(QString::fromUtf8(folder))).exists(), folder);
        // Default number settings: start 1, end 60, step 1 and an empty exclusion field, the four
        // TextSet fields as the other tests use them.
        QCOMPARE(child<QLineEdit>(&f, "TextSet_0")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_1")->text(), QStringLiteral("60"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_2")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QString());
        // The list stays empty until it is reset.
        QCOMPARE(f.CandidateList()->count(), 0);
        // The result box says what to do first; F11 fills the list and the box is ready to draw.
        QCOMPARE(child<QLabel>(&f, "Label结果")->text(), QStringLiteral("请按F11重置候选列表"));
        QTRY_VERIFY(f.isVisible());
        // The first draw way and the first list view are chosen, and the advanced batch frame is
        // hidden.
        QVERIFY(child<QRadioButton>(&f, "Option抽取方式_0")->isChecked());
        QVERIFY(child<QRadioButton>(&f, "Option列表显示_0")->isChecked());
        QVERIFY(!child<QFrame>(&f, "Frame批量抽取")->isVisible());
        f.ResetCandidateList();
        // 1 to 60 in steps of 1 gives 60 candidates.
        QCOMPARE(f.CandidateList()->count(), 60);
        QCOMPARE(child<QLabel>(&f, "Label结果")->text(), QStringLiteral("----"));
        // The close box runs the exit sequence: the settings are written.
        f.close();
        // Setting.lu and SettingA.lu appear only with the exit sequence, so their presence shows
        // that closing ran it.
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Setting.lu"))));
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("SettingA.lu"))));
    }

    // The office probe and the speech engine keep the first window waiting for nothing: it shows
    // while they still run, their results and messages follow.
    void windowShowsBeforeTheOfficeProbeAndTheSpeechEngine()
    {
        // The promise holds the probe until the test releases it; the shared future can be copied
        // into the probe function.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        // Shared and atomic because the probe may run on another thread while the test reads the
        // flag.
        auto probeStarted = std::make_shared<std::atomic<bool>>(false);
        Form1::Startup startup = quietStartup();
        startup.officeProbe = [released, probeStarted] {
            *probeStarted = true;
            // The ten-second cap keeps a failing test from waiting forever.
            released.wait_for(std::chrono::seconds(10));
            return QString();
        };
        Form1 f;
        bool visibleAtSpeechSetUp = false;
        // A factory returning no backend makes speech setup fail, and the flag records whether the
        // window was already visible at that moment.
        f.Audio()->setSpeechFactory([&] {
            visibleAtSpeechSetUp = f.isVisible();
            return std::unique_ptr<SpeechBackend>();
        });
        f.Load(startup);
        // Nor does the probe share the processors with the first window: it starts once the window shows.
        QTest::qSleep(100);
        QVERIFY(!*probeStarted);
        QTRY_VERIFY(f.isVisible());
        QTRY_VERIFY(*probeStarted);
        // The first message is the speech failure; the probe's 经检测 message cannot come before the
        // probe is released.
        QTRY_VERIFY(!MessageBox::history().isEmpty());
        QVERIFY(visibleAtSpeechSetUp);
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("创建语音引擎失败")));
        QVERIFY(!MessageBox::history().join(QString()).contains(QStringLiteral("经检测")));
        // Releasing the probe lets it finish, and its message then becomes the last one.
        release.set_value();
        QTRY_VERIFY(MessageBox::history().last().startsWith(QStringLiteral("经检测")));
    }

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
        // Two Latin names end the file, for the case-insensitive blocking below.
        text += QStringLiteral("Zhang San\r\nli si\r\n");
        expected << QStringLiteral("Zhang San") << QStringLiteral("li si");
        // The list file is written GBK-encoded.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"), text);

        Form1 f;
        f.Load(quietStartup());
        // The second draw way takes its candidates from the file chosen in Combo选择姓名文件.
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        QCOMPARE(files->count(), 1);
        files->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which only user choices send, so the signal is
        // emitted by hand to load the file.
        emit files->activated(0);
        QCOMPARE(listItems(f), expected);

        // "zhang SAN" blocks "Zhang San": the comparison ignores the case of Latin letters, as the
        // single remaining "li si" shows.
        f.candidates()->SetBlockedText(QStringLiteral("zhang SAN\r\n学生1"));
        // The new contents hold Zhang San twice; the reset below reads the file again.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"),
                        QStringLiteral("Zhang San\r\nZhang San\r\nli si\r\n学生1\r\n"));
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(true);
        // With the box ticked, both Zhang San lines and 学生1 are left out, leaving li si alone.
        f.ResetCandidateList();
        QCOMPARE(listItems(f), QStringList{QStringLiteral("li si")});
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(false);
        // Unticked, all four lines come back, duplicates included.
        f.ResetCandidateList();
        QCOMPARE(listItems(f).size(), qsizetype(4));

        // Four candidates and two blocked entries, one per line of the blocked text; the captions
        // update later, hence QTRY.
        QTRY_COMPARE(child<QRadioButton>(&f, "Option列表显示_0")->text(), QStringLiteral("候选4个"));
        QCOMPARE(child<QRadioButton>(&f, "Option列表显示_1")->text(), QStringLiteral("屏蔽2个"));
        QTRY_COMPARE(child<QLabel>(&f, "Label1候选列表")->text(), QStringLiteral("(4个)"));
    }

    void numberDrawConfirmAndUndo()
    {
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "TextSet_0")->setText(QStringLiteral("1"));
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("5"));
        // Range 1 to 5 with 3 excluded gives 1, 2, 4 and 5.
        child<QLineEdit>(&f, "TextSet_3")->setText(QStringLiteral("3"));
        child<QPushButton>(&f, "CommandReset")->click();
        QCOMPARE(listItems(f), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
        // Automatic exclusion starts ticked, so a confirmed number joins the exclusion field.
        QVERIFY(child<QCheckBox>(&f, "Check自动排除")->isChecked());

        auto* start = child<QPushButton>(&f, "Command开始");
        auto* confirm = child<QPushButton>(&f, "Command确定");
        // Start disables itself and enables Confirm until the draw is confirmed.
        start->click();
        QVERIFY(!start->isEnabled());
        QVERIFY(confirm->isEnabled());
        // The flashing pick is set by a timer, so the test waits for the first one.
        QTRY_VERIFY(!f.FlashingPick().isEmpty());
        confirm->click();
        // After Confirm the flashing pick still holds the confirmed item.
        const QString drawn = f.FlashingPick();
        QVERIFY(child<QLabel>(&f, "Label结果2")->isVisibleTo(&f));
        QCOMPARE(child<QLabel>(&f, "Label结果2")->text(), drawn);
        // The drawn number is appended after a space: drawing 4 turns "3" into "3 4".
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QStringLiteral("3 ") + drawn);
        QVERIFY(!listItems(f).contains(drawn));
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
        QCOMPARE(f.RunRecords().first().Item, drawn);
        // The mode caption is compared with its trailing spaces, as it is stored in the record.
        QCOMPARE(f.RunRecords().first().ModeCaption, QStringLiteral("抽数字     "));

        // Undo asks and puts the item back at the end.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        f.menu_撤消_Click();
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("真的要撤消")));
        // The undone item goes back to the end of the list: after drawing 4 from 1, 2, 4, 5 the
        // list becomes 1, 2, 5, 4.
        QCOMPARE(listItems(f).last(), drawn);
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        // With the only record undone, a second undo just reports that there is nothing to undo.
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("本次抽取还没有记录可以被撤消。"));
    }

    void startAndConfirmInQuickSuccessionDrawAFreshResultEachTime()
    {
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "TextSet_0")->setText(QStringLiteral("1"));
        // 1 to 100, so 31 draws leave 69 candidates.
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("100"));
        child<QPushButton>(&f, "CommandReset")->click();
        QVERIFY(child<QCheckBox>(&f, "Check自动排除")->isChecked());
        auto* start = child<QPushButton>(&f, "Command开始");
        auto* confirm = child<QPushButton>(&f, "Command确定");
        // A first draw, then thirty Start and Confirm pairs closer together than a flashing tick.
        start->click();
        QTRY_VERIFY(!f.FlashingPick().isEmpty());
        confirm->click();
        // Start and Confirm are clicked back to back without waiting, so each Confirm must settle
        // on a new item although no flashing tick ran since Start.
        for (int i = 0; i < 30; ++i) {
            start->click();
            confirm->click();
        }
        QStringList drawn;
        for (const DrawResult& r : f.RunRecords()) {
            QVERIFY(!r.Item.isEmpty());
            drawn.append(r.Item);
        }
        QCOMPARE(drawn.size(), 31);
        // Still 31 after removing duplicates, so no item was drawn twice.
        drawn.removeDuplicates();
        QCOMPARE(drawn.size(), 31);
        QCOMPARE(listItems(f).size(), 100 - 31);
        // The exclusion field started empty, so 31 numbers joined by spaces split into 31 parts.
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text().split(u' ').size(), 31);
        // The second result label shows the last item confirmed.
        QCOMPARE(child<QLabel>(&f, "Label结果2")->text(), drawn.last());
    }

    void undoOfAnotherSourceDoesNothing()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n乙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        // Range end 5; the draw below is in the numbers mode.
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("5"));
        f.ResetCandidateList();
        // InstantDraw records one result straight away, without Start and Confirm.
        f.InstantDraw(0);
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
        // After switching to the names source, undo neither asks nor removes the record made in
        // the numbers mode.
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        const qsizetype shown = MessageBox::history().size();
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().size(), shown);
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
    }

    // A UTF-8 list with a stray byte keeps its names; the message names the file and the line, once for the
    // file as it is, not at every rebuild of the list.
    void utf8ListWithABadByteNamesTheLineOnce()
    {
        QByteArray bytes;
        const char* names[] = {"欧阳娜娜", "諸葛亮", "喆堃", "张三", "李四", "王五", "赵六", "孙七"};
        for (const char* name : names)
            bytes += QByteArray(name) + (qstrcmp(name, "李四") == 0 ? "\xff" : "") + "\r\n";
        m_dir->writeBytes(QStringLiteral("文本[姓名]文件/名单.txt"), bytes);
        Form1 f;
        f.Load(quietStartup());
        // Startup messages are cleared so only the list's messages are counted.
        MessageBox::clearHistory();
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        QCOMPARE(listItems(f).first(), QStringLiteral("欧阳娜娜"));
        // The bad byte becomes U+FFFD and the name is kept with it.
        QCOMPARE(listItems(f)[4], QStringLiteral("李四") + QChar(0xFFFD));
        QCOMPARE(MessageBox::history().size(), 1);
        // Lines are numbered from 1: index 4 of the list is 第 5 行.
        QVERIFY2(MessageBox::history().first().contains(QStringLiteral("第 5 行")), qPrintable(MessageBox::history().first()));
        QVERIFY(MessageBox::history().first().contains(QStringLiteral("名单.txt")));
        // Rebuilding the list from the same file adds no second message.
        f.ResetCandidateList();
        QCOMPARE(MessageBox::history().size(), 1);
    }

    void textModeConfirmBlocksInRed()
    {
        // 甲 appears twice in the list file.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n甲\r\n乙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(true);
        // Puts the session into a running draw with 甲 flashing, as if Start had run, so Confirm
        // acts on 甲.
        f.Session()->setStopped(false);
        f.Session()->setFlashingPick(QStringLiteral("甲"));
        f.Command确定_Click();
        // Only one of the two 甲 lines leaves the list.
        QCOMPARE(listItems(f), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(f.candidates()->BlockedText(), QStringLiteral("甲"));
        QCOMPARE(f.candidates()->CountBlocked(), 1);
        // A cursor at the end of the document takes the format of the last character, the
        // just-blocked 甲, which must be red.
        QTextCursor c(child<QTextEdit>(&f, "RichTextBox屏蔽列表")->document());
        c.movePosition(QTextCursor::End);
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::red));
    }

    void emptyListRefusesStart()
    {
        Form1 f;
        f.Load(quietStartup());
        // Without a reset the list is still empty after Load.
        f.Command开始_Click();
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("候选列表现在是空的！")));
        // Start stays enabled after being refused, so it can be pressed again once the list is
        // filled.
        QVERIFY(child<QPushButton>(&f, "Command开始")->isEnabled());
    }

    void menuActsOnlyWhileButtonEnabled()
    {
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        // Disabling the button alone makes the Confirm menu item do nothing.
        child<QPushButton>(&f, "Command确定")->setEnabled(false);
        f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        // Start enables Confirm again, and the menu item then records a result.
        f.findChild<QAction*>(QStringLiteral("menu_开始抽取"))->trigger();
        QVERIFY(!f.DrawStopped());
        f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
        QCOMPARE(f.RunRecords().size(), qsizetype(1));
    }

    void pickIsUniform_data()
    {
        // Two, five and seven candidates give one, four and six degrees of freedom.
        QTest::addColumn<int>("n");
        QTest::newRow("2") << 2;
        QTest::newRow("5") << 5;
        QTest::newRow("7") << 7;
    }

    void pickIsUniform()
    {
        // No Load here: the list is filled directly and the session set running, since picking is
        // refused while stopped.
        QFETCH(int, n);
        Form1 f;
        QStringList items;
        for (int i = 0; i < n; ++i)
            items.append(QString::number(i));
        f.CandidateList()->setItems(items);
        f.Session()->setStopped(false);
        // Reseeded so the counts, and with them the statistic, are the same on every run.
        RandomSource::setSeed(2026);
        QList<int> counts(n, 0);
        const int picks = 100000;
        for (int i = 0; i < picks; ++i)
            ++counts[f.PickRandomCandidate().toInt()];
        double chi2 = 0;
        // The chi-square statistic against an even spread: with n = 5 each item expects 20000
        // picks, and a count of 20100 adds 100² / 20000 = 0.5.
        for (int c : counts)
            chi2 += (c - picks / double(n)) * (c - picks / double(n)) / (picks / double(n));
        // Critical values at p = 0.001 for 1, 4 and 6 degrees of freedom.
        const double limit = n == 2 ? 10.83 : n == 5 ? 18.47 : 22.46;
        QVERIFY2(chi2 < limit, qPrintable(QString::number(chi2)));
        f.Session()->setStopped(true);
        bool refused = false;
        // Stopped again, a pick is refused and reported through the flag.
        f.PickRandomCandidate(&refused);
        QVERIFY(refused);
    }

    void savedProjectDrawsAndIsSavedAtExit()
    {
        // From 1 to 45 in steps of 1, less the excluded 13, leaves the 44 candidates checked
        // below.
        QList<DrawProject> projects{{QStringLiteral("高二(01)班"), 1, 45, 1, QStringLiteral("13")}};
        QVERIFY(ProjectStore::write(ProjectStore::filePath(), projects));
        WindowSettings window;
        // The saved window settings select project 0 at load.
        window.projectIndex = 0;
        QVERIFY(WindowSettingsFile::write(WindowSettingsFile::filePath(), window));

        Form1 f;
        f.Load(quietStartup());
        QCOMPARE(child<QComboBox>(&f, "Combo项目")->currentText(), QStringLiteral("高二(01)班"));
        QCOMPARE(f.CandidateList()->count(), 44);
        QStringList drawn;
        for (int i = 0; i < 3; ++i) {
            f.findChild<QAction*>(QStringLiteral("menu_开始抽取"))->trigger();
            // Waits until the flashing pick differs from every earlier result before confirming.
            QTRY_VERIFY(!f.FlashingPick().isEmpty() && !drawn.contains(f.FlashingPick()));
            f.findChild<QAction*>(QStringLiteral("menu_确定抽取"))->trigger();
            drawn.append(f.RunRecords().last().Item);
        }
        QCOMPARE(drawn.size(), 3);
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 3);
        // 13 was excluded from the start.
        QVERIFY(!drawn.contains(QStringLiteral("13")));
        // Closing writes the run to the history folder and the project back to its file.
        f.close();

        const QStringList histories = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(histories.size(), 1);
        const QString history = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + histories.first()));
        // One CRLF-ended line per draw; the first starts with the record number 01 and the ☆
        // separator.
        QCOMPARE(history.count(QStringLiteral("\r\n")), 3);
        QVERIFY(history.startsWith(QStringLiteral("01☆")));
        const auto saved = ProjectStore::read(ProjectStore::filePath());
        QVERIFY(saved);
        QCOMPARE(saved->projects.size(), qsizetype(1));
        // Confirmed items are appended to the project's excluded text in order: with draws 7, 22
        // and 40 it reads "13 7 22 40".
        QCOMPARE(saved->projects.first().ExcludedText, QStringLiteral("13 ") + drawn.join(u' '));
    }

    void undoTakesBackTheExclusionItsConfirmAdded()
    {
        // A two-number project, 29 to 30, with nothing excluded.
        QList<DrawProject> projects{{QStringLiteral("高二(01)班"), 29, 30, 1, QString()}};
        QVERIFY(ProjectStore::write(ProjectStore::filePath(), projects));
        WindowSettings window;
        window.projectIndex = 0;
        QVERIFY(WindowSettingsFile::write(WindowSettingsFile::filePath(), window));
        Form1 f;
        f.Load(quietStartup());
        // Starts the session and fixes the flashing pick at 29 so Confirm draws a known number.
        f.Session()->start();
        f.Session()->setFlashingPick(QStringLiteral("29"));
        f.Command确定_Click();
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QStringLiteral("29"));
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        f.menu_撤消_Click();
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), QString());
        // Undo puts 29 back after 30.
        QCOMPARE(f.CandidateList()->items(), (QStringList{QStringLiteral("30"), QStringLiteral("29")}));
        f.close();
        const auto saved = ProjectStore::read(ProjectStore::filePath());
        QVERIFY(saved);
        // The excluded text saved at close is empty again, so undo also took back what Confirm had
        // added.
        QCOMPARE(saved->projects.first().ExcludedText, QString());
    }

    void ctrlZInTheBlockedListUndoesOnlyTheUsersTyping()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n乙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        // Both names are drawn, and each draw adds its name to the blocked list, as the count of 2
        // shows.
        for (int i = 0; i < 2; ++i)
            f.InstantDraw(0);
        QCOMPARE(f.candidates()->CountBlocked(), 2);
        auto* box = child<QTextEdit>(&f, "RichTextBox屏蔽列表");
        // The program's own additions leave nothing on the box's undo stack.
        QVERIFY(!box->document()->isUndoAvailable());
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("x"));
        QCOMPARE(f.candidates()->BlockedText().right(1), QStringLiteral("x"));
        // The first undo removes the typed x; the second has nothing left to undo and must not
        // take back the drawn names.
        box->undo();
        box->undo();
        QCOMPARE(f.candidates()->CountBlocked(), 2);
        QVERIFY(!f.candidates()->BlockedText().endsWith(u'x'));
    }

    void longResultIsShownWhole()
    {
        // A name far longer than the result label is wide at the chosen font size.
        const QString name = QStringLiteral("一个非常非常非常非常非常非常非常非常非常非常长的名字ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), name + QStringLiteral("\r\n"));
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        f.InstantDraw(0);
        auto* label = child<QLabel>(&f, "Label结果2");
        QCOMPARE(label->text(), name);
        // The label's font is shrunk below the chosen one, kept in the chosenFont property, so the
        // whole name fits its contents rectangle.
        QVERIFY(label->font().pointSizeF() < label->property("chosenFont").value<QFont>().pointSizeF());
        QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(name) <= label->contentsRect().width());
    }

    void menuBarMatchesTheDesign()
    {
        Form1 f;
        f.Load(quietStartup());
        // Rows are in menu order, so those with an empty parent also give the order of the bar.
        struct Row
        {
            const char* parent; // object name of the menu holding the entry ("" for the bar)
            const char* name;
            const char16_t* caption;
            QKeySequence keys;
        };
        const Row rows[] = {
            {"", "menu_操作", u"操作(&O)", {}},
            {"menu_操作", "menu_开始抽取", u"开始抽取", QKeySequence(Qt::Key_F5)},
            {"menu_操作", "menu_确定抽取", u"确定抽取", QKeySequence(Qt::Key_F6)},
            {"menu_操作", "menu_撤消", u"撤消", QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {"menu_操作", "menu_批量抽取", u"批量抽取[单组或多组]", QKeySequence(Qt::CTRL | Qt::Key_F5)},
            {"menu_操作", "menu_重置候选列表", u"重置候选列表", QKeySequence(Qt::Key_F11)},
            {"menu_操作", "menu_查看历史记录", u"查看历史记录", QKeySequence(Qt::CTRL | Qt::Key_H)},
            {"menu_操作", "menu_清除历史记录", u"清除历史记录", QKeySequence(Qt::CTRL | Qt::Key_R)},
            {"menu_操作", "menu_清除高级抽取记录文本文件", u"清除高级抽取记录文件", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
            {"menu_操作", "menu其他工具", u"其他工具", {}},
            {"menu其他工具", "menu_倒计时器", u"倒计时器", QKeySequence(Qt::CTRL | Qt::Key_T)},
            {"menu_操作", "menu_分身术多个抽取器同时工作", u"分身术(多个抽取器同时工作)", QKeySequence(Qt::CTRL | Qt::Key_M)},
            {"menu_操作", "menu退出", u"退出", QKeySequence(Qt::CTRL | Qt::Key_X)},
            {"", "Menu工具", u"设置(&M)", {}},
            {"Menu工具", "menu锁定软件", u"锁定软件", {}},
            {"menu锁定软件", "menu设置密码", u"设置密码", {}},
            {"menu锁定软件", "menu锁定", u"锁定", {}},
            {"Menu工具", "menu_显示", u"显示", {}},
            {"menu_显示", "menu_隐藏窗口", u"窗口隐藏", {}},
            {"menu_隐藏窗口", "sub_menu_隐藏窗口_0", u"至屏幕顶端", QKeySequence(Qt::Key_F3)},
            {"menu_隐藏窗口", "sub_menu_隐藏窗口_1", u"至屏幕左侧", QKeySequence(Qt::Key_F4)},
            {"menu_显示", "menu_窗口移至右下角", u"窗口移至右下角", {}},
            {"menu_显示", "menu_窗口模式", u"窗口模式", {}},
            {"menu_窗口模式", "menu_窗口模式_sub_0", u"简洁", {}},
            {"menu_窗口模式", "menu_窗口模式_sub_1", u"高级", {}},
            {"menu_显示", "menu_全屏", u"全屏", QKeySequence(Qt::CTRL | Qt::Key_F)},
            {"menu_显示", "menu_显示框大小", u"滚动框大小", {}},
            {"menu_显示框大小", "menu_显示框大小_sub_1", u"1X", {}},
            {"menu_显示框大小", "menu_显示框大小_sub_3", u"3X", {}},
            {"menu_显示", "menu显示字体", u"字体字号", {}},
            {"menu显示字体", "menu恢复默认字体", u"恢复默认字体", {}},
            {"menu显示字体", "menu_设置显示字体", u"设置字体字号", QKeySequence(Qt::Key_F2)},
            {"menu显示字体", "menu字号增减_0", u"字号+5", QKeySequence(Qt::CTRL | Qt::Key_L)},
            {"menu显示字体", "menu字号增减_1", u"字号-5", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"menu_显示", "menu_文字颜色", u"文字颜色", {}},
            {"menu_文字颜色", "menu_恢复默认文字颜色", u"恢复默认文字颜色", {}},
            {"menu_文字颜色", "menu_设置滚动时颜色", u"设置滚动颜色", {}},
            {"menu_文字颜色", "menu_设置闪烁颜色", u"设置闪烁颜色", {}},
            {"menu_显示", "menu_文字对齐", u"文字对齐", {}},
            {"menu_文字对齐", "menu_文字对齐_sub_2", u"居中", {}},
            {"Menu工具", "menu选项设置", u"选项", QKeySequence(Qt::CTRL | Qt::Key_O)},
            // The display menu is also the popup of the result labels: it offers the options too.
            {"menu_显示", "menu选项设置", u"选项", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"", "menu_切换抽取模式", u"抽取模式(&A)", {}},
            {"menu_切换抽取模式", "menu_切换抽取模式_sub_0", u"抽数字", {}},
            {"menu_切换抽取模式", "menu_切换抽取模式_sub_1", u"抽名字(文本)", {}},
            {"menu_切换抽取模式", "menu_切换抽取模式_sub_2", u"抽组合数据", {}},
            {"menu_切换抽取模式", "menu_切换抽取模式_sub_3", u"抽题目", {}},
            {"", "menu_候选数据", u"数据维护(&D)", {}},
            {"menu_候选数据", "menu导入", u"导入", {}},
            {"menu导入", "menu_导入_sub_0", u"数字", {}},
            {"menu导入", "menu_导入_sub_3", u"题目", {}},
            {"menu导入", "menu_名字_文本_对应的图片", u"名字(文本)对应的图片", {}},
            {"menu_候选数据", "menu导出", u"导出", {}},
            {"menu导出", "menu_抽取统计", u"抽取统计", {}},
            {"menu导出", "menu_打印历史记录", u"导出/打印历史记录", QKeySequence(Qt::CTRL | Qt::Key_P)},
            {"menu导出", "menu_编辑打印模板", u"编辑打印模板", {}},
            {"menu导出", "menu_项目设置", u"设置导出变量", {}},
            {"", "menu_全屏显示模式设置", u"全屏显示(&F)", {}},
            {"menu_全屏显示模式设置", "sub_menu_设置全屏模式_单步", u"单步抽取", QKeySequence(Qt::Key_F8)},
            {"menu_全屏显示模式设置", "menu_mother_批量抽取", u"批量抽取", {}},
            {"menu_mother_批量抽取", "sub_menu_设置全屏模式_批量_1", u"显示方式1(图文排列,无滚动)", {}},
            {"menu_mother_批量抽取", "sub_menu_设置全屏模式_批量_2", u"显示方式2(有滚动,详细记录,无图)", {}},
            {"", "menu帮助", u"帮助(&H)", {}},
            {"menu帮助", "menu_使用说明", u"操作说明", QKeySequence(Qt::Key_F1)},
            {"menu帮助", "menu_查看题目模板", u"查看题目模板(了解题库文件格式)", {}},
            {"menu帮助", "menu_检查新版本", u"检查新版本", {}},
            {"menu帮助", "menu关于本软件", u"关于本软件", {}},
        };
        // An action on the bar without a menu gives an empty string, which no expected name
        // matches.
        QStringList topLevel;
        for (QAction* a : f.menuBar()->actions())
            topLevel.append(a->menu() ? a->menu()->objectName() : QString());
        QStringList expectedTop;
        for (const Row& r : rows) {
            const QString name = QString::fromUtf8(r.name);
            const QString caption = QString::fromUtf16(r.caption);
            if (!*r.parent)
                expectedTop.append(name);
            // A row names either a submenu, checked through its menu action, or a plain action.
            QAction* action = nullptr;
            if (auto* m = f.findChild<QMenu*>(name))
                action = m->menuAction();
            else
                action = f.findChild<QAction*>(name);
            QVERIFY2(action, r.name);
            QCOMPARE(action->text(), caption);
            // Rows without keys expect an empty key sequence, so an added shortcut fails too.
            QCOMPARE(action->shortcut(), r.keys);
            if (*r.parent) {
                auto* parent = f.findChild<QMenu*>(QString::fromUtf8(r.parent));
                // One action can sit in two menus: menu选项设置 is looked up once and must be in both
                // Menu工具 and menu_显示.
                QVERIFY2(parent && parent->actions().contains(action), r.name);
            }
        }
        QCOMPARE(topLevel, expectedTop);
        // The design ticks the first mode.
        QVERIFY(f.findChild<QAction*>(QStringLiteral("menu_切换抽取模式_sub_0"))->isChecked());
    }

    void ctrlXInATextBoxCutsAndDoesNotExit()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        // Window shortcuts fire only in the active window, so it is activated before the keys are
        // sent.
        f.activateWindow();
        auto* box = child<QLineEdit>(&f, "TextSet_1");
        box->setFocus();
        box->selectAll();
        // With the whole text selected, Ctrl+X cuts "60" instead of running the exit item.
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(box->text(), QString());
        QVERIFY(f.isVisible());
        // Setting.lu is written by the exit sequence, so its absence shows the program did not
        // exit.
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Setting.lu"))));
        // Ctrl+Z in the edit brings the cut text back.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("60"));
        // Outside a text box the same keys are the window's: Ctrl+X exits.
        auto* start = child<QPushButton>(&f, "Command开始");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_X, Qt::ControlModifier);
        // Here the key reaches the window's exit item, and the exit sequence writes Setting.lu.
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Setting.lu"))));
    }

    void lockWithTheEmptyPasswordAndUnlock()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        // Opens the lock dialog, types the password, presses OK or Cancel, and checks that the
        // main window hides while the dialog is open and shows again after.
        auto lockMenu = [&f](const QString& typed, bool ok) {
            f.findChild<QAction*>(QStringLiteral("menu锁定"))->trigger();
            // Carries out pending deleteLater calls, so a dialog left from an earlier call is gone
            // and findChild finds the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* dialog = f.findChild<QDialog*>(QStringLiteral("Form输入锁定密码"));
            QVERIFY(dialog && dialog->isVisible());
            QVERIFY(!f.isVisible());
            dialog->findChild<QLineEdit*>(QStringLiteral("Text输入密码"))->setText(typed);
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("Command确定") : QStringLiteral("Command取消"))->click();
            QVERIFY(f.isVisible());
        };
        auto* start = child<QPushButton>(&f, "Command开始");
        auto* exit = child<QPushButton>(&f, "CommandExit");
        auto* lock = f.findChild<QAction*>(QStringLiteral("menu锁定"));

        // With no password set, the empty password is the right one; cancelling still leaves the
        // program unlocked.
        lockMenu(QString(), false); // cancelling never toggles, even with the empty password
        QVERIFY(!lock->isChecked());
        lockMenu(QString(), true);
        QVERIFY(lock->isChecked());
        QVERIFY(!start->isEnabled());
        QVERIFY(!exit->isEnabled());
        QVERIFY(!child<QLineEdit>(&f, "TextSet_0")->isEnabled());
        // The lock state is written to LockState.dat as 1 when locked and 0 when unlocked; trimmed
        // so a line ending does not matter.
        QCOMPARE(m_dir->readBytes(QStringLiteral("LockState.dat")).trimmed(), QByteArray("1"));
        // Nothing re-enables a locked control behind the lock's back.
        f.ResetCandidateList();
        QVERIFY(!start->isEnabled());

        // A wrong password shows 密码错误！ and keeps the lock.
        lockMenu(QStringLiteral("x"), true);
        QVERIFY(MessageBox::history().last() == QStringLiteral("密码错误！"));
        QVERIFY(lock->isChecked());
        lockMenu(QString(), true);
        QVERIFY(!lock->isChecked());
        QVERIFY(start->isEnabled());
        QVERIFY(exit->isEnabled());
        // Unlocking restores each control by its own rule, not all at once: with nothing excluded
        // the clear button stays disabled.
        QVERIFY(!child<QPushButton>(&f, "Command清除排除数字")->isEnabled()); // nothing excluded
        QCOMPARE(m_dir->readBytes(QStringLiteral("LockState.dat")).trimmed(), QByteArray("0"));
    }

    void lockedProgramStartsLockedAndPasswordIsNeverStored()
    {
        {
            // This first instance is never closed: it is destroyed at the end of the block without
            // the exit sequence.
            Form1 f;
            f.Load(quietStartup());
            f.findChild<QAction*>(QStringLiteral("menu设置密码"))->trigger();
            auto* dialog = f.findChild<QDialog*>(QStringLiteral("Form修改密码"));
            QVERIFY(dialog);
            // A wrong old password is refused and leaves the dialog open.
            dialog->findChild<QLineEdit*>(QStringLiteral("Text输入旧密码"))->setText(QStringLiteral("wrong"));
            dialog->findChild<QPushButton*>(QStringLiteral("Command确定"))->click();
            QCOMPARE(MessageBox::history().last(), QStringLiteral("旧密码输入错误！"));
            QVERIFY(dialog->isVisible());
            dialog->findChild<QLineEdit*>(QStringLiteral("Text输入旧密码"))->clear();
            dialog->findChild<QLineEdit*>(QStringLiteral("Text输入新密码"))->setText(QStringLiteral("Secret9"));
            // New passwords that differ are refused.
            dialog->findChild<QLineEdit*>(QStringLiteral("Text再次输入新密码"))->setText(QStringLiteral("Secret8"));
            dialog->findChild<QPushButton*>(QStringLiteral("Command确定"))->click();
            QCOMPARE(MessageBox::history().last(), QStringLiteral("两次输入的新密码不相同！"));
            dialog->findChild<QLineEdit*>(QStringLiteral("Text再次输入新密码"))->setText(QStringLiteral("Secret9"));
            dialog->findChild<QPushButton*>(QStringLiteral("Command确定"))->click();
            QCOMPARE(MessageBox::history().last(), QStringLiteral("密码修改成功！"));
            // Written at once, as a hash.
            const QByteArray stored = m_dir->readBytes(QStringLiteral("zmkm.dat"));
            QVERIFY(!stored.isEmpty());
            QVERIFY(!stored.contains("Secret9"));
            // Locked with no exit sequence following, which the next start must still find.
            f.lock()->ToggleLock();
            // No exit sequence: as after a crash.
        }
        Form1 g;
        g.Load(quietStartup());
        // The next instance starts locked from what the first left on disk.
        QVERIFY(g.lock()->isLocked());
        QVERIFY(!child<QPushButton>(&g, "Command开始")->isEnabled());
        g.findChild<QAction*>(QStringLiteral("menu锁定"))->trigger();
        auto* dialog = g.findChild<QDialog*>(QStringLiteral("Form输入锁定密码"));
        // The stored password is Secret9; the lower-case s must make the check fail.
        dialog->findChild<QLineEdit*>(QStringLiteral("Text输入密码"))->setText(QStringLiteral("secret9"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command确定"))->click();
        // The hash is checked off the user-interface thread: the answer comes a moment later.
        QTRY_VERIFY(MessageBox::history().contains(QStringLiteral("密码错误！")));
        QVERIFY(g.lock()->isLocked()); // case matters
    }

    void lockCoversEveryControlThatChangesDataOrDraws()
    {
        // Three names, a reset and one instant draw give a record that undo could take back.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n乙\r\n丙\r\n"));
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        f.ResetCandidateList();
        f.InstantDraw(0); // a record that an undo could take back
        f.candidates()->SetBlockedText(QStringLiteral("甲"));
        // Any file dialog opened while locked would be counted here and cancelled by the empty
        // answer.
        int fileDialogs = 0;
        FileDialog::setPresenter([&fileDialogs](FileDialog::Kind, const QString&, const QString&, const QString&) {
            ++fileDialogs;
            return QString();
        });
        // The state is read after locking, so any change made through the controls below shows as
        // a difference.
        f.lock()->ToggleLock();
        const QStringList items = listItems(f);
        const qsizetype records = f.RunRecords().size();
        const QString blocked = f.candidates()->BlockedText();
        const QString excluded = child<QLineEdit>(&f, "TextSet_3")->text();
        // Cleared so any message raised while locked is caught.
        MessageBox::clearHistory();

        // Every control and menu item that draws, undoes, resets, switches the source or the mode, changes
        // the lists, the rules of Confirm or the batch settings, imports, exports or clears records.
        QStringList widgets{QStringLiteral("Command开始"),
                            QStringLiteral("CommandReset"),
                            QStringLiteral("Frame抽取数字"),
                            QStringLiteral("Combo项目"),
                            QStringLiteral("Command清除排除数字"),
                            QStringLiteral("Combo选择姓名文件"),
                            QStringLiteral("Command新建文件"),
                            QStringLiteral("Command编辑文件"),
                            QStringLiteral("Command删除文件"),
                            QStringLiteral("Command增加文件"),
                            QStringLiteral("Command已抽姓名"),
                            QStringLiteral("Command1"),
                            QStringLiteral("Command抽组合数据_数据来源_导入"),
                            QStringLiteral("Command抽组合数据_数据来源_浏览"),
                            QStringLiteral("Text抽组合数据_数据来源_Excel表"),
                            QStringLiteral("List抽我"),
                            QStringLiteral("RichTextBox屏蔽列表"),
                            QStringLiteral("Command清除屏蔽名单"),
                            QStringLiteral("Command导出屏蔽名单"),
                            QStringLiteral("Command导入屏蔽名单"),
                            QStringLiteral("Command清除屏蔽列表2"),
                            QStringLiteral("Check自动排除"),
                            QStringLiteral("Check自动排除已抽2"),
                            QStringLiteral("Check自动排除已抽2_抽组合数据的副本"),
                            QStringLiteral("Check抽中后执行动作_组合数据"),
                            QStringLiteral("Text要出多少个号码"),
                            QStringLiteral("Text每行放多少个号码"),
                            QStringLiteral("Check禁止2连号"),
                            QStringLiteral("Check禁止3连号"),
                            QStringLiteral("Check抽取结果添加序号"),
                            QStringLiteral("Check批量抽取每抽完一个暂停"),
                            QStringLiteral("Text每抽完一个暂停多少秒"),
                            QStringLiteral("Command复制结果"),
                            QStringLiteral("Command另存"),
                            QStringLiteral("Command请除抽取记录"),
                            QStringLiteral("Command打印批量抽取结果"),
                            QStringLiteral("Command查看高级抽取记录文件"),
                            QStringLiteral("Command多组复合抽取"),
                            QStringLiteral("Command开始多次批量抽取"),
                            QStringLiteral("Command开始批量抽取"),
                            QStringLiteral("Command开始分身"),
                            QStringLiteral("Text分身个数"),
                            QStringLiteral("CommandExit")};
        // Adds the numbered members of a control array: array(u"TextSet", 4) adds TextSet_0 to
        // TextSet_3.
        auto array = [&widgets](const char16_t* name, int count) {
            for (int i = 0; i < count; ++i)
                widgets.append(QString::fromUtf16(name) + u'_' + QString::number(i));
        };
        array(u"Option抽取方式", 4);
        array(u"Command删增数字项目", 2);
        array(u"TextSet", 4);
        array(u"Option时间间隔", 5);
        array(u"Option禁止范围", 2);
        array(u"Option批量抽取的方式", 2);
        // The batch and group arrays hold 20 controls each, the combined-data filters 4.
        array(u"Check选取抽取批次", 20);
        array(u"Text各批次名称", 20);
        array(u"Text各批次数量", 20);
        array(u"Check多组复合选择", 20);
        array(u"Combo多组复合中的组选择", 20);
        array(u"Text多组复合中每组的数量", 20);
        array(u"Check多组复合选择_组合数据", 4);
        array(u"Combo多组复合_组合数据_筛选条件中的项目名称", 4);
        array(u"Combo多组复合_组合数据_比较方法", 4);
        array(u"Text多组复合_组合数据_被比较的值", 4);
        array(u"Combo多组复合_组合数据_数据类型", 4);
        array(u"Text多组复合_组合数据_每组的数量", 4);
        QStringList actions{QStringLiteral("menu_开始抽取"),
                            QStringLiteral("menu_撤消"),
                            QStringLiteral("menu_批量抽取"),
                            QStringLiteral("menu_重置候选列表"),
                            QStringLiteral("menu_清除历史记录"),
                            QStringLiteral("menu_清除高级抽取记录文本文件"),
                            QStringLiteral("menu_分身术多个抽取器同时工作"),
                            QStringLiteral("menu_名字_文本_对应的图片"),
                            QStringLiteral("menu_设为屏蔽")};
        // Mode switches and imports 0 to 3 are all locked, the import of combined data among them.
        for (int i = 0; i < 4; ++i)
            actions << QStringLiteral("menu_切换抽取模式_sub_%1").arg(i) << QStringLiteral("menu_导入_sub_%1").arg(i);
        for (int i = 0; i < 2; ++i)
            actions << QStringLiteral("menu_文本颜色设置菜单_sub_%1").arg(i);

        for (const QString& name : std::as_const(widgets)) {
            auto* w = child<QWidget>(&f, name);
            // Each control must be disabled and stay so when enabled from outside; it is then
            // clicked, typed into and given an arrow key.
            QVERIFY2(!w->isEnabled(), qPrintable(name));
            // Enabling it behind the lock's back does not get through.
            w->setEnabled(true);
            QVERIFY2(!w->isEnabled(), qPrintable(name));
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->click();
            QTest::mouseClick(w, Qt::LeftButton);
            QTest::keyClicks(w, QStringLiteral("9"));
            QTest::keyClick(w, Qt::Key_Down);
        }
        // Every action must be disabled too and refuse to be enabled, and is triggered regardless.
        for (const QString& name : std::as_const(actions)) {
            auto* a = f.findChild<QAction*>(name);
            QVERIFY2(a, qPrintable(name));
            QVERIFY2(!a->isEnabled(), qPrintable(name));
            a->setEnabled(true);
            QVERIFY2(!a->isEnabled(), qPrintable(name));
            a->trigger();
        }
        // The full-screen windows' keys undo, copy and save through the procedures themselves.
        f.menu_撤消_Click();
        f.results()->SaveResultsAs();

        // Nothing may have changed: list, records, blocked and excluded text, mode, batch and draw
        // state, messages and file dialogs.
        QCOMPARE(listItems(f), items);
        QCOMPARE(f.RunRecords().size(), records);
        QCOMPARE(f.candidates()->BlockedText(), blocked);
        QCOMPARE(child<QLineEdit>(&f, "TextSet_3")->text(), excluded);
        QCOMPARE(f.DrawMode(), int(Form1::ModeNumbers));
        QVERIFY(!f.batch()->batchRunning());
        QVERIFY(f.DrawStopped());
        QCOMPARE(MessageBox::history(), QStringList());
        QCOMPARE(fileDialogs, 0);
        // The presenter is removed before unlocking.
        FileDialog::setPresenter({});

        // Unlocking gives back what the lock took.
        f.lock()->ToggleLock();
        // Unlocking enables again what the lock had disabled, both buttons and menu items.
        QVERIFY(child<QPushButton>(&f, "Command多组复合抽取")->isEnabled());
        QVERIFY(child<QPushButton>(&f, "Command抽组合数据_数据来源_导入")->isEnabled());
        QVERIFY(f.findChild<QAction*>(QStringLiteral("menu_撤消"))->isEnabled());
        QVERIFY(f.findChild<QAction*>(QStringLiteral("menu_导入_sub_2"))->isEnabled());
    }

    void hideIconHidesAndShowsExactlyTheSettingsControls()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        // The names mode, so the picture list button is among the settings controls.
        f.SwitchDrawMode(Form1::ModeText);
        QSet<QString> expected;
        for (const char* name : {"Command删增数字项目_0",
                                 "Command删增数字项目_1",
                                 "TextSet_0",
                                 "TextSet_1",
                                 "TextSet_2",
                                 "TextSet_3",
                                 "Check自动排除",
                                 "Command清除排除数字",
                                 "Label1",
                                 "Label3",
                                 "Label4",
                                 "Label5",
                                 "Label6",
                                 "Command查看图片列表",
                                 "Command新建文件",
                                 "Command编辑文件",
                                 "Command已抽姓名",
                                 "Check自动排除已抽2",
                                 "Command删除文件",
                                 "Command增加文件",
                                 "Check抽中后执行动作_组合数据",
                                 "Command1",
                                 "Check自动排除已抽2_抽组合数据的副本",
                                 "Command抽组合数据_数据来源_导入",
                                 "Command抽组合数据_数据来源_浏览"})
            expected.insert(QString::fromUtf8(name));
        // The display panel's list of settings controls must be exactly the expected names, no
        // more and no fewer.
        QSet<QString> tagged;
        for (QWidget* w : f.display()->settingsControls())
            tagged.insert(w->objectName());
        QCOMPARE(tagged, expected);
        // The two clear buttons outside every frame are never shown, whatever the icon does.
        const QSet<QString> neverShown{QStringLiteral("Command已抽姓名"), QStringLiteral("Command1")};

        auto* icon = child<QLabel>(&f, "Image隐藏或显示按钮");
        // One click on the icon hides all of them.
        QTest::mouseClick(icon, Qt::LeftButton);
        QCOMPARE(f.display()->settingsControlsHidden(), true);
        for (const QString& name : expected)
            QVERIFY2(child<QWidget>(&f, name)->isHidden(), qPrintable(name));
        // The names mode does not bring the picture list back while the settings are hidden.
        f.SwitchDrawMode(Form1::ModeText);
        // Switching to the names mode while hidden, which otherwise shows the picture list button,
        // leaves it hidden.
        QVERIFY(child<QWidget>(&f, "Command查看图片列表")->isHidden());

        // A second click shows them again, except the two that are never shown.
        QTest::mouseClick(icon, Qt::LeftButton);
        QCOMPARE(f.display()->settingsControlsHidden(), false);
        for (const QString& name : expected)
            QVERIFY2(child<QWidget>(&f, name)->isHidden() == neverShown.contains(name), qPrintable(name));
        // Another hide and show still leaves those two hidden.
        QTest::mouseClick(icon, Qt::LeftButton);
        QTest::mouseClick(icon, Qt::LeftButton);
        for (const QString& name : neverShown)
            QVERIFY2(child<QWidget>(&f, name)->isHidden(), qPrintable(name));
        // In the question mode the picture list stays away when the settings come back.
        f.SwitchDrawMode(Form1::ModeQuestions);
        // In the question mode the picture list button stays hidden even after the settings come
        // back.
        QTest::mouseClick(icon, Qt::LeftButton);
        QTest::mouseClick(icon, Qt::LeftButton);
        QVERIFY(child<QWidget>(&f, "Command查看图片列表")->isHidden());
    }

    void clearingTheBlockedListAsksFirst()
    {
        Form1 f;
        f.Load(quietStartup());
        f.candidates()->SetBlockedText(QStringLiteral("甲\r\n乙"));
        MessageBox::clearHistory();
        f.candidates()->ClearBlockedList(); // no answer given: the box's default keeps the list
        // The question names the number of entries, 2 for the two lines.
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("确定要清除屏蔽名单中的全部2个条目吗？")});
        QCOMPARE(f.candidates()->BlockedText(), QStringLiteral("甲\r\n乙"));
        // Answers are used in the order queued: Ok clears the list, Cancel declines the reset
        // offered afterwards.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        MessageBox::setNextAnswer(MsgAnswer::Cancel);
        f.candidates()->ClearBlockedList();
        QCOMPARE(f.candidates()->BlockedText(), QString());
        QCOMPARE(MessageBox::history().last(), QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"));
    }

    void standardDialogsSpeakChinese()
    {
        // Qt's own translations must load, so standard buttons such as Cancel come out translated.
        QVERIFY(InstallQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    // Without a desktop opener F1 shows 操作说明.txt, UTF-8 as it ships, in a window that scrolls and fits the
    // screen.
    void instructionsWithoutAnOpener()
    {
        QString text;
        for (int i = 1; i <= 200; ++i)
            text += QStringLiteral("第%1条：按空格键开始抽取。\n").arg(i);
        m_dir->writeBytes(QStringLiteral("操作说明.txt"), text.toUtf8());
        // An opener that always fails makes F1 fall back to the program's own window.
        SetShellOpenHandler([](const QString&) { return false; });
        Form1 f;
        f.Load(quietStartup());
        f.findChild<QAction*>(QStringLiteral("menu_使用说明"))->trigger();
        // Cleared right after the trigger so the failing opener does not reach later code.
        SetShellOpenHandler(nullptr);
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("Form操作说明"))
                window = w;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        auto* view = window->findChild<QPlainTextEdit*>();
        QVERIFY(view);
        QVERIFY(view->toPlainText().startsWith(QStringLiteral("第1条：按空格键开始抽取。\n第2条")));
        // The window fits the screen's height, and a vertical scroll maximum above zero shows the
        // text is taller than the view and scrolls.
        QVERIFY(window->frameGeometry().height() <= window->screen()->availableGeometry().height());
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        window->close();
    }

    void missingSpeechEngineOffersTheRepairToolAndGoesOn()
    {
        Form1 f;
        // Set before Load, since the speech engine is made during startup.
        f.Audio()->setSpeechFactory([] { return std::unique_ptr<SpeechBackend>(); });
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        QTRY_VERIFY(!MessageBox::history().isEmpty());
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("创建语音引擎失败")));
        // One box, in words for this system: what is missing and the repair offer.
        QTest::qWait(50);
        // After a short wait there is still only the one message, so the failure is not reported
        // twice.
        QCOMPARE(MessageBox::history().size(), 1);
        // The message speaks of this system's speech data and asks about the repair tool, all in
        // one box.
        QVERIFY(!MessageBox::history().last().contains(QStringLiteral("Windows")));
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("espeak-ng-data")));
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("现在运行语音修复程序吗？")));
        // Declined (the default): the program runs on without speech.
        QVERIFY(f.isVisible());
    }

    void longListIsDrawnWhole()
    {
        QString text;
        // 100000 names, all of which must load; the last is 学生99999.
        for (int i = 0; i < 100000; ++i)
            text += QStringLiteral("学生") + QString::number(i) + QStringLiteral("\r\n");
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/全校.txt"), text);
        Form1 f;
        f.Load(quietStartup());
        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        QCOMPARE(f.CandidateList()->count(), 100000);
        QCOMPARE(child<QRadioButton>(&f, "Option列表显示_0")->text(), QStringLiteral("候选100000个"));
        QCOMPARE(f.CandidateList()->items().last(), QStringLiteral("学生99999"));
    }

    // Hostile but possible inputs get a message and never stall the window or lose a result.
    void hostileSizesAreBoundedWithAMessage()
    {
        // 1500 characters, longer than the 1000 kept of any line.
        const QString longLine(1500, u'长');
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"),
                        QStringLiteral("甲\r\n") + longLine + QStringLiteral("\r\n乙\r\n"));
        {
            QFile big(m_dir->file(QStringLiteral("文本[姓名]文件/b.txt")));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Resized to 40 MiB (40 << 20 = 41943040 bytes) without writing data; only its size
            // matters.
            QVERIFY(big.resize(qint64(40) << 20)); // sparse: the size is what counts
        }
        // A blocked-list file of 3 MiB, 3 << 20 = 3145728 bytes.
        m_dir->writeBytes(QStringLiteral("pingbi.dat"), QByteArray(3 << 20, 'x'));
        MessageBox::clearHistory();
        Form1 f;
        f.Load(quietStartup());
        // pingbi.dat: kept aside under another name, not loaded into its text box.
        QVERIFY(MessageBox::history().join(u'\n').contains(QStringLiteral("没有载入")));
        // The oversized pingbi.dat is renamed aside with a suffix, keeping all its bytes, and the
        // blocked list starts empty.
        QVERIFY(!QFileInfo::exists(m_dir->file(QStringLiteral("pingbi.dat"))));
        const QStringList aside = QDir(m_dir->path()).entryList({QStringLiteral("pingbi.dat.*")}, QDir::Files);
        QCOMPARE(aside.size(), qsizetype(1));
        QCOMPARE(QFileInfo(m_dir->file(aside[0])).size(), qint64(3 << 20));
        QVERIFY(f.candidates()->BlockedText().isEmpty());

        // A number range of ten million values.
        MessageBox::clearHistory();
        child<QLineEdit>(&f, "TextSet_0")->setText(QStringLiteral("0"));
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("10000"));
        // 0 to 10000 in steps of 0.001 would make about ten million candidates; the reset refuses,
        // leaves the list empty and says 上限.
        child<QLineEdit>(&f, "TextSet_2")->setText(QStringLiteral("0.001"));
        f.ResetCandidateList();
        QCOMPARE(f.CandidateList()->count(), 0);
        QVERIFY2(MessageBox::history().join(u'\n').contains(QStringLiteral("上限")),
                 qPrintable(MessageBox::history().join(u'\n')));

        child<QRadioButton>(&f, "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
        // A list file far too big: refused before it is read.
        MessageBox::clearHistory();
        // findText picks the file by name, and activated is emitted by hand as elsewhere.
        files->setCurrentIndex(files->findText(QStringLiteral("b.txt")));
        emit files->activated(files->currentIndex());
        // The 40 MiB file is refused without being loaded, and the message names it.
        QCOMPARE(f.CandidateList()->count(), 0);
        QVERIFY(MessageBox::history().join(u'\n').contains(QStringLiteral("b.txt")));

        // A line longer than any name: cut, with a message naming the line, and drawn as it was cut.
        MessageBox::clearHistory();
        files->setCurrentIndex(files->findText(QStringLiteral("a.txt")));
        emit files->activated(files->currentIndex());
        // All three lines stay candidates; the second is cut to its first 1000 characters and the
        // message names 第 2 行.
        QCOMPARE(f.CandidateList()->count(), 3);
        QVERIFY2(MessageBox::history().join(u'\n').contains(QStringLiteral("第 2 行")),
                 qPrintable(MessageBox::history().join(u'\n')));
        QVERIFY(f.CandidateList()->items().contains(longLine.left(1000)));
        // Three draws each record a non-empty item, whichever line is picked.
        for (int i = 0; i < 3; ++i)
            f.InstantDraw(0);
        QCOMPARE(f.RunRecords().size(), qsizetype(3));
        for (const DrawResult& r : f.RunRecords())
            QVERIFY(!r.Item.isEmpty());
    }

    void missingNamesFileShowsPleaseChoose()
    {
        QList<DrawProject> projects{{QStringLiteral("p"), 1, 5, 1, QString()}};
        QVERIFY(ProjectStore::write(ProjectStore::filePath(), projects));
        WindowSettings window;
        // Mode 1 with a source file that does not exist in the name folder.
        window.drawMode = 1;
        window.sourceFile = QStringLiteral("gone.txt");
        QVERIFY(WindowSettingsFile::write(WindowSettingsFile::filePath(), window));
        Form1 f;
        f.Load(quietStartup());
        // The missing file falls back to the 请选择 entry and an empty list.
        QCOMPARE(child<QComboBox>(&f, "Combo选择姓名文件")->currentText(), QStringLiteral("请选择"));
        QCOMPARE(f.CandidateList()->count(), 0);
    }

    void historyFolderThatCannotBeOpenedIsNamed()
    {
        // An opener that fails makes the program name the folder it could not open.
        SetShellOpenHandler([](const QString&) { return false; });
        Form1 f;
        f.Load(quietStartup());
        f.findChild<QAction*>(QStringLiteral("menu_查看历史记录"))->trigger();
        // Cleared right after, so the failing opener does not reach later tests.
        SetShellOpenHandler({});
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("无法打开历史记录文件夹")));
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("历史记录")));
    }

    void viewingHistoryFlushesTheRun()
    {
        QStringList opened;
        // Records each path and reports success, so no message is needed.
        SetShellOpenHandler([&opened](const QString& path) {
            opened.append(path);
            return true;
        });
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        for (int i = 0; i < 3; ++i)
            f.InstantDraw(0);
        f.findChild<QAction*>(QStringLiteral("menu_查看历史记录"))->trigger();
        SetShellOpenHandler({});
        QCOMPARE(opened.size(), 1);
        // The folder itself is opened, its path ending in 历史记录/.
        QVERIFY(opened.first().endsWith(QStringLiteral("历史记录/")));
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        // Viewing writes the run's records into one history file at once, before any exit.
        QCOMPARE(files.size(), 1);
        const QStringList lines = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + files.first()))
                                      .split(QStringLiteral("\r\n"));
        // Three CRLF-ended lines split into four parts, the last empty.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("01☆")));
        QVERIFY(lines[2].startsWith(QStringLiteral("03☆")));
        // The mode caption sits between ☆ separators, trailing spaces included.
        QVERIFY(lines[2].contains(QStringLiteral("☆抽数字     ☆")));
        QCOMPARE(lines[3], QString());
        // Records already written out can no longer be undone.
        f.menu_撤消_Click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("本次抽取还没有记录可以被撤消。"));
    }

    void exitWithoutDrawsWritesNoHistory()
    {
        Form1 f;
        f.Load(quietStartup());
        // Exit with no draw writes no history file.
        f.CommandExit_Click();
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
    }

    void deleteHistoryWhenExitLeavesTheFolderEmpty()
    {
        // This setting makes exit delete the history files.
        m_dir->writeGbk(QStringLiteral("GeneralSet.dat"), QStringLiteral("DeleteHistoryWhenExit=True\r\n"));
        m_dir->writeGbk(QStringLiteral("历史记录/old.txt"), QStringLiteral("01☆x"));
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        f.InstantDraw(0);
        f.CommandExit_Click();
        // The folder is kept while both the old file and the run just written are removed.
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).exists());
        QVERIFY(QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files).isEmpty());
    }

    void clearScreenDeletesHistoryWithoutAsking()
    {
        m_dir->writeGbk(QStringLiteral("历史记录/old.txt"), QStringLiteral("01☆x"));
        Form1 f;
        f.Load(quietStartup());
        f.ResetCandidateList();
        f.InstantDraw(0);
        child<QTextEdit>(&f, "Text高级结果")->setPlainText(QStringLiteral("log"));
        // Clearing asks no question: the message count stays the same.
        const qsizetype asked = MessageBox::history().size();
        child<QPushButton>(&f, "Command请除抽取记录")->click();
        QCOMPARE(MessageBox::history().size(), asked);
        // History files, run records and the advanced results text are all cleared.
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
        // Only Command抽题倒计时开始 is expected disabled; the controls in the next list must stay
        // usable.
        for (const char* name : {"Command抽题倒计时开始"})
            QVERIFY2(!child<QWidget>(&f, name)->isEnabled(), name);
        for (const char* name : {"Image声音控制", "Image倒计时器", "Command开始批量抽取", "Image全屏", "Image全屏批量抽取",
                                 "Command查看图片列表"})
            QVERIFY2(child<QWidget>(&f, name)->isEnabled(), name);
        f.ResetCandidateList();
        // With range option 0 chosen, Start switches it to option 1 because no batch draw runs.
        child<QRadioButton>(&f, "Option禁止范围_0")->setChecked(true);
        f.Command开始_Click();
        QVERIFY(child<QRadioButton>(&f, "Option禁止范围_1")->isChecked());
        // Confirm ends the draw Start began.
        f.Command确定_Click();
    }

    void optionsDialogHidesTheMainWindowWhileOpen()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        f.findChild<QAction*>(QStringLiteral("menu选项设置"))->trigger();
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form选项" && w->isVisible())
                dialog = w;
        }
        // Read before the dialog is closed, so the dialog is closed even when the check fails and
        // the test returns early.
        const bool hiddenWhileOpen = dialog && !f.isVisible();
        if (dialog)
            dialog->close();
        QVERIFY(hiddenWhileOpen);
        // The main window shows again once the dialog closes.
        QVERIFY(f.isVisible());
    }

    void windowSettingsSurviveARestart()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/Names.txt"), QStringLiteral("甲\r\n乙\r\n"));
        {
            Form1 f;
            f.Load(quietStartup());
            QTRY_VERIFY(f.isVisible());
            // Answers for CreateProject in the order it asks: the message first, then name 班级,
            // start 1, end 30, step 1 and excluded 7.
            MessageBox::setNextAnswer(MsgAnswer::Ok);
            InputBox::setNextAnswer(QStringLiteral("班级"));
            InputBox::setNextAnswer(QStringLiteral("1"));
            InputBox::setNextAnswer(QStringLiteral("30"));
            InputBox::setNextAnswer(QStringLiteral("1"));
            InputBox::setNextAnswer(QStringLiteral("7"));
            f.projects()->CreateProject();
            // 1 to 30 less 7 leaves 29.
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
            // Opens the advanced panel, whose open state is saved too.
            child<QPushButton>(&f, "Command显示批量抽取")->click(); // open the advanced panel
            // Mode 1 chosen as the menu does, then the first name file, Names.txt.
            f.SelectDrawModeFromMenu(1);
            child<QComboBox>(&f, "Combo选择姓名文件")->setCurrentIndex(0);
            f.candidates()->SetBlockedText(QStringLiteral("乙"));
            // Left alignment and a display size entry, both checked after the restart.
            f.findChild<QAction*>(QStringLiteral("menu_文字对齐_sub_0"))->trigger();
            f.findChild<QAction*>(QStringLiteral("menu_显示框大小_sub_2"))->trigger();
            // Closing writes all of this; the second instance reads it back.
            f.close();
        }
        Form1 g;
        g.Load(quietStartup());
        QTRY_VERIFY(g.isVisible());
        QCOMPARE(g.projects()->ProjectRecords().size(), qsizetype(1));
        QCOMPARE(g.projects()->ProjectRecords().first().ExcludedText, QStringLiteral("7"));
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
        // The advanced panel is open again.
        QVERIFY(g.Shown()->advancedOpen());
        // The button caption shows the panel is open: it offers the way back, <<单步.
        QCOMPARE(child<QPushButton>(&g, "Command显示批量抽取")->text(), QStringLiteral("<<单步"));
        QCOMPARE(g.DrawMode(), 1);
        QCOMPARE(child<QComboBox>(&g, "Combo选择姓名文件")->currentText(), QStringLiteral("Names.txt"));
        QCOMPARE(g.candidates()->BlockedText(), QStringLiteral("乙"));
        // 乙 is blocked, which leaves 甲 as the only candidate.
        QCOMPARE(g.CandidateList()->items(), QStringList{QStringLiteral("甲")});
        QCOMPARE(child<QLabel>(&g, "Label结果")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        const auto* display = g.findChild<QWidget*>(QStringLiteral("Image底图"));
        // The size entry chosen before the restart gives a display of 2 × 150 = 300 pixels.
        QCOMPARE(display->height(), 2 * 150);
    }

    void theWindowStaysWhollyOnItsScreen()
    {
        // Left slid away at the top edge: the next start does not bring that place back.
        {
            Form1 f;
            f.Load(quietStartup());
            QTRY_VERIFY(f.isVisible());
            // Moved up until only 7 pixels of the frame remain on screen, as if slid away at the
            // top edge, then closed so the place is saved.
            f.move(100, -(f.frameGeometry().height() - 7));
            f.close();
        }
        Form1 g;
        g.Load(quietStartup());
        QTRY_VERIFY(g.isVisible());
        const QRect screen = g.screen()->geometry();
        // The next start does not return to that place but centres the window, within a pixel.
        QTRY_VERIFY(screen.contains(g.frameGeometry()));
        QVERIFY(qAbs(g.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(g.frameGeometry().center().y() - screen.center().y()) <= 1);

        // As wide as the screen and sent to the lower right corner: it lands on the screen, and the pointer
        // leaving it does not slide it away at the edge it touches.
        g.resize(screen.width() - (g.frameGeometry().width() - g.width()), g.height());
        // Moved to the lower right corner, the window's top-left must still be on screen.
        g.display()->MoveToLowerRightCorner();
        QVERIFY(g.frameGeometry().left() >= screen.left());
        QVERIFY(g.frameGeometry().top() >= screen.top());
        const QPoint placed = g.pos();
        // A point beyond the lower right corner, so the pointer is outside the window.
        const QPoint away = screen.bottomRight() + QPoint(100, 100);
        QCursor::setPos(away);
        // Three ticks of the timer that slides the window away must leave it where it was placed.
        for (int i = 0; i < 3; ++i)
            g.display()->Timer检测要不要自动伸缩窗口_Timer();
        QCOMPARE(g.pos(), placed);
        // Asked to hide at the top, it does.
        g.findChild<QAction*>(QStringLiteral("sub_menu_隐藏窗口_0"))->trigger();
        // After the hide-at-top item, one tick with the pointer away moves the window up until
        // less than 10 pixels of the screen's top lie above its bottom.
        QCursor::setPos(away);
        g.display()->Timer检测要不要自动伸缩窗口_Timer();
        QVERIFY(g.frameGeometry().bottom() < screen.top() + 10);
    }

    void closingTheAdvancedPanelGivesBackItsWidthAndCentres()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        auto* button = child<QPushButton>(&f, "Command显示批量抽取");
        // Starts from a closed panel, whatever the saved state.
        if (f.Shown()->advancedOpen())
            button->click();
        const QRect screen = f.screen()->availableGeometry();
        f.resize(500, f.height());
        // 500 pixels wide near the top-left corner, so opening the panel has room to widen it.
        f.move(screen.left() + 10, screen.top() + 10);
        const int before = f.width();
        auto* splitter = child<QSplitter>(&f, "Frame下部分隔线");
        // The splitter sizes before opening, compared after closing.
        const QList<int> split = splitter->sizes();
        button->click(); // 批量>>
        // Opening widens the window, keeping it within the screen.
        QTRY_VERIFY(f.width() > before);
        QVERIFY(f.frameGeometry().right() <= screen.right());
        QVERIFY(f.frameGeometry().left() >= screen.left());
        // Widened up to an edge, it stays there when the pointer leaves.
        const QPoint widened = f.pos();
        QCursor::setPos(screen.bottomRight() + QPoint(100, 100));
        // A tick with the pointer away does not move the widened window off its edge.
        f.display()->Timer检测要不要自动伸缩窗口_Timer();
        QCOMPARE(f.pos(), widened);
        button->click(); // <<单步
        // Closing restores the width and splitter sizes and centres the window within a pixel.
        QCOMPARE(f.width(), before);
        QCOMPARE(splitter->sizes(), split); // no blank room where the panel was
        QVERIFY(qAbs(f.frameGeometry().center().x() - screen.center().x()) <= 1);
    }

    void fontsAndColoursApplyAtStartup()
    {
        // Bold, not italic, 宋体, 40 points; scroll colour blue, flash colour green (BGR values).
        m_dir->writeGbk(QStringLiteral("FontSet.dat"), QStringLiteral("-1\r\n0\r\n宋体\r\n40\r\n0\r\n0\r\n"));
        // Colours are stored BGR: 16711680 is 0xFF0000, which becomes 0x0000FF, blue; 65280 is
        // 0x00FF00, green either way.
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
        f.display()->menu字号增减_Click(0);
        QCOMPARE(child<QLabel>(&f, "Label结果")->font().pointSizeF(), 45.0);
        QVERIFY(fromGbk(m_dir->readBytes(QStringLiteral("FontSet.dat"))).contains(QStringLiteral("45")));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
