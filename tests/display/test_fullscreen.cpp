/*
 * Drives the full-screen display of the main drawing window through its own keys and buttons, and
 * checks that what it shows and records matches the main window. Each test builds a fresh Form1 in
 * a temporary program folder, with a fixed random seed and default options. It enters a
 * full-screen mode through the fullScreen() menu handlers and watches the window through a
 * QPointer, which goes null once Escape or close has deleted it. Message box answers are queued
 * before the action that asks, and the message history is read afterwards. Batch tests shorten
 * BatchRunner's second and set it back to one second before they end, because the setting outlives
 * the test.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "display/Countdown.h"
#include "display/DisplayModel.h"
#include "display/ui/CountdownDialog.h"
#include "display/ui/FullScreenWindow.h"
#include "sources/BatchRunner.h"
#include "settings/GeneralOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTest>

#include <memory>

namespace {

} // namespace

class FullScreenTest : public QObject
{
    Q_OBJECT

private:
    // A fresh temporary program folder for each test, made in init and dropped in cleanup; the
    // background-picture test writes its files into it.
    std::unique_ptr<TempProgramFolder> m_dir;

    // A loaded main window with the numbers 1 to 60 to draw from, shown.
    std::unique_ptr<Form1> mainWindow()
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        f->ResetCandidateList();
        // QTRY_VERIFY returns from the enclosing function when it fails, and a bare return cannot
        // compile in a function that returns a unique_ptr. The check therefore runs inside a void
        // lambda that is called on the spot.
        [&] { QTRY_VERIFY(f->isVisible()); }();
        return f;
    }

    static void press(QWidget* w, Qt::Key key)
    {
        QTest::keyClick(w, key);
        // Lets the queued reactions to the key finish before the caller checks any state.
        QCoreApplication::processEvents();
    }

    // Opens the picture grid (mode 1) or the scrolling record (mode 2) without unfolding the batch panel,
    // with instant items.
    static QPointer<FullScreenWindow> openBatchScreen(Form1& f, int mode)
    {
        // The shortened second stays in force after this returns, so each caller sets it back to
        // one second before the test ends.
        BatchRunner::setSecondLength(std::chrono::milliseconds(10));
        child<QRadioButton>(&f, "Option时间间隔_4")->setChecked(true);
        // Queued before the click because the batch menu item asks its question during the click.
        MessageBox::setNextAnswer(MsgAnswer::No);
        f.fullScreen()->sub_menu_设置全屏模式_批量_Click(mode);
        return f.fullScreen()->FullScreen();
    }

    // Space runs one batch; returns once it has ended.
    static void runBatchWithSpace(Form1& f, FullScreenWindow* w)
    {
        press(w, Qt::Key_Space);
        // Waits up to 20 s for the main window's runner to end, then for the full-screen window's
        // own flag, so both have seen the end before the next key arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!f.batch()->batchRunning(), 20000);
        QTRY_VERIFY(!w->batchRunning());
    }

    static QString cellText(FullScreenWindow* w, int i)
    {
        // Grid cells are labels numbered 0 to ResultGrid::CellCount - 1, in reading order.
        return child<QLabel>(w, qPrintable(QStringLiteral("Label被抽中的文本_%1").arg(i)))->text();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // With a fixed seed, each test draws the same items on every run.
        RandomSource::setSeed(11);
        Module公共变量::Options() = GeneralOptions();
        // Cleared so that each test reads only the messages it caused itself.
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    void spaceFourTimesUndoAndEscLeaveOneRecord()
    {
        auto f = mainWindow();
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("Form全屏"));
        QVERIFY(w->isVisible());
        QVERIFY(!f->isVisible());
        QCOMPARE(w->screen(), f->screen());
        QCOMPARE(w->geometry(), f->screen()->geometry());

        press(w, Qt::Key_Space); // start
        QVERIFY(!f->DrawStopped());
        press(w, Qt::Key_Space); // confirm
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
        const QString first = f->RunRecords().at(0).Item;
        // The full-screen result follows the main window's.
        QTRY_COMPARE(child<QLabel>(w, "Label结果2")->text(), first);
        // The history line starts with the two-digit number of the newest record, here the first.
        QVERIFY(child<QLabel>(w, "Label历史记录")->text().startsWith(QStringLiteral("01☆")));
        press(w, Qt::Key_Space);
        press(w, Qt::Key_Space);
        QCOMPARE(f->RunRecords().size(), qsizetype(2));

        MessageBox::setNextAnswer(MsgAnswer::Ok); // "真的要撤消…吗？"
        press(w, Qt::Key_Z);
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
        QCOMPARE(f->RunRecords().at(0).Item, first);
        // After the undo, the history line names the undone record, number 02.
        QVERIFY(child<QLabel>(w, "Label历史记录")->text().startsWith(QStringLiteral("撤消: 02☆")));

        press(w, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        // Escape deletes the window, which empties the QPointer; leaving full screen keeps the one
        // remaining record.
        QTRY_VERIFY(!w);
        QVERIFY(!f->fullScreen()->FullScreen());
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
    }

    void emptyCandidateListRefusesTheEntry()
    {
        // ResetCandidateList is not called here, so the candidate list is still empty when the
        // menu item is clicked.
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        QTRY_VERIFY(f->isVisible());
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QVERIFY(!f->fullScreen()->FullScreen());
        QVERIFY(f->isVisible());
        QVERIFY(MessageBox::history().last().startsWith(QStringLiteral("候选列表现在是空的！")));
    }

    void pagingBackPastTheFirstRecordAndAfterUndos()
    {
        auto f = mainWindow();
        MessageBox::setNextAnswer(MsgAnswer::No); // enter without opening the batch panel
        f->fullScreen()->sub_menu_设置全屏模式_批量_Click(1);
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        QCOMPARE(w->mode(), int(FullScreenWindow::BatchGrid));
        auto* previous = child<QPushButton>(w, "Command上翻下翻页_0");
        auto* next = child<QPushButton>(w, "Command上翻下翻页_1");
        // Paging back on the first page empties every cell, and paging forward from there does
        // nothing, so the cursor ends at -1.
        for (int i = 0; i < 3; ++i)
            previous->click();
        next->click();
        QCOMPARE(w->grid().cursor(), -1);

        // Single draws are no batch results: the grid passes over them, and paging stays in bounds.
        for (int i = 0; i < 3; ++i) {
            // Command开始 followed by Command确定 is one single draw in the main window, so the loop
            // adds three records.
            f->Command开始_Click();
            f->Command确定_Click();
        }
        QCoreApplication::processEvents();
        QCOMPARE(w->grid().cursor(), -1);
        for (int i = 0; i < 2; ++i) {
            // Each Z asks for confirmation, so an Ok is queued before every press; the two undos
            // leave one of the three records.
            MessageBox::setNextAnswer(MsgAnswer::Ok);
            press(w, Qt::Key_Z);
        }
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
        previous->click();
        next->click();
        // Paging after the undos may refer only to record 0 (empty) or to the one record left, and
        // no cell may show any text.
        for (const ResultGrid::Cell& c : w->grid().cells())
            QVERIFY(c.record >= 0 && c.record <= 1);
        for (int i = 0; i < ResultGrid::CellCount; ++i)
            QCOMPARE(child<QLabel>(w, qPrintable(QStringLiteral("Label被抽中的文本_%1").arg(i)))->text(), QString());
        press(w, Qt::Key_Escape);
        QVERIFY(f->isVisible());
    }

    void gridShowsEveryResultOfSeveralSingleBatches()
    {
        auto f = mainWindow();
        child<QLineEdit>(f.get(), "Text要出多少个号码")->setText(QStringLiteral("4"));
        QPointer<FullScreenWindow> w = openBatchScreen(*f, 1);
        QVERIFY(w);
        QStringList drawn;
        // Collects each confirmed item in order. Using w as the context object drops the
        // connection when the window is deleted.
        connect(f->Session(), &DrawSession::confirmed, w, [&drawn](const DrawResult& r) { drawn.append(r.Item); });
        for (int batch = 0; batch < 3; ++batch)
            runBatchWithSpace(*f, w);
        // Each single batch starts the run's records afresh; the grid still holds all twelve, in order.
        QCOMPARE(drawn.size(), 12);
        QStringList shown;
        for (int i = 0; i < ResultGrid::CellCount; ++i)
            shown.append(cellText(w, i));
        QCOMPARE(shown, drawn);
        // Twelve distinct texts show that no cell repeats another.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 12);

        // A fourth batch scrolls the grid a row at a time; paging back shows the earlier results with their
        // numbers.
        runBatchWithSpace(*f, w);
        // With sixteen results, 13 scrolls the grid one row, 14 and 15 fill cells 10 and 11, and
        // 16 scrolls again. That leaves records 7 to 16 in cells 0 to 9, so cell 0 holds
        // drawn.at(6).
        QCOMPARE(drawn.size(), 16);
        QCOMPARE(cellText(w, 0), drawn.at(6));
        QCOMPARE(cellText(w, 9), drawn.at(15));
        QCOMPARE(cellText(w, 10), QString());
        // One page back from record 7 puts records 1 to 6 in cells 6 to 11 and leaves cells 0 to 5
        // empty. Cells reached by paging carry their record number after the text.
        child<QPushButton>(w, "Command上翻下翻页_0")->click();
        QCOMPARE(cellText(w, 5), QString());
        QCOMPARE(cellText(w, 6), drawn.at(0) + QStringLiteral("1"));
        QCOMPARE(cellText(w, 11), drawn.at(5) + QStringLiteral("6"));
        QCOMPARE(child<QPushButton>(w, "Command上翻下翻页_1")->text(), QStringLiteral("下一页"));
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        BatchRunner::setSecondLength(std::chrono::seconds(1));
    }

    void batchKeyRunsTheChosenKindOfBatch()
    {
        auto f = mainWindow();
        // 单组多批次 with 第一批 (3) and 第二批 (5) ticked.
        child<QRadioButton>(f.get(), "Option批量抽取的方式_0")->setChecked(true);
        child<QCheckBox>(f.get(), "Check选取抽取批次_0")->setChecked(true);
        child<QCheckBox>(f.get(), "Check选取抽取批次_1")->setChecked(true);
        QPointer<FullScreenWindow> w = openBatchScreen(*f, 2);
        QVERIFY(w);
        runBatchWithSpace(*f, w);
        // One Space runs both ticked batches: 3 + 5 = 8 records.
        QCOMPARE(f->RunRecords().size(), qsizetype(8));
        QStringList labels;
        for (const DrawResult& r : f->RunRecords())
            labels.append(r.BatchLabel);
        // removeDuplicates keeps each first occurrence in place, so the list gives the batch
        // labels in the order the batches ran.
        labels.removeDuplicates();
        QCOMPARE(labels, (QStringList{QStringLiteral("(第一批)"), QStringLiteral("(第二批)")}));
        // The scrolling record shows the results log of the run.
        QCOMPARE(child<QTextEdit>(w, "Text高级结果")->toPlainText(), f->Shown()->resultsLog());
        QVERIFY(!f->Shown()->resultsLog().isEmpty());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);

        // 多组复合 runs the groups: with none set up, it refuses with its own message and draws nothing.
        child<QRadioButton>(f.get(), "Option批量抽取的方式_1")->click();
        // Reopens full screen into the same QPointer, which was emptied when the previous window
        // was deleted.
        w = openBatchScreen(*f, 2);
        const qsizetype before = f->RunRecords().size();
        MessageBox::clearHistory();
        runBatchWithSpace(*f, w);
        // The refused batch must leave the record count as it was and must leave at least one
        // message.
        QCOMPARE(f->RunRecords().size(), before);
        QVERIFY(!MessageBox::history().isEmpty());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        BatchRunner::setSecondLength(std::chrono::seconds(1));
    }

    void countdownStartedWithTShowsOnTheFullScreen()
    {
        auto f = mainWindow();
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        press(w, Qt::Key_T);
        auto* d = qobject_cast<CountdownDialog*>(f->countdown()->CountdownTimeDialog());
        QVERIFY(d);
        d->Text手动倒计时器时间设定[0]->setText(QStringLiteral("0"));
        // With 1 and 30 in the last two boxes the countdown is 90 seconds, the value the
        // full-screen label must show first.
        d->Text手动倒计时器时间设定[1]->setText(QStringLiteral("1"));
        d->Text手动倒计时器时间设定[2]->setText(QStringLiteral("30"));
        d->Command确定->click();
        QTRY_VERIFY(f->countdown()->GeneralCountdownRunning());
        auto* result = child<QLabel>(w, "Label结果");
        QCOMPARE(result->text(), ::SecondToTimeStr(90));
        QVERIFY(result->isVisible());
        // Its seconds go on there as they do in the main window.
        QTRY_VERIFY_WITH_TIMEOUT(result->text() != ::SecondToTimeStr(90), 5000);
        // After a tick, the full-screen label matches the main window's rolling text.
        QCOMPARE(result->text(), f->Shown()->resultText(DisplayModel::Rolling));
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    // A presenter remote sends Page Down or Right forward, Page Up or Left back, F5 to start, B or a period
    // to blank: forward starts and then confirms, and nothing it sends undoes or closes.
    void presenterRemoteKeys()
    {
        auto f = mainWindow();
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        // Each forward key is pressed twice: the first press starts a draw and the second stops it
        // and confirms one record, so three keys make three records.
        const Qt::Key forward[] = {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_F5};
        for (Qt::Key key : forward) {
            const qsizetype before = f->RunRecords().size();
            press(w, key);
            QVERIFY(!f->DrawStopped());
            press(w, key);
            QVERIFY(f->DrawStopped());
            QCOMPARE(f->RunRecords().size(), before + 1);
        }
        // Back and blank keys must leave the records alone and raise no message box; an undo would
        // have asked a question.
        for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_B, Qt::Key_Period})
            press(w, key);
        QCOMPARE(f->RunRecords().size(), qsizetype(3));
        QVERIFY(w->isVisible());
        QVERIFY(MessageBox::history().isEmpty());
        press(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    void windowManagerCloseDuringADrawBringsTheMainWindowBack()
    {
        auto f = mainWindow();
        // QApplication quits on lastWindowClosed by default, so a count of 0 shows the main window
        // was visible again before the full-screen window went away.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        press(w, Qt::Key_Space);
        QVERIFY(!f->DrawStopped());
        // close() returns true when the close is accepted, here even while a draw is running.
        QVERIFY(w->close());
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowState() & Qt::WindowMinimized, Qt::WindowStates{});
        QTRY_VERIFY(!w);
        QCOMPARE(lastClosed.size(), 0);
        // The draw goes on in the main window.
        QVERIFY(!f->DrawStopped());
        // An enabled confirm button shows that the running draw can still be finished from the
        // main window.
        QVERIFY(child<QPushButton>(f.get(), "Command确定")->isEnabled());
    }

    void escapeDuringABatchStopsItAndNothingRunsOnTheClosedWindow()
    {
        auto f = mainWindow();
        // A batch of ten with a one-second wait between items, a second lasting 50 ms here.
        BatchRunner::setSecondLength(std::chrono::milliseconds(50));
        child<QLineEdit>(f.get(), "Text要出多少个号码")->setText(QStringLiteral("10"));
        child<QRadioButton>(f.get(), "Option时间间隔_0")->setChecked(true);
        MessageBox::setNextAnswer(MsgAnswer::No);
        f->fullScreen()->sub_menu_设置全屏模式_批量_Click(2);
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        press(w, Qt::Key_Space);
        // The batch is running as soon as Space has been handled.
        QVERIFY(f->batch()->batchRunning());
        // Waiting for two items makes Escape land partway through the batch.
        QTRY_VERIFY(f->RunRecords().size() >= 2);
        press(w, Qt::Key_Space); // a second batch never starts inside the first
        press(w, Qt::Key_Escape);
        QVERIFY(!f->batch()->batchRunning());
        const qsizetype drawn = f->RunRecords().size();
        QTRY_VERIFY(!w);
        // 300 ms spans six of the 50 ms seconds, so any item still scheduled would have added a
        // record by now.
        QTest::qWait(300);
        QCOMPARE(f->RunRecords().size(), drawn); // nothing runs on after the window closed
        // Fewer than ten records shows the batch was cut short.
        QVERIFY(drawn < 10);
        QVERIFY(f->isVisible());
        BatchRunner::setSecondLength(std::chrono::seconds(1));
    }

    void missingBackgroundPictureShowsNone()
    {
        auto f = mainWindow();
        GeneralOptions& o = Module公共变量::Options();
        o.FullScreenPic_Use = true;
        // Points at a file that does not exist; the area fractions that follow mark the left
        // tenth, half height, half width and a quarter of the height.
        o.FullScreenPic_Path = m_dir->file(QStringLiteral("没有这个图.jpg"));
        o.FullScreenPic_LeftBL = 0.1;
        o.FullScreenPic_TopBL = 0.5;
        o.FullScreenPic_WidthBL = 0.5;
        o.FullScreenPic_HeightBL = 0.25;
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(!w->hasBackgroundPicture());
        const QSize s = w->size();
        // The result still takes the marked area.
        QCOMPARE(child<QLabel>(w, "Label结果")->geometry(), QRect(qRound(s.width() * 0.1), qRound(s.height() * 0.5),
                                                                  qRound(s.width() * 0.5), qRound(s.height() * 0.25)));
        // Waits for the deletion before reopening, so the new window reads the changed path.
        w->close();
        QTRY_VERIFY(!w);

        // A picture that is there covers the screen.
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        // A 64×48 red picture saved as PNG into the program folder.
        QVERIFY(red.save(m_dir->file(QStringLiteral("背景.png"))));
        o.FullScreenPic_Path = m_dir->file(QStringLiteral("背景.png"));
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        w = f->fullScreen()->FullScreen();
        QVERIFY(w->hasBackgroundPicture());
        // x = 2 lies left of the result area, which starts at a tenth of the width, so red there
        // shows the picture stretched across the screen.
        QCOMPARE(w->grab().toImage().pixelColor(2, w->height() / 2), QColor(Qt::red));
        w->close();
        QTRY_VERIFY(!w);
    }
};

// QTEST_MAIN builds the QApplication and runs each private slot as a test, calling init before it
// and cleanup after it.
QTEST_MAIN(FullScreenTest)
#include "test_fullscreen.moc"
