// Batch draws in the main window: the single batch, the multi-batch and its advanced record, the
// commands refused while a batch runs, the exit during a batch and the rows' settings file.
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "app/ui/ResultsPanel.h"
#include "settings/GeneralOptions.h"
#include "sources/BatchRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Decodes a file written in GBK and splits it on CRLF. A file that ends with CRLF gives a final
// empty element, so the expected lists below end with QString() and the line counts subtract one.
QStringList gbkLines(const QByteArray& bytes)
{
    return fromGbk(bytes).split(QStringLiteral("\r\n"));
}

} // namespace

// Each slot builds its own Form1 in a fresh temporary program folder. Results are checked through
// the form's records, its widgets, the message-box history and the files written into that folder.
class TestForm1Batch : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test. It gives each test a clean folder, a fixed random seed and default
    // general options. The clock returns m_now, so a test changes the timestamps only by moving
    // m_now. Each batch "second" is cut to 20 ms so timed batches finish quickly.
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        RandomSource::setSeed(5);
        Module公共变量::Options() = GeneralOptions();
        m_now = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
        Clock::setSource([this] { return m_now; });
        BatchRunner::setSecondLength(std::chrono::milliseconds(20));
    }
    // The clock source and the batch second length are global, so they are restored before the
    // folder is deleted. Otherwise the next test would inherit the 20 ms second or a clock tied to
    // this object.
    void cleanup()
    {
        Clock::reset();
        BatchRunner::setSecondLength(std::chrono::seconds(1));
        m_dir.reset();
    }

    // Wait option 4 is the instant mode, so all five items are drawn without flashing, three to a
    // line, with "(n)" numbering.
    void instantNumberedBatchOfFive()
    {
        Form1 f;
        f.Load(quietStartup());
        // On a first start the multi-batch settings file is created with defaults, and no message
        // box is shown.
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("DuoPiChiSet.dat")))); // first start: defaults, no box
        QVERIFY(MessageBox::history().isEmpty());
        numbers(f, 1, 45);
        // A draw before the batch is written to its own history file, never dropped.
        f.InstantDraw(0);
        const QString before = f.RunRecords().first().Item;
        // The one-second step makes the batch's timestamps (9:05:08) differ from the earlier
        // single draw's (9:05:07). This lets the two history files and the log lines be told
        // apart.
        m_now = m_now.addSecs(1);

        setupSingle(f, u"5", u"3", 4, true);
        child<QPushButton>(&f, "Command开始批量抽取")->click();
        // While the batch runs, the start button is hidden and the count box is read-only. Both
        // are restored once it ends.
        QVERIFY(f.batch()->batchRunning());
        QVERIFY(!child<QPushButton>(&f, "Command开始")->isVisibleTo(&f));
        QVERIFY(child<QLineEdit>(&f, "Text要出多少个号码")->isReadOnly());
        QTRY_VERIFY(!f.batch()->batchRunning());
        QVERIFY(child<QPushButton>(&f, "Command开始")->isVisibleTo(&f));
        QVERIFY(!child<QLineEdit>(&f, "Text要出多少个号码")->isReadOnly());
        QCOMPARE(child<QProgressBar>(&f, "ProgressBar批量抽取进度")->value(), 100);
        QCOMPARE(child<QLabel>(&f, "Label批量进度提示")->text(), QStringLiteral("5/5"));

        QStringList items;
        for (const DrawResult& r : f.RunRecords()) {
            QVERIFY(r.InBatch);
            QCOMPARE(r.BatchLabel, QStringLiteral("()"));
            // A batch never redraws the item taken by the earlier single draw, and the set check
            // below shows the five items are distinct. The single batch labels each record "()".
            QVERIFY(r.Item.toInt() >= 1 && r.Item.toInt() <= 45 && r.Item != before);
            items.append(r.Item);
        }
        QCOMPARE(items.size(), qsizetype(5));
        QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), qsizetype(5));
        // The log uses the advanced clock for both start and end. Five items at three per line
        // give one line of three and one of two, followed by a blank line before the end line.
        const QString t = QStringLiteral("2026/3/4 9:05:08");
        QCOMPARE(f.results()->ResultsLogText().split(QStringLiteral("\r\n")),
                 (QStringList{QStringLiteral("开始:") + t,
                              QStringLiteral("  (1)%1  (2)%2  (3)%3").arg(items[0], items[1], items[2]),
                              QStringLiteral("  (4)%1  (5)%2").arg(items[3], items[4]), QString(),
                              QStringLiteral("结束:") + t, QString()}));
        // The single batch writes no advanced record.
        QVERIFY(QDir(m_dir->file(QStringLiteral("aqr"))).entryList(QDir::Files).isEmpty());

        // Exit writes the history. Sorted by name, the first file holds only the pre-batch draw,
        // as one line plus the trailing empty. The second holds the five batch records numbered 01
        // to 05, plus the trailing empty.
        m_now = m_now.addSecs(1);
        f.CommandExit_Click();
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), qsizetype(2));
        const QStringList first = gbkLines(m_dir->readBytes(QStringLiteral("历史记录/") + files[0]));
        QCOMPARE(first.size(), qsizetype(2));
        QVERIFY(first[0].startsWith(QStringLiteral("01☆")) && first[0].endsWith(u'☆' + before));
        const QStringList batch = gbkLines(m_dir->readBytes(QStringLiteral("历史记录/") + files[1]));
        QCOMPARE(batch.size(), qsizetype(6));
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(batch[i].startsWith(QStringLiteral("0%1☆2026/3/4 9:05:08☆抽数字     ☆").arg(i + 1)),
                     qPrintable(batch[i]));
            QVERIFY(batch[i].endsWith(u'☆' + items[i]));
        }
        QCOMPARE(batch[5], QString());
    }

    // Row 0 asks for 2 items and row 1 for 1, so three records are expected. The "9" in the count
    // box is ignored by the multi-batch. Timestamps stay at 9:05:07 because m_now is not advanced.
    void twoNamedBatchesWriteTheAdvancedRecord()
    {
        Form1 f;
        f.Load(quietStartup());
        numbers(f, 1, 45);
        child<QComboBox>(&f, "Combo项目")->setEditText(QStringLiteral("班级"));
        setupSingle(f, u"9", u"3", 4, false);
        tickRow(f, 0, u"2");
        tickRow(f, 1, u"1");
        child<QPushButton>(&f, "Command开始多次批量抽取")->click();
        QVERIFY(f.batch()->batchRunning());
        QTRY_VERIFY(!f.batch()->batchRunning());

        QCOMPARE(f.RunRecords().size(), qsizetype(3));
        const QStringList labels{QStringLiteral("(第一批)"), QStringLiteral("(第一批)"), QStringLiteral("(第二批)")};
        QStringList items;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.RunRecords()[i].BatchLabel, labels[i]);
            items.append(f.RunRecords()[i].Item);
        }
        const QStringList files = QDir(m_dir->file(QStringLiteral("aqr"))).entryList(QDir::Files);
        // The advanced-record file name is built from the start time. The record lists the project
        // name from the combo, then each batch under its own heading. Here the two items of the
        // first batch fit on one line because the per-line count is 3.
        QCOMPARE(files, QStringList{QStringLiteral("2026_03_04_09时05分07秒.aqr")});
        const QString t = QStringLiteral("2026/3/4 9:05:07");
        QCOMPARE(gbkLines(m_dir->readBytes(QStringLiteral("aqr/") + files.first())),
                 (QStringList{QStringLiteral("开始:") + t, QString(), QStringLiteral("从 班级 抽出："), QString(),
                              QStringLiteral("第一批："), QStringLiteral("  %1  %2").arg(items[0], items[1]), QString(),
                              QStringLiteral("第二批："), QStringLiteral("  %1").arg(items[2]), QString(),
                              QStringLiteral("结束:") + t, QString(), QString()}));
        // The record combo selects the new file, shown without its extension.
        QCOMPARE(child<QComboBox>(&f, "Combo高级抽取记录文件")->currentText(),
                 QStringLiteral("2026_03_04_09时05分07秒"));
        // The count box keeps the count of the last batch.
        QCOMPARE(child<QLineEdit>(&f, "Text要出多少个号码")->text(), QStringLiteral("1"));
    }

    // Wait option 0 flashes each item for one batch "second". Raising that second to 300 ms keeps
    // the batch running while every draw, undo, reset, mode-switch and batch command is tried by
    // method call, menu action and shortcut key.
    void drawCommandsDuringABatchChangeNothing()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        numbers(f, 1, 45);
        setupSingle(f, u"3", u"3", 0, false); // "1秒": each item flashes first
        BatchRunner::setSecondLength(std::chrono::milliseconds(300));
        child<QPushButton>(&f, "Command开始批量抽取")->click();
        QVERIFY(f.batch()->batchRunning());
        // DrawStopped is false while the first item is still flashing, and no record exists yet.
        QVERIFY(!f.DrawStopped()); // the first item flashes
        const int candidates = f.CandidateList()->count();
        const qsizetype shown = MessageBox::history().size();
        f.Command开始_Click();
        f.Command确定_Click();
        f.menu_撤消_Click();
        for (const char* name : {"menu_开始抽取", "menu_确定抽取", "menu_撤消", "menu_重置候选列表", "menu_批量抽取"}) {
            QAction* a = child<QAction>(&f, name);
            QVERIFY2(!a->isEnabled(), name);
            a->trigger();
        }
        QTest::keyClick(&f, Qt::Key_F5);
        QTest::keyClick(&f, Qt::Key_F6);
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
        f.ResetCandidateList();
        f.SwitchDrawMode(Form1::ModeText);
        f.batch()->Command开始批量抽取_Click();
        f.batch()->Command开始多次批量抽取_Click();
        // None of the attempted commands left a trace. There are no records, no candidates
        // removed, the mode is unchanged, no new message box appeared and the per-line box is
        // still read-only.
        QCOMPARE(f.RunRecords().size(), qsizetype(0));
        QCOMPARE(f.CandidateList()->count(), candidates);
        QCOMPARE(f.DrawMode(), int(Form1::ModeNumbers));
        QVERIFY(child<QRadioButton>(&f, "Option抽取方式_0")->isChecked());
        QVERIFY(!f.DrawStopped());
        QCOMPARE(MessageBox::history().size(), shown);
        QVERIFY(child<QLineEdit>(&f, "Text每行放多少个号码")->isReadOnly());

        // The 15 s timeout covers three flashing items at 300 ms per second with a wide margin.
        // Afterwards exactly three candidates are gone. Undo and start are enabled, while confirm
        // stays disabled.
        QTRY_VERIFY_WITH_TIMEOUT(!f.batch()->batchRunning(), 15000);
        QCOMPARE(f.RunRecords().size(), qsizetype(3));
        QCOMPARE(f.CandidateList()->count(), candidates - 3);
        QVERIFY(child<QAction>(&f, "menu_撤消")->isEnabled());
        QVERIFY(child<QPushButton>(&f, "Command开始")->isEnabled());
        QVERIFY(!child<QPushButton>(&f, "Command确定")->isEnabled());
    }

    // A 45-item batch with one-second waits at 30 ms cannot finish before the exit that follows
    // once two records exist.
    void exitDuringABatchWritesWhatWasDrawn()
    {
        Form1 f;
        f.Load(quietStartup());
        numbers(f, 1, 45);
        setupSingle(f, u"45", u"5", 0, false);
        BatchRunner::setSecondLength(std::chrono::milliseconds(30));
        child<QPushButton>(&f, "Command开始批量抽取")->click();
        QTRY_VERIFY(f.RunRecords().size() >= 2);
        f.CommandExit_Click();
        QVERIFY(!f.batch()->batchRunning());
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files);
        QCOMPARE(files.size(), qsizetype(1));
        // The written count excludes the trailing empty element. It must be at least the two
        // records already seen and fewer than all 45. This shows exit wrote the partial batch and
        // stopped it.
        const qsizetype written = gbkLines(m_dir->readBytes(QStringLiteral("历史记录/") + files.first())).size() - 1;
        QVERIFY(written >= 2 && written < 45);
        // Nothing is drawn after the exit.
        QTest::qWait(200);
        QVERIFY(f.RunRecords().isEmpty());
        QVERIFY(f.DrawStopped());
        QVERIFY(f.results()->ResultsLogText().contains(QStringLiteral("结束:")));
    }

    // Zero, empty and non-numeric counts, and a per-line count of zero, all give the same message.
    // A count too large for an int is reported as 2147483647 in the shortage message. A count of
    // 46 is one more than the 45 candidates.
    void countsAreCheckedBeforeAnythingIsDrawn_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("必须设置一个大于等于1的整数！");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("3") << invalid;
        QTest::newRow("empty") << QString() << QStringLiteral("3") << invalid;
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("3") << invalid;
        QTest::newRow("per line zero") << QStringLiteral("3") << QStringLiteral("0") << invalid;
        QTest::newRow("huge") << QStringLiteral("1e10") << QStringLiteral("3")
                              << QStringLiteral(
                                     "候选列表中数量已经不足2147483647！\r\n清除被屏蔽了的名单？重置候选列表？");
        QTest::newRow("one too many") << QStringLiteral("46") << QStringLiteral("3")
                                      << QStringLiteral(
                                             "候选列表中数量已经不足46！\r\n清除被屏蔽了的名单？重置候选列表？");
    }
    void countsAreCheckedBeforeAnythingIsDrawn()
    {
        QFETCH(QString, count);
        QFETCH(QString, perLine);
        QFETCH(QString, message);
        Form1 f;
        f.Load(quietStartup());
        numbers(f, 1, 45);
        setupSingle(f, count, perLine, 4, true);
        // The log is seeded so the test can prove a refused batch leaves it untouched, and that no
        // candidate is removed.
        child<QTextEdit>(&f, "Text高级结果")->setPlainText(QStringLiteral("log"));
        child<QPushButton>(&f, "Command开始批量抽取")->click();
        QVERIFY(!f.batch()->batchRunning());
        QCOMPARE(MessageBox::history().last(), message);
        QCOMPARE(f.results()->ResultsLogText(), QStringLiteral("log"));
        QCOMPARE(f.CandidateList()->count(), 45);
    }

    // With no row ticked, the multi-batch refuses to start. Rows 0 and 10 ask for 8 + 3 = 11 items
    // from 10 candidates, so the shortage message reports the total 11 and adds the hint about
    // lowering a batch.
    void multiBatchChecksItsRows()
    {
        Form1 f;
        f.Load(quietStartup());
        numbers(f, 1, 10);
        setupSingle(f, u"3", u"3", 4, false);
        child<QPushButton>(&f, "Command开始多次批量抽取")->click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("您至少要勾选一个批次！"));
        tickRow(f, 0, u"8");
        tickRow(f, 10, u"3"); // 第二十批, on the second screen
        child<QPushButton>(&f, "Command开始多次批量抽取")->click();
        QCOMPARE(MessageBox::history().last(),
                 QStringLiteral("候选列表中数量已经不足11！\r\n清除被屏蔽了的名单？重置候选列表？减少某批次的数量？"));
        // A non-numeric count in a ticked row gives the count message instead. None of the three
        // refusals starts a batch or adds a record.
        tickRow(f, 19, u"abc");
        child<QPushButton>(&f, "Command开始多次批量抽取")->click();
        QCOMPARE(MessageBox::history().last(), QStringLiteral("各批次的数量必须大于等于1！"));
        QVERIFY(!f.batch()->batchRunning());
        QVERIFY(f.RunRecords().isEmpty());
    }

    void ctrlF5OpensThePanelAndRunsTheMultiBatch()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        numbers(f, 1, 10);
        setupSingle(f, u"3", u"3", 4, false);
        // Only row 2 is ticked, with 2 items. The last record therefore carries that row's label,
        // 第三批.
        tickRow(f, 2, u"2");
        QVERIFY(!child<QFrame>(&f, "Frame批量抽取")->isVisible());
        QAction* menu = child<QAction>(&f, "menu_批量抽取");
        QVERIFY(menu->isEnabled());
        // Triggering the batch menu both shows the hidden batch frame and starts the multi-batch
        // at once.
        menu->trigger();
        QVERIFY(child<QFrame>(&f, "Frame批量抽取")->isVisible());
        QVERIFY(f.batch()->batchRunning());
        QTRY_VERIFY(!f.batch()->batchRunning());
        QCOMPARE(f.RunRecords().size(), qsizetype(2));
        QCOMPARE(f.RunRecords().last().BatchLabel, QStringLiteral("(第三批)"));
    }

    void screensSwitchAndRowsAreSavedAtExit()
    {
        // A settings file holding one line is malformed. Load reports it once and falls back to
        // defaults, with row 0 ticked and named 第一批.
        m_dir->writeBytes(QStringLiteral("DuoPiChiSet.dat"), "1\r\n");
        Form1 f;
        f.Load(quietStartup());
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        QVERIFY(MessageBox::history().first().startsWith(
            QStringLiteral("在读取多批次的设置时遇到错误！\r\nDuoPiChiSet.dat")));
        QVERIFY(child<QCheckBox>(&f, "Check选取抽取批次_0")->isChecked());
        QCOMPARE(child<QLineEdit>(&f, "Text各批次名称_0")->text(), QStringLiteral("第一批"));
        // Rows 10 to 19 sit on the second screen and are labelled in reverse: row 10 shows 20 and
        // row 19 shows 11.
        QCOMPARE(child<QCheckBox>(&f, "Check选取抽取批次_19")->text(), QStringLiteral("11"));
        QCOMPARE(child<QCheckBox>(&f, "Check选取抽取批次_10")->text(), QStringLiteral("20"));
        QTRY_VERIFY(f.isVisible());
        child<QPushButton>(&f, "Command显示批量抽取")->click();
        auto* first = child<QFrame>(&f, "Frame多次批量抽取的设置");
        auto* second = child<QFrame>(&f, "Frame多次批量抽取的设置2");
        QVERIFY(first->isVisible() && !second->isVisible());
        // Each screen's switch button shows the other frame and hides its own.
        child<QPushButton>(&f, "Command单组多批次设置切屏_0")->click();
        QVERIFY(!first->isVisible() && second->isVisible());
        child<QPushButton>(&f, "Command单组多批次设置切屏_1")->click();
        QVERIFY(first->isVisible() && !second->isVisible());
        QCOMPARE(child<QRadioButton>(&f, "Option时间间隔_3")->text(), QStringLiteral("随机（1-15秒）"));
        QCOMPARE(child<QRadioButton>(&f, "Option时间间隔_4")->text(), QStringLiteral("瞬间"));

        child<QLineEdit>(&f, "Text各批次名称_10")->setText(QStringLiteral("特等奖"));
        f.CommandExit_Click();
        const QStringList lines = gbkLines(m_dir->readBytes(QStringLiteral("DuoPiChiSet.dat")));
        // At exit the file is rewritten with three lines per row for 20 rows, plus the trailing
        // empty, giving 61 elements. Row 10's fields therefore start at index 30. Its name field
        // carries the text set just before exit, and its first field is "0" where row 0's is "1".
        QCOMPARE(lines.size(), qsizetype(61));
        QCOMPARE(lines.mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("第一批"), QStringLiteral("3")}));
        QCOMPARE(lines.mid(30, 3), (QStringList{QStringLiteral("0"), QStringLiteral("特等奖"), QStringLiteral("800")}));
    }

private:
    // Fills the four range fields and rebuilds the candidate list from them. The final check
    // confirms the list holds to − from + 1 entries, so later counts can rely on that size.
    void numbers(Form1& f, int from, int to)
    {
        child<QLineEdit>(&f, "TextSet_0")->setText(QString::number(from));
        child<QLineEdit>(&f, "TextSet_1")->setText(QString::number(to));
        child<QLineEdit>(&f, "TextSet_2")->setText(QStringLiteral("1"));
        child<QLineEdit>(&f, "TextSet_3")->clear();
        f.ResetCandidateList();
        QCOMPARE(f.CandidateList()->count(), to - from + 1);
    }

    // The wait value is the suffix of a Option时间间隔 button: 4 is instant and 0 is the one-second
    // flash. The pause-after-each box is always cleared so a batch runs to its end without waiting
    // for input.
    void setupSingle(Form1& f, const QString& count, const QString& perLine, int wait, bool numbered)
    {
        child<QLineEdit>(&f, "Text要出多少个号码")->setText(count);
        child<QLineEdit>(&f, "Text每行放多少个号码")->setText(perLine);
        child<QRadioButton>(&f, QStringLiteral("Option时间间隔_%1").arg(wait))->setChecked(true);
        child<QCheckBox>(&f, "Check抽取结果添加序号")->setChecked(numbered);
        child<QCheckBox>(&f, "Check批量抽取每抽完一个暂停")->setChecked(false);
    }
    // This overload lets tests pass u"" literals directly.
    void setupSingle(Form1& f, const char16_t* count, const char16_t* perLine, int wait, bool numbered)
    {
        setupSingle(f, QString::fromUtf16(count), QString::fromUtf16(perLine), wait, numbered);
    }

    // Ticks one of the 20 multi-batch rows, numbered 0 to 19, and sets its count text, which may
    // be invalid on purpose.
    void tickRow(Form1& f, int row, const char16_t* count)
    {
        child<QCheckBox>(&f, QStringLiteral("Check选取抽取批次_%1").arg(row))->setChecked(true);
        child<QLineEdit>(&f, QStringLiteral("Text各批次数量_%1").arg(row))->setText(QString::fromUtf16(count));
    }

    // Owns the temporary program folder. Resetting it in cleanup removes every file the test
    // wrote.
    std::unique_ptr<TempProgramFolder> m_dir;
    // Read by the clock lambda set in init. Tests advance it to control every timestamp and file
    // name they check.
    QDateTime m_now;
};

QTEST_MAIN(TestForm1Batch)
#include "test_form1_batch.moc"
