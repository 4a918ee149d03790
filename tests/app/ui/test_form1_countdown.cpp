// The main window's countdowns: the time dialog, the general countdown in the result labels, the
// answer countdown of question mode, their sound cues, and the two running at once. The steady clock is
// replaced, so every second is set by the test and the ticks are called directly.
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "display/AudioControl.h"
#include "display/Countdown.h"
#include "display/RecordingSoundBackend.h"
#include "display/SoundFiles.h"
#include "display/ui/CountdownDialog.h"
#include "display/ui/FullScreenWindow.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// Each test slot gets a fresh program folder, a fixed random seed, default options and a steady
// clock that reads m_ms. Time passes only when a test moves m_ms forward and then calls a tick
// method such as Timer专门的倒计时器_Timer or Timer答题计时_Timer directly.
class TestForm1Countdown : public QObject
{
    Q_OBJECT

private:
    // Made again in init and removed in cleanup, so sound files and options written by one test do
    // not reach the next.
    std::unique_ptr<TempProgramFolder> m_dir;
    // The reading in milliseconds that the clock source installed in init returns. init does not
    // reset it, so tests take a start value such as t0 and count from that rather than from an
    // absolute time.
    qint64 m_ms = 5'000'000;
    // Not owned. The window's audio control owns it after mainWindow hands it over, so it is valid
    // only while that window lives, and each mainWindow call points it at a new recorder.
    RecordingSoundBackend* m_sounds = nullptr;

    // A loaded main window whose sounds are written down instead of played.
    std::unique_ptr<Form1> mainWindow()
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        // The recorder is attached only after Load, so any sound played while loading is not in
        // played().
        m_sounds = new RecordingSoundBackend;
        // Ownership passes to the audio control. m_sounds keeps only a plain pointer for reading
        // the calls.
        f->Audio()->setSoundBackend(std::unique_ptr<SoundBackend>(m_sounds));
        return f;
    }

    // The sound files played so far, by name.
    QStringList played() const
    {
        // Calls without the "play " prefix, such as other backend calls, are skipped. mid(5) drops
        // that prefix, and QFileInfo keeps only the file name, so "play …/Sounds/x.wav" becomes
        // "x.wav".
        QStringList names;
        for (const QString& call : m_sounds->calls()) {
            if (call.startsWith(u"play "))
                names.append(QFileInfo(call.mid(5)).fileName());
        }
        return names;
    }
    // SoundFile names are UTF-16 literals, so this turns them into QString for comparing with
    // played().
    static QString sound(const char16_t* name) { return QString::fromUtf16(name); }

    // Null when the countdown part returns no dialog or an object that is not a CountdownDialog.
    static CountdownDialog* dialogOf(Form1& f) { return qobject_cast<CountdownDialog*>(f.countdown()->CountdownTimeDialog()); }

    // Box 0 is hours, 1 minutes and 2 seconds, the order in which the dialog shows 3725 s as 1, 2,
    // 5.
    static void enter(CountdownDialog* d, const QString& h, const QString& m, const QString& s)
    {
        d->Text手动倒计时器时间设定[0]->setText(h);
        d->Text手动倒计时器时间设定[1]->setText(m);
        d->Text手动倒计时器时间设定[2]->setText(s);
    }

    // Opens the dialog, accepts the given seconds and returns the clock at that moment.
    qint64 startGeneral(Form1& f, int seconds)
    {
        f.countdown()->menu_倒计时器_Click();
        CountdownDialog* d = dialogOf(f);
        // Without a dialog the rest of the test cannot go on, so the whole run is stopped.
        if (!d)
            qFatal("no countdown dialog");
        // The seconds are split into the three boxes: 600 gives "0","10","0", and 12 gives
        // "0","0","12".
        enter(d, QString::number(seconds / 3600), QString::number(seconds % 3600 / 60), QString::number(seconds % 60));
        d->Command确定->click();
        // The reading at the moment of confirming. The display keeps showing the full time until
        // two seconds later, which is why tests add 2000 ms to this value.
        return m_ms;
    }

    static QString result(Form1& f) { return child<QLabel>(&f, "Label结果")->text(); }
    static QString answerLabel(Form1& f) { return child<QLabel>(&f, "Label答题剩余时间")->text(); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // Each sound file only needs to exist, so it holds just the four bytes "RIFF".
        for (const char16_t* name : SoundFile::All)
            m_dir->writeBytes(QStringLiteral("Sounds/") + sound(name), QByteArrayLiteral("RIFF"));
        // A fixed seed makes draws repeat from run to run.
        RandomSource::setSeed(3);
        // Tests change options such as MaxTime_PublicDaoJiShi_Second, so the defaults are set back
        // each time.
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
        // The lambda reads m_ms on every call, so changing m_ms is all a test needs to do to move
        // time.
        SteadyClock::setSource([this] { return m_ms; });
    }
    void cleanup()
    {
        // The real clock is restored before the folder goes, so no clock read later still calls
        // this test's lambda.
        SteadyClock::reset();
        m_dir.reset();
    }

    void dialogShowsTheTimeAndRefusesBadEntries()
    {
        // 3725 s is 1 h 2 min 5 s, which the dialog should fill in as 1, 2 and 5.
        Module公共变量::Options().MaxTime_PublicDaoJiShi_Second = 3725;
        auto f = mainWindow();
        // The menu item is enabled while no general countdown runs.
        QVERIFY(child<QAction>(f.get(), "menu_倒计时器")->isEnabled());
        f->countdown()->menu_倒计时器_Click();
        CountdownDialog* d = dialogOf(*f);
        QVERIFY(d && d->isVisible());
        QVERIFY(f->countdown()->CountdownDialogOpen());
        QCOMPARE(d->objectName(), QStringLiteral("Form设置倒时时间"));
        QCOMPARE(child<QLineEdit>(d, "Text手动倒计时器时间设定_0")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(d, "Text手动倒计时器时间设定_1")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(d, "Text手动倒计时器时间设定_2")->text(), QStringLiteral("5"));
        QCOMPARE(child<QPushButton>(d, "Command确定")->text(), QStringLiteral("确 定"));
        QCOMPARE(child<QPushButton>(d, "Command取消")->text(), QStringLiteral("取 消"));
        QCOMPARE(child<QLabel>(d, "Label2")->text(), QStringLiteral("提示：设置默认时间的方法：设置 -> 选项"));

        // Each row is refused with its message and leaves the dialog open. Hours may be 0 to 10,
        // minutes and seconds 0 to 59, and all zeros is too small.
        const struct
        {
            const char* h;
            const char* m;
            const char* s;
            const char16_t* message;
        } refused[] = {
            {"0", "0", "0", u"倒计时时间设得太小了吧？"},
            {"11", "0", "0", u"小时的设定范围为：0~10，请重新设定！"},
            {"0", "60", "0", u"分钟的设定范围为：0~59，请重新设定！"},
            {"0", "0", "75", u"秒的设定范围为：0~59，请重新设定！"},
        };
        for (const auto& r : refused) {
            enter(d, QString::fromUtf8(r.h), QString::fromUtf8(r.m), QString::fromUtf8(r.s));
            d->Command确定->click();
            // Only the newest message box text is checked, so a row's check does not depend on the
            // rows before it.
            QCOMPARE(MessageBox::history().last(), QString::fromUtf16(r.message));
            QVERIFY(d->isVisible());
            QVERIFY(f->countdown()->CountdownDialogOpen());
        }
        // A refused entry plays no sound.
        QVERIFY(played().isEmpty());

        // The longest time counts down from 10小时59分59秒; it stays the time in force.
        enter(d, QStringLiteral("10"), QStringLiteral("59"), QStringLiteral("59"));
        d->Command确定->click();
        QVERIFY(!f->countdown()->CountdownDialogOpen());
        QVERIFY(!f->countdown()->CountdownCancelled());
        QCOMPARE(Module公共变量::Options().MaxTime_PublicDaoJiShi_Second, 39599);
        QVERIFY(f->countdown()->GeneralCountdownRunning());
        // While a general countdown runs, the menu item is disabled.
        QVERIFY(!child<QAction>(f.get(), "menu_倒计时器")->isEnabled());
        QCOMPARE(played(), QStringList{sound(SoundFile::Countdown)});
        // Two seconds after confirming, the full time is still shown. One second after that, the
        // display drops by one.
        m_ms += 2000;
        f->countdown()->Timer专门的倒计时器_Timer();
        QCOMPARE(result(*f), QStringLiteral("10小时59分59秒"));
        m_ms += 1000;
        f->countdown()->Timer专门的倒计时器_Timer();
        QCOMPARE(result(*f), QStringLiteral("10小时59分58秒"));
        // Label结果2 shows the same text as Label结果.
        QCOMPARE(child<QLabel>(f.get(), "Label结果2")->text(), QStringLiteral("10小时59分58秒"));
    }

    // Cancel and Esc leave everything as it was; closing the window starts the time it opened with.
    void cancelEscAndClose()
    {
        // The three ways of leaving the dialog are each run on a new window.
        enum How { CancelButton, EscKey, CloseWindow };
        for (How how : {CancelButton, EscKey, CloseWindow}) {
            // 90 s is shown as "1分30秒" once it starts.
            Module公共变量::Options().MaxTime_PublicDaoJiShi_Second = 90;
            auto f = mainWindow();
            const QString before = result(*f);
            f->countdown()->menu_倒计时器_Click();
            CountdownDialog* d = dialogOf(*f);
            QVERIFY(d);
            enter(d, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("20"));
            if (how == CancelButton)
                d->Command取消->click();
            else if (how == EscKey)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            QVERIFY(!f->countdown()->CountdownDialogOpen());
            // The 20 seconds typed into the boxes are never saved by any of the three ways.
            QCOMPARE(Module公共变量::Options().MaxTime_PublicDaoJiShi_Second, 90);
            // Closing the window starts the time the dialog opened with (90 s), not the typed 20
            // s.
            if (how == CloseWindow) {
                QVERIFY(!f->countdown()->CountdownCancelled());
                QVERIFY(f->countdown()->GeneralCountdownRunning());
                QCOMPARE(result(*f), QStringLiteral("1分30秒"));
            } else {
                // Cancel and Esc mark the countdown as cancelled and leave the menu, the result
                // label and the sounds as they were.
                QVERIFY(f->countdown()->CountdownCancelled());
                QVERIFY(!f->countdown()->GeneralCountdownRunning());
                QVERIFY(child<QAction>(f.get(), "menu_倒计时器")->isEnabled());
                QCOMPARE(result(*f), before);
                QVERIFY(played().isEmpty());
            }
        }
    }

    // Twelve seconds: the warning at 10 left, the time-up cue at 3, 2 and 1, then the end.
    void generalCountdownGivesItsCuesAndEnds()
    {
        auto f = mainWindow();
        const qint64 t0 = startGeneral(*f, 12);
        QCOMPARE(result(*f), QStringLiteral("12秒"));
        QVERIFY(child<QLabel>(f.get(), "Label结果")->isVisibleTo(f.get()));
        QVERIFY(!child<QLabel>(f.get(), "Label结果2")->isVisibleTo(f.get()));
        QStringList shown;
        // Thirteen ticks, one second apart from t0+2000 to t0+14000: the tick at t0+13000 shows
        // "1秒", and the tick at t0+14000 shows the end.
        for (m_ms = t0 + 2000; m_ms <= t0 + 14000; m_ms += 1000) {
            f->countdown()->Timer专门的倒计时器_Timer();
            shown.append(result(*f));
        }
        QStringList expected;
        for (int left = 12; left > 0; --left)
            expected.append(QStringLiteral("%1秒").arg(left));
        expected.append(QStringLiteral("时间到！"));
        QCOMPARE(shown, expected);
        QCOMPARE(child<QLabel>(f.get(), "Label结果2")->text(), QStringLiteral("时间到！"));
        const QString timeUp = sound(SoundFile::TimeUp);
        // The start cue, then the warning at 10 s left, the time-up cue at 3, 2 and 1 s left, and
        // the end cue.
        QCOMPARE(played(), (QStringList{sound(SoundFile::Countdown), sound(SoundFile::Warning), timeUp, timeUp, timeUp,
                                        sound(SoundFile::TimeOver)}));
        QVERIFY(!f->countdown()->GeneralCountdownRunning());
        QVERIFY(child<QAction>(f.get(), "menu_倒计时器")->isEnabled());
        // At the end the timer is stopped as well as the running flag being cleared.
        QVERIFY(!child<QTimer>(f.get(), "Timer专门的倒计时器")->isActive());

        // The icon opens the dialog again once the countdown is over, and not while one runs.
        QTest::mouseClick(child<QLabel>(f.get(), "Image倒计时器"), Qt::LeftButton);
        QVERIFY(f->countdown()->CountdownDialogOpen());
        dialogOf(*f)->Command确定->click();
        QVERIFY(f->countdown()->GeneralCountdownRunning());
        // While a countdown runs, the icon click opens nothing.
        QTest::mouseClick(child<QLabel>(f.get(), "Image倒计时器"), Qt::LeftButton);
        QVERIFY(!f->countdown()->CountdownDialogOpen());
    }

    void mutedCountdownsRunSilently()
    {
        auto f = mainWindow();
        // With the mute tag set, neither countdown plays any cue, not even at the start.
        f->Audio()->setMuteTag(QString::fromUtf16(AudioControl::Muted));
        const qint64 t0 = startGeneral(*f, 11);
        f->countdown()->SetAnswerTimeLimit(4);
        f->countdown()->Command抽题倒计时开始_Click();
        // Half-second steps up to and including t0+13000, where the 11 s general countdown ends
        // (t0 + 2000 + 11000). The 4 s answer countdown ends earlier.
        for (m_ms = t0; m_ms <= t0 + 13000; m_ms += 500) {
            f->countdown()->Timer专门的倒计时器_Timer();
            f->countdown()->Timer答题计时_Timer();
        }
        QCOMPARE(result(*f), QStringLiteral("时间到！"));
        QCOMPARE(answerLabel(*f), QStringLiteral("0"));
        QVERIFY(played().isEmpty());
    }

    // A tick that comes seconds late shows the seconds left by the clock and still gives the warning it
    // skipped over.
    void lateTickStillGivesTheCue()
    {
        auto f = mainWindow();
        f->countdown()->SetAnswerTimeLimit(12);
        f->countdown()->Command抽题倒计时开始_Click();
        // m_ms does not move during the click, so this is the answer countdown's start time.
        const qint64 t0 = m_ms;
        QCOMPARE(played(), QStringList{sound(SoundFile::AnswerCountdown)});
        QCOMPARE(answerLabel(*f), QStringLiteral("12"));
        QCOMPARE(f->countdown()->AnswerSecondsLeft(), 12);
        QVERIFY(f->countdown()->AnswerCountdownRunning());
        // The start button stays disabled while the answer countdown runs.
        QVERIFY(!child<QPushButton>(f.get(), "Command抽题倒计时开始")->isEnabled());

        // The deadline is t0+13000, one second of delay plus 12 s, and the seconds shown are
        // rounded up. At 4500 there are 8500 ms left, shown as 9, so 10, the warning second, is
        // passed over and the warning still plays. At 4900 there are 8100 ms left, still 9, with
        // no repeat. At 12500 there are 500 ms left, shown as 1.
        const struct
        {
            qint64 at;
            int left;
            const char16_t* cue; // nullptr: none
        } ticks[] = {
            {1000, 12, nullptr},           {4500, 9, SoundFile::Warning},   {4900, 9, nullptr},
            {12500, 1, SoundFile::TimeUp}, {13000, 0, SoundFile::TimeOver},
        };
        for (const auto& t : ticks) {
            // The recorder is cleared before each row, so a row checks only the sounds its own
            // tick played.
            m_sounds->clear();
            m_ms = t0 + t.at;
            f->countdown()->Timer答题计时_Timer();
            QCOMPARE(f->countdown()->AnswerSecondsLeft(), t.left);
            QCOMPARE(answerLabel(*f), QString::number(t.left));
            QCOMPARE(played(), t.cue ? QStringList{sound(t.cue)} : QStringList{});
        }
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        QVERIFY(!child<QTimer>(f.get(), "Timer答题计时")->isActive());
        // After the end the button is still not enabled again.
        QVERIFY(!child<QPushButton>(f.get(), "Command抽题倒计时开始")->isEnabled());
    }

    // A question without answer time whose countdown is started anyway: the first tick ends it.
    void zeroAnswerTimeEndsAtTheFirstTick()
    {
        auto f = mainWindow();
        f->countdown()->SetAnswerTimeLimit(0);
        f->countdown()->Command抽题倒计时开始_Click();
        // With a limit of 0 the deadline is the start plus one second, so this first tick reaches
        // it.
        m_ms += 1000;
        f->countdown()->Timer答题计时_Timer();
        QCOMPARE(played(), (QStringList{sound(SoundFile::AnswerCountdown), sound(SoundFile::TimeOver)}));
        QCOMPARE(f->countdown()->AnswerSecondsLeft(), 0);
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
    }

    // A ten-minute general countdown and an answer countdown started later, with a draw in between and
    // ticks that come late and in stalls as during a batch: each ends at its own time.
    void twoCountdownsRunningTogetherEachEndOnTime()
    {
        auto f = mainWindow();
        // A draw needs candidates, which this fills in.
        f->ResetCandidateList();
        QVERIFY(f->CandidateList()->count() > 0);
        const qint64 t0 = startGeneral(*f, 600);
        // Two seconds before the display starts, plus 600 s.
        const qint64 generalEnd = t0 + 2000 + 600'000;
        // At +95 s there are 602000 − 95000 = 507000 ms left, shown as "8分27秒".
        m_ms += 95'000;
        f->countdown()->Timer专门的倒计时器_Timer();
        QCOMPARE(result(*f), QStringLiteral("8分27秒"));
        f->countdown()->SetAnswerTimeLimit(45);
        f->countdown()->Command抽题倒计时开始_Click();
        // The answer countdown starts one second after its click, then runs 45 s.
        const qint64 answerEnd = m_ms + 1000 + 45'000;

        // A draw does not restart either countdown's time.
        m_ms += 20'500;
        // A draw and its confirmation happen between the two answer countdowns.
        f->Command开始_Click();
        f->Command确定_Click();
        f->countdown()->SetAnswerTimeLimit(45);
        // The restart gives a later deadline. The loop below checks against that one, so an answer
        // countdown still ending at answerEnd would fail the "> 0" check.
        f->countdown()->Command抽题倒计时开始_Click();
        const qint64 secondAnswerEnd = m_ms + 1000 + 45'000;
        f->countdown()->Timer专门的倒计时器_Timer();
        // (ms left + 999) / 1000 rounds up to whole seconds, matching how the label counts.
        QCOMPARE(result(*f), SecondToTimeStr(int((generalEnd - m_ms + 999) / 1000)));

        bool answerDone = false;
        // A fixed linear congruential sequence gives the same uneven tick gaps on every run.
        unsigned pseudo = 11;
        while (m_ms < generalEnd + 10'000) {
            pseudo = pseudo * 1103515245u + 12345u;
            // Each step is 300 to 1799 ms. When (pseudo >> 4) % 50 is 0, five more seconds are
            // added, giving a stall.
            m_ms += 300 + qint64((pseudo >> 8) % 1500) + ((pseudo >> 4) % 50 == 0 ? 5000 : 0);
            f->countdown()->Timer专门的倒计时器_Timer();
            f->countdown()->Timer答题计时_Timer();
            // The end text appears exactly from the first tick at or after generalEnd, however
            // late that tick is.
            QCOMPARE(result(*f) == QStringLiteral("时间到！"), m_ms >= generalEnd);
            // Only the first tick at or after the deadline is checked for 0.
            if (m_ms < secondAnswerEnd)
                QVERIFY(f->countdown()->AnswerSecondsLeft() > 0);
            else if (!answerDone) {
                QCOMPARE(f->countdown()->AnswerSecondsLeft(), 0);
                answerDone = true;
            }
        }
        QVERIFY(answerEnd < secondAnswerEnd);
        QVERIFY(answerDone);
        QVERIFY(!f->countdown()->GeneralCountdownRunning());
        // Just before and at the deadline, on a fresh start.
        const qint64 t1 = startGeneral(*f, 5);
        // One millisecond before the deadline, 1 ms left rounds up to "1秒".
        m_ms = t1 + 2000 + 5000 - 1;
        f->countdown()->Timer专门的倒计时器_Timer();
        QCOMPARE(result(*f), QStringLiteral("1秒"));
        m_ms += 1;
        f->countdown()->Timer专门的倒计时器_Timer();
        QCOMPARE(result(*f), QStringLiteral("时间到！"));
    }

    // T in the full-screen window opens the dialog; T again while it is open changes nothing, and so does
    // Ctrl+T. T opens it even while a countdown runs.
    void tKeyWhileTheDialogIsOpenDoesNothing()
    {
        auto f = mainWindow();
        f->ResetCandidateList();
        // The window appears later in the event loop, so the check retries until it is visible.
        QTRY_VERIFY(f->isVisible());
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_T);
        QPointer<CountdownDialog> d = dialogOf(*f);
        QVERIFY(d && d->isVisible());
        enter(d, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"));
        // T, Ctrl+T and the menu item are all tried while the dialog is open.
        QTest::keyClick(w, Qt::Key_T);
        QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
        f->countdown()->menu_倒计时器_Click();
        // Lets any queued request to open a dialog run before the dialogs are counted.
        QCoreApplication::processEvents();
        QCOMPARE(f->findChildren<CountdownDialog*>().size(), qsizetype(1));
        QCOMPARE(dialogOf(*f), d.data());
        // The seconds typed before the extra keys are still in the box.
        QCOMPARE(d->Text手动倒计时器时间设定[2]->text(), QStringLiteral("30"));
        QVERIFY(played().isEmpty());
        d->Command确定->click();
        QVERIFY(f->countdown()->GeneralCountdownRunning());
        // After confirming, the dialog is deleted, so the QPointer becomes null.
        QTRY_VERIFY(!d);

        // Unlike the icon click, T opens the dialog while a countdown runs.
        QTest::keyClick(w, Qt::Key_T);
        QVERIFY(f->countdown()->CountdownDialogOpen());
        dialogOf(*f)->Command取消->click();
        QVERIFY(f->countdown()->GeneralCountdownRunning()); // cancelling leaves the running countdown alone
        QTest::keyClick(w, Qt::Key_Escape);
        // Esc closes the full-screen window, and the check waits for it to be deleted.
        QTRY_VERIFY(!w);
    }

    // After a confirmed question: a start by hand enables the button; otherwise, unless the question is
    // read aloud first, the countdown starts a second later, and a draw within that second cancels it.
    void answerCountdownAfterAConfirmedQuestion()
    {
        // A start by hand enables the button and never starts the countdown alone. Reading aloud
        // without a start by hand does neither. With neither option, a positive limit starts
        // itself. −7 is taken as 0 and 99999 as 32767, and a limit of 0 leaves the button
        // disabled.
        const struct
        {
            bool byHand;
            bool readAloud;
            int seconds;
            bool buttonEnabled;
            bool startsItself;
            int limit;
        } cases[] = {
            {true, false, 30, true, false, 30},        {true, true, 30, true, false, 30},
            {false, true, 30, false, false, 30},       {false, false, 30, false, true, 30},
            {false, false, 0, false, false, 0},        {true, false, -7, false, false, 0},
            {false, false, 99999, false, true, 32767},
        };
        for (const auto& c : cases) {
            // Set before the window is made and before the call below reads them.
            Module公共变量::Options().ChouTiShouDongStartTime = c.byHand;
            Module公共变量::Options().ReadafterChou_TiMu = c.readAloud;
            auto f = mainWindow();
            f->countdown()->AnswerCountdownAfterConfirm(c.seconds);
            QCOMPARE(f->countdown()->AnswerTimeLimit(), c.limit);
            QCOMPARE(child<QPushButton>(f.get(), "Command抽题倒计时开始")->isEnabled(), c.buttonEnabled);
            QVERIFY(!f->countdown()->AnswerCountdownRunning());
            // QTRY_VERIFY keeps polling, so the one-second delay before the start can pass.
            if (c.startsItself)
                QTRY_VERIFY(f->countdown()->AnswerCountdownRunning());
            else
                QTest::qWait(1200);
            QCOMPARE(f->countdown()->AnswerCountdownRunning(), c.startsItself);
            QCOMPARE(played(), c.startsItself ? QStringList{sound(SoundFile::AnswerCountdown)} : QStringList{});
            if (c.buttonEnabled) {
                auto* button = child<QPushButton>(f.get(), "Command抽题倒计时开始");
                button->click();
                QVERIFY(f->countdown()->AnswerCountdownRunning());
                QVERIFY(!button->isEnabled());
                // Straight after the start, the seconds left equal the whole limit.
                QCOMPARE(f->countdown()->AnswerSecondsLeft(), c.limit);
            }
        }
        // From here the options are back at their defaults for the draw-within-a-second case.
        Module公共变量::Options() = GeneralOptions();
        auto f = mainWindow();
        f->ResetCandidateList();
        f->countdown()->AnswerCountdownAfterConfirm(30);
        f->Command开始_Click();
        QTest::qWait(1200);
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        // The draw removed the pending start, so the seconds left stay at −1.
        QCOMPARE(f->countdown()->AnswerSecondsLeft(), -1);
        QVERIFY(!played().contains(sound(SoundFile::AnswerCountdown)));
    }

    void stopKeepsTheSecondsShown()
    {
        auto f = mainWindow();
        f->countdown()->SetAnswerTimeLimit(20);
        f->countdown()->Command抽题倒计时开始_Click();
        m_ms += 5000;
        f->countdown()->Timer答题计时_Timer();
        // The deadline is the start plus 1000 plus 20000 ms. At +5000 there are 16000 ms left, so
        // 16.
        QCOMPARE(f->countdown()->AnswerSecondsLeft(), 16);
        f->countdown()->StopAnswerCountdown();
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        // A tick long after the stop leaves the label at the seconds it showed when stopped.
        m_ms += 60'000;
        f->countdown()->Timer答题计时_Timer();
        QCOMPARE(answerLabel(*f), QStringLiteral("16"));
        // With hours present, minutes and seconds get two digits: 3725 s gives "1小时02分05秒".
        QCOMPARE(CountdownLink::SecondToTimeStr(3725), QStringLiteral("1小时02分05秒"));
    }
};

// QTest runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestForm1Countdown)
#include "test_form1_countdown.moc"
