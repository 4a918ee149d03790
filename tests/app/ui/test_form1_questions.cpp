// Question mode of the main window: a bank becomes the candidate list, a confirmed question shows in the
// panes, the answer and the score buttons; legacy banks are converted once, in the background.
#include "../../sources/QuestionBankFiles.h"
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "display/AudioControl.h"
#include "display/RecordingSpeechBackend.h"
#include "display/ui/BusyStatus.h"
#include "display/ui/QuestionFullScreenWindow.h"
#include "office/LibreOffice.h"
#include "settings/GeneralOptions.h"
#include "sources/QuestionBank.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace QuestionBankFiles;

namespace {

// Banks are written under this subfolder of the temporary program folder, while choose() finds
// them in the combo box by bare file name, so the two must stay in step.
const QString Folder = QStringLiteral("题目文件/");

// Builds the expected candidate list from UTF-8 literals, one entry per literal and in the given
// order, so QCOMPARE against CandidateList()->items() works for non-ASCII keys too.
QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList out;
    for (const char* t : utf8)
        out.append(QString::fromUtf8(t));
    return out;
}

// A fake soffice that takes a moment, counts its runs in a file beside it and "converts" by copying a
// prepared .docx into the output folder under the name soffice gives it.
class FakeSoffice
{
public:
    FakeSoffice(const TempProgramFolder& dir, const QString& result)
        : m_path(dir.file(QStringLiteral("soffice"))), m_runs(dir.file(QStringLiteral("runs.txt")))
    {
        // The shell script appends one "run" line to the runs file, sleeps 0.3 s so the conversion
        // is still under way when the test checks, takes the argument that follows --outdir as the
        // output folder, and copies the prepared .docx there as input.docx.
        dir.writeBytes(QStringLiteral("soffice"),
                       "#!/bin/sh\necho run >> '" + m_runs.toUtf8() +
                           "'\nsleep 0.3\nout=''; prev=''\n"
                           "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
                           "cp '" +
                           result.toUtf8() + "' \"$out/input.docx\"\n");
        // The script is written as plain data; adding ExeOwner lets it be started as a program.
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ExeOwner);
        // Every conversion made while this object lives goes through the script at m_path.
        LibreOffice::setProgramForTesting(m_path);
    }
    // The override is reset when the object goes out of scope, which happens before cleanup()
    // removes the folder holding the script.
    ~FakeSoffice() { LibreOffice::setProgramForTesting(QString()); }
    int runs() const
    {
        QFile f(m_runs);
        // Each run writes exactly one newline, so "run\nrun\n" counts as 2; if the file was never
        // created because no run happened, open fails and the count is 0.
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private:
    QString m_path;
    QString m_runs;
};

} // namespace

class TestForm1Questions : public QObject
{
    Q_OBJECT

private:
    // Created fresh in init() and dropped in cleanup(), so no bank, converted copy or saved
    // setting carries over from one test to the next.
    std::unique_ptr<TempProgramFolder> m_dir;

    // The three-question bank: the key cell of question 1 holds "1" and "选择题" in two paragraphs.
    void writeThreeQuestions(const QString& name)
    {
        // The bank folder has to exist before writeDocx can create a file in it.
        QVERIFY(QDir().mkpath(m_dir->file(Folder)));
        // The rows exercise the parsing: "5分" comes out as 5 points and "30" as the time, "2.5"
        // gives a score button of +2, and the third row's "abc" points and empty time both show as
        // 0.
        QVERIFY(writeDocx(
            m_dir->file(Folder + name),
            table({headingRow(),
                   row({para("1") + para("选择题"), para("一加一等于几？") + pictureParagraph(), "B", "因为", "5分",
                        "30"}),
                   row({"2", "第二题", "AC", "解析二", "2.5", "0"}), row({"3", "第三题", "D", "", "abc", ""})})));
    }
    // Each test gets its own window already switched to question mode, so no state from an earlier
    // window reaches it.
    std::unique_ptr<Form1> window()
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        f->SelectDrawModeFromMenu(Form1::ModeQuestions);
        // Messages raised by Load or the mode switch are dropped here, so later history checks see
        // only what the test itself caused.
        MessageBox::clearHistory();
        return f;
    }
    static void choose(Form1& f, const QString& name)
    {
        QComboBox* box = child<QComboBox>(&f, "Combo选择姓名文件");
        // findText returns -1 for a name the box does not list, and setCurrentIndex(-1) clears the
        // selection, so the QVERIFY below is what catches a misspelt bank name.
        box->setCurrentIndex(box->findText(name));
        QVERIFY(box->currentIndex() >= 0);
        // The candidate list is rebuilt from the selected file here; for a .docx bank the tests
        // read CandidateList() straight after this call, while a legacy bank finishes later in the
        // background.
        f.ResetCandidateList();
    }
    // Going by the tests, pane 0 holds the answer, pane 1 the explanation and pane 2 the question
    // text.
    static QTextEdit* pane(Form1& f, int i)
    {
        return child<QTextEdit>(&f, QStringLiteral("RichTextBox题目信息_") + QString::number(i));
    }
    // Going by the tests, field 0 shows the key, field 1 the points and field 2 the time.
    static QLineEdit* info(Form1& f, int i)
    {
        return child<QLineEdit>(&f, QStringLiteral("Text题目信息_") + QString::number(i));
    }
    // In scoreButtonsFollowThePointsAndKeepTheTotal, index 0 adds the points, 2 subtracts them, 1
    // leaves the total as it is and 3 sets it to 0.
    static QPushButton* scoreButton(Form1& f, int i)
    {
        return child<QPushButton>(&f, QStringLiteral("Command题目分数处理_") + QString::number(i));
    }
    // Draws until the given key is confirmed.
    static void confirm(Form1& f, const QString& key)
    {
        // The loop allows for a round whose confirmed item differs from the forced pick; 200
        // rounds bound it, and QFAIL ends the calling test if none match.
        for (int i = 0; i < 200; ++i) {
            f.Command开始_Click();
            f.Session()->setFlashingPick(key);
            f.Command确定_Click();
            // Each Command确定_Click adds a record in these tests, so last() is taken without first
            // checking that the list has anything in it.
            if (f.RunRecords().last().Item == key)
                return;
        }
        QFAIL("the key was never confirmed");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed makes the draws repeat from run to run.
        RandomSource::setSeed(11);
        // Options are process-wide and several tests switch some on, so each test starts again
        // from the defaults.
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
    }
    void cleanup()
    {
        // The countdown test's clock source captures a local variable by reference; resetting the
        // clock here keeps later tests from calling that lambda once its variable is gone.
        SteadyClock::reset();
        MessageBox::clearHistory();
        m_dir.reset();
    }

    void documentBankGivesItsKeysAndLeavesTheClipboardAlone()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        // The clipboard is given text of its own so that reading the bank can be shown to leave it
        // unchanged.
        QApplication::clipboard()->setText(QStringLiteral("用户复制的内容"));
        choose(*f, QStringLiteral("三题.docx"));
        QCOMPARE(f->CandidateList()->items(), texts({"1", "2", "3"}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("用户复制的内容"));
        QVERIFY(MessageBox::history().isEmpty());
        // A .docx bank is read at once: neither the busy window nor a background read is left
        // behind.
        QVERIFY(!BusyStatus::window());
        QVERIFY(!f->questions()->questionReadRunning());
    }

    void confirmedQuestionFillsThePanesAndTheHistoryKeepsTheKey()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        confirm(*f, QStringLiteral("1"));
        QCOMPARE(f->RunRecords().last().Item, QStringLiteral("1"));
        QCOMPARE(info(*f, 0)->text(), QStringLiteral("1"));
        // "5分" in the points cell shows as the bare number 5.
        QCOMPARE(info(*f, 1)->text(), QStringLiteral("5"));
        QCOMPARE(info(*f, 2)->text(), QStringLiteral("30"));
        QVERIFY(pane(*f, 2)->toPlainText().contains(QStringLiteral("一加一等于几？")));
        QVERIFY(!pane(*f, 2)->isHidden());
        QCOMPARE(pane(*f, 0)->toPlainText(), QStringLiteral("B"));
        QCOMPARE(pane(*f, 1)->toPlainText(), QStringLiteral("因为"));
        // The picture of the question is shown from the bank's pictures.
        const QString name =
            f->questions()->FindQuestion(QStringLiteral("1"))->QuestionText.section(QStringLiteral("src=\""), 1).section(u'"', 0, 0);
        // The question HTML refers to its picture through the src attribute, so `<img
        // src="docx-media:x">` yields docx-media:x, the text between the first src=" and the quote
        // that closes it.
        QVERIFY(name.startsWith(QStringLiteral("docx-media:")));
        // The picture must be registered as an image resource on the question pane's document
        // under that same URL, or the pane would show no image.
        QVERIFY(!pane(*f, 2)->document()->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
        // The answer stays hidden until it is published.
        QVERIFY(child<QFrame>(f.get(), "Frame正确答案及解析")->isHidden());

        // Question 3 has "abc" points and an empty time; both show as 0, and with no time the
        // countdown start button stays disabled.
        confirm(*f, QStringLiteral("3"));
        QCOMPARE(info(*f, 1)->text(), QStringLiteral("0"));
        QCOMPARE(info(*f, 2)->text(), QStringLiteral("0"));
        QVERIFY(!child<QPushButton>(f.get(), "Command抽题倒计时开始")->isEnabled());
    }

    void aStaleQuestionLeavesTheDisplayWhenAnotherModeDraws()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        // The name list is written in GBK with CRLF line ends and gives three names to draw from.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"), QStringLiteral("甲\r\n乙\r\n丙\r\n"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        confirm(*f, QStringLiteral("1")); // the question with its picture
        QVERIFY(!pane(*f, 2)->isHidden());

        // Names, drawn at once in a single batch: the big display shows them, not the old question.
        child<QRadioButton>(f.get(), "Option抽取方式_1")->click();
        choose(*f, QStringLiteral("名单.txt"));
        // Two names in one batch, with a pause after each pick switched off, so the batch runs to
        // its end unattended.
        child<QLineEdit>(f.get(), "Text要出多少个号码")->setText(QStringLiteral("2"));
        child<QRadioButton>(f.get(), "Option时间间隔_4")->setChecked(true);
        child<QCheckBox>(f.get(), "Check批量抽取每抽完一个暂停")->setChecked(false);
        child<QPushButton>(f.get(), "Command开始批量抽取")->click();
        // The batch runs on the event loop, so the test waits until it reports that it has
        // stopped.
        QTRY_VERIFY(!f->batch()->batchRunning());
        QCOMPARE(f->RunRecords().size(), qsizetype(2));
        QVERIFY(pane(*f, 2)->isHidden());
        // The stale question is cleared as well as hidden, not only covered by the name display.
        QVERIFY(pane(*f, 2)->toPlainText().isEmpty());
        QVERIFY(!child<QLabel>(f.get(), "Label结果2")->isHidden());
        QCOMPARE(child<QLabel>(f.get(), "Label结果2")->text(), f->RunRecords().last().Item);
    }

    // Key 99 is not in the bank: a single message names it, the key field still shows it and the
    // question pane stays empty.
    void keyWithoutQuestionIsReported()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->Command开始_Click();
        f->Session()->setFlashingPick(QStringLiteral("99"));
        f->Command确定_Click();
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("没找到：99")});
        QCOMPARE(info(*f, 0)->text(), QStringLiteral("99"));
        QVERIFY(pane(*f, 2)->toPlainText().isEmpty());
    }

    void scoreButtonsFollowThePointsAndKeepTheTotal()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        confirm(*f, QStringLiteral("1"));
        QCOMPARE(scoreButton(*f, 0)->text(), QStringLiteral("+5"));
        QCOMPARE(scoreButton(*f, 2)->text(), QStringLiteral("-5"));
        QLineEdit* total = child<QLineEdit>(f.get(), "Text抽题总得分");
        QCOMPARE(total->text(), QStringLiteral("0"));
        // Tracing the total: 0, then -5 after button 2, 0 and 5 after two clicks on button 0, and
        // still 5 after button 1.
        scoreButton(*f, 2)->click();
        QCOMPARE(total->text(), QStringLiteral("-5"));
        scoreButton(*f, 0)->click();
        scoreButton(*f, 0)->click();
        scoreButton(*f, 1)->click();
        QCOMPARE(total->text(), QStringLiteral("5"));
        // Question 2's points of "2.5" give +2, so the total becomes 5 + 2 = 7 before button 3
        // sets it to 0.
        confirm(*f, QStringLiteral("2"));
        QCOMPARE(scoreButton(*f, 0)->text(), QStringLiteral("+2"));
        scoreButton(*f, 0)->click();
        QCOMPARE(total->text(), QStringLiteral("7"));
        scoreButton(*f, 3)->click();
        QCOMPARE(total->text(), QStringLiteral("0"));
    }

    void publishingShowsTheAnswerAndSpeaksItAfterItsPrefix()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        auto* speech = new RecordingSpeechBackend(
            {{QStringLiteral("sit/cmn-Latn-pinyin\\Chinese (Mandarin, latin as Pinyin)"), true, false},
             {QStringLiteral("gmw/en\\English"), false, true}});
        // The backend keeps reporting that it is speaking, so a later utterance would have to stop
        // the earlier one, and stopCount() would show that it did.
        speech->setKeepsSpeaking(true);
        // The output check always passes, so speech is not skipped for want of audio output.
        f->Audio()->setOutputCheck([] { return true; });
        f->Audio()->setSpeechBackend(std::unique_ptr<SpeechBackend>(speech));
        choose(*f, QStringLiteral("三题.docx"));
        confirm(*f, QStringLiteral("2"));
        // Drops what was spoken when the question was confirmed, so only the speech caused by
        // publishing is checked.
        speech->clear();
        child<QPushButton>(f.get(), "Command公布答案")->click();
        QVERIFY(!child<QFrame>(f.get(), "Frame正确答案及解析")->isHidden());
        QString said;
        for (const SpeechUtterance& u : speech->spoken())
            said += u.text;
        QVERIFY2(said.startsWith(QStringLiteral("正确答案是：")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("AC")), qPrintable(said));
        // The answer did not cut its prefix off.
        QCOMPARE(speech->stopCount(), 0);
    }

    void bankThatFailsItsChecksSaysWhyAndKeepsNoCandidates()
    {
        QVERIFY(QDir().mkpath(m_dir->file(Folder)));
        // A table with a single column fails the bank check that asks for at least a number column
        // and a question column.
        QVERIFY(writeDocx(m_dir->file(Folder + QStringLiteral("一列.docx")), table({row({"题号"}), row({"1"})})));
        auto f = window();
        // Two answers are queued, one for each of the two message boxes that follow.
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        MessageBox::setNextAnswer(MsgAnswer::No);
        choose(*f, QStringLiteral("一列.docx"));
        QCOMPARE(MessageBox::history(), (QStringList{m_dir->file(Folder + QStringLiteral("一列.docx")) +
                                                         QStringLiteral("\r\n表格至少要有两列！至少要有题号及题目！"),
                                                     QStringLiteral("你要打开这个文件编辑吗？")}));
        // A bank that fails its checks leaves the candidate list empty.
        QCOMPARE(f->CandidateList()->count(), 0);
        QVERIFY(!BusyStatus::window());
    }

    void legacyBankIsConvertedOnceEvenWhenClickedAgain()
    {
        // writeThreeQuestions with "../converted.docx" resolves to this same path, so the script
        // copies a valid three-question bank as its output.
        const QString converted = m_dir->file(QStringLiteral("converted.docx"));
        writeThreeQuestions(QStringLiteral("../converted.docx"));
        m_dir->writeBytes(Folder + QStringLiteral("旧题库.doc"), "a legacy bank");
        FakeSoffice soffice(*m_dir, converted);
        auto f = window();
        choose(*f, QStringLiteral("旧题库.doc"));
        // A legacy bank is read in the background: straight after choose() the read is running and
        // the busy window is up.
        QVERIFY(f->questions()->questionReadRunning());
        QVERIFY(BusyStatus::window());
        // Clicks while it converts start nothing.
        child<QPushButton>(f.get(), "CommandReset")->click();
        // The script's 0.3 s sleep keeps the conversion running during these two calls; runs()
        // still being 1 afterwards shows that they started no second conversion.
        f->ResetCandidateList();
        // Allows up to 10 s for the background conversion and read to finish.
        QTRY_COMPARE_WITH_TIMEOUT(f->CandidateList()->items(), texts({"1", "2", "3"}), 10000);
        QVERIFY(!BusyStatus::window());
        QCOMPARE(soffice.runs(), 1);
        QVERIFY(MessageBox::history().isEmpty());

        // A reset, a mode switch and a new window read the converted copy.
        f->ResetCandidateList();
        QCOMPARE(f->CandidateList()->count(), 3);
        f->SelectDrawModeFromMenu(Form1::ModeText);
        f->SelectDrawModeFromMenu(Form1::ModeQuestions);
        // The first window is destroyed before the second opens, so the second can only reuse what
        // was stored, not the first window's state.
        f.reset();
        auto again = window();
        choose(*again, QStringLiteral("旧题库.doc"));
        QCOMPARE(again->CandidateList()->count(), 3);
        QCOMPARE(soffice.runs(), 1);

        // A changed bank is converted again.
        m_dir->writeBytes(Folder + QStringLiteral("旧题库.doc"), "a changed legacy bank");
        again->ResetCandidateList();
        QVERIFY(again->questions()->questionReadRunning());
        QTRY_COMPARE_WITH_TIMEOUT(again->CandidateList()->count(), 3, 10000);
        QCOMPARE(soffice.runs(), 2);
    }

    void legacyBankWithoutLibreOfficeSaysSo()
    {
        m_dir->writeBytes(Folder + QStringLiteral("旧题库.xls"), "a legacy bank");
        // Points the conversion at a program path that does not exist.
        LibreOffice::setProgramForTesting(m_dir->file(QStringLiteral("没有这个程序")));
        auto f = window();
        choose(*f, QStringLiteral("旧题库.xls"));
        // The override is cleared before the checks, because a failing QCOMPARE returns at once
        // and would leave it set for the tests that follow.
        LibreOffice::setProgramForTesting(QString());
        // Exactly one message is shown, the missing-program text built for the bank's full path.
        QCOMPARE(MessageBox::history(),
                 QStringList{QuestionBank::LibreOfficeMissingText(m_dir->file(Folder + QStringLiteral("旧题库.xls")))});
        QCOMPARE(f->CandidateList()->count(), 0);
        QVERIFY(!f->questions()->questionReadRunning());
    }

    void closingTheBankEndsAConversion()
    {
        m_dir->writeBytes(Folder + QStringLiteral("旧题库.doc"), "a legacy bank");
        FakeSoffice soffice(*m_dir, m_dir->file(QStringLiteral("nothing.docx")));
        auto f = window();
        choose(*f, QStringLiteral("旧题库.doc"));
        QVERIFY(f->questions()->questionReadRunning());
        // Exit comes while the script is still asleep; the read has to end and the busy window has
        // to close straight away, not after the process finishes.
        f->CommandExit_Click();
        QVERIFY(!f->questions()->questionReadRunning());
        QVERIFY(!BusyStatus::window());
        // Waits past the script's 0.3 s sleep so that a late result from the ended conversion
        // would have had time to show a message.
        QTest::qWait(500);
        QVERIFY(MessageBox::history().isEmpty());
    }

    // ---- the full-screen question window

    void timeTextAndVerdictRules()
    {
        // No limit shows as ∞:∞; seconds split into minutes and seconds, so 75 gives 01:15 and
        // 3600 gives 60:00, with no hours field.
        QCOMPARE(QuestionFullScreenWindow::timeText(std::nullopt), QStringLiteral("∞:∞"));
        QCOMPARE(QuestionFullScreenWindow::timeText(75), QStringLiteral("01:15"));
        QCOMPARE(QuestionFullScreenWindow::timeText(3600), QStringLiteral("60:00"));
        QCOMPARE(QuestionFullScreenWindow::timeText(0), QStringLiteral("00:00"));
        // Zero and negative times both show as 00:00, the same text that appears after a deadline
        // has passed.
        QCOMPARE(QuestionFullScreenWindow::timeText(-2), QStringLiteral("00:00"));
        // Letters match regardless of case, but order and spaces count, and an empty first
        // argument is never a right answer.
        QVERIFY(QuestionFullScreenWindow::isRightAnswer(QStringLiteral("AB"), QStringLiteral("ab")));
        QVERIFY(QuestionFullScreenWindow::isRightAnswer(QStringLiteral("AC"), QStringLiteral("AC")));
        QVERIFY(!QuestionFullScreenWindow::isRightAnswer(QStringLiteral("AB"), QStringLiteral("BA")));
        QVERIFY(!QuestionFullScreenWindow::isRightAnswer(QStringLiteral("AC"), QStringLiteral("A C")));
        QVERIFY(!QuestionFullScreenWindow::isRightAnswer(QString(), QStringLiteral("A")));
    }

    void f8InQuestionModeOpensTheQuestionWindowAndEscBringsTheMainWindowBack()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->show();
        // Triggering this menu action in question mode opens the question window and hides the
        // main window instead of going to the normal full-screen mode.
        child<QAction>(f.get(), "sub_menu_设置全屏模式_单步")->trigger();
        QuestionFullScreenWindow* q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        QCOMPARE(q->objectName(), QStringLiteral("Form抽题时全屏"));
        QVERIFY(!f->fullScreen()->FullScreen());
        QVERIFY(!f->isVisible());

        // The first Space starts a draw and the second confirms the forced pick, the same pair of
        // steps as confirm().
        QTest::keyClick(q, Qt::Key_Space);
        QVERIFY(!f->DrawStopped());
        f->Session()->setFlashingPick(QStringLiteral("1"));
        QTest::keyClick(q, Qt::Key_Space);
        QCOMPARE(f->RunRecords().last().Item, QStringLiteral("1"));
        QTextEdit* question = child<QTextEdit>(q, "RichTextBox题目信息_2");
        QVERIFY(!question->isHidden());
        QVERIFY(question->toPlainText().contains(QStringLiteral("一加一等于几？")));
        QVERIFY(child<QTextEdit>(q, "RichTextBox题目信息_0")->isHidden());
        // The history label lists confirmed keys one per CRLF-ended line, each marked with ☆.
        QVERIFY(child<QLabel>(q, "Label历史记录")->text().contains(QStringLiteral("☆1\r\n")));
        QCOMPARE(child<QLabel>(q, "Label剩余时间")->text(), QStringLiteral("∞:∞"));

        // A shows the answer.
        QTest::keyClick(q, Qt::Key_A);
        // Showing the answer in the question window also reveals the answer frame in the main
        // window.
        QVERIFY(!child<QTextEdit>(q, "RichTextBox题目信息_0")->isHidden());
        QVERIFY(!child<QFrame>(f.get(), "Frame正确答案及解析")->isHidden());

        QTest::keyClick(q, Qt::Key_Escape);
        // The main window returns after the close has been handled, so the test waits for it to
        // show.
        QTRY_VERIFY(f->isVisible());
        // Once closed, the question window is no longer returned by QuestionFullScreen().
        QVERIFY(!f->questions()->QuestionFullScreen());
    }

    void questionWindowHistoryShowsWholeLinesBesideThePanes()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->show();
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QuestionFullScreenWindow* q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        // The smallest screen a classroom has.
        q->resize(1024, 768);
        QTRY_COMPARE(q->size(), QSize(1024, 768));
        for (const QString& key : {QStringLiteral("1"), QStringLiteral("2")}) {
            QTest::keyClick(q, Qt::Key_Space);
            f->Session()->setFlashingPick(key);
            QTest::keyClick(q, Qt::Key_Space);
        }
        QLabel* history = child<QLabel>(q, "Label历史记录");
        QVERIFY(history->text().contains(QStringLiteral("☆2\r\n")));
        QVERIFY(q->rect().contains(history->geometry()));
        // The history label must not overlap the question pane or the answer pane.
        for (const char* pane : {"RichTextBox题目信息_2", "RichTextBox题目信息_0"})
            QVERIFY2(!history->geometry().intersects(child<QTextEdit>(q, pane)->geometry()), pane);
        // Every line shows whole, items included: as wide as the label at most, and all of them in its height.
        const int flags = Qt::AlignLeft | Qt::AlignTop | (history->wordWrap() ? Qt::TextWordWrap : 0);
        // boundingRect, given the label's own alignment and wrapping, yields the room the whole
        // text needs; the checks below require it to fit the label's contents width and height.
        const QRect needed = history->fontMetrics().boundingRect(history->contentsRect(), flags, history->text());
        QVERIFY2(needed.width() <= history->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.width()).arg(history->contentsRect().width())));
        QVERIFY(needed.height() <= history->contentsRect().height());
        QTest::keyClick(q, Qt::Key_Escape);
        QTRY_VERIFY(f->isVisible());
    }

    void choicesFollowTheStyleAndTheSubmitGivesTheVerdictAndScore()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        // Set before the window is made so it applies from the first question on.
        Module公共变量::Options().ShowAnswerFrameAfterDone_ChouTi = true;
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->questions()->ShowQuestionFullScreen();
        QuestionFullScreenWindow* q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        QTest::keyClick(q, Qt::Key_Space);
        f->Session()->setFlashingPick(QStringLiteral("2"));
        QTest::keyClick(q, Qt::Key_Space);
        auto* submit = child<QPushButton>(q, "Command提交答案");
        auto choice = [q](int i) {
            return child<QPushButton>(q, QStringLiteral("Command答题选择_") + QString::number(i));
        };
        // The submit button shows as soon as the question appears but stays disabled until a
        // choice is made.
        QVERIFY(!submit->isHidden());
        QVERIFY(!submit->isEnabled());

        // Single choice: B after A leaves B.
        choice(0)->click();
        choice(1)->click();
        QCOMPARE(submit->text(), QStringLiteral("提交B"));
        QVERIFY(submit->isEnabled());
        // Multiple choice: A and C, collected in the order A to D.
        Module公共变量::Options().TiMuStyle_ChouTi = 1;
        choice(1)->click();
        QCOMPARE(submit->text(), QStringLiteral("提交"));
        QVERIFY(!submit->isEnabled());
        choice(2)->click();
        choice(0)->click();
        // Choices are listed in letter order whatever the click order, so C then A gives "提交AC".
        QCOMPARE(submit->text(), QStringLiteral("提交AC"));

        submit->click();
        QCOMPARE(child<QTextEdit>(q, "RichTextBox题目信息_0")->toPlainText(),
                 QStringLiteral("正确答案是：AC。恭喜你答对了！"));
        // Question 2 is worth 2 points, so the right answer takes the total from 0 to 2.
        QCOMPARE(child<QLineEdit>(f.get(), "Text抽题总得分")->text(), QStringLiteral("2"));
        QVERIFY(submit->isHidden());
        QVERIFY(choice(0)->isHidden());

        // A wrong answer takes the points off.
        QTest::keyClick(q, Qt::Key_Space);
        f->Session()->setFlashingPick(QStringLiteral("2"));
        QTest::keyClick(q, Qt::Key_Space);
        choice(2)->click();
        choice(0)->click();
        choice(0)->click();
        // C, then A, then A again, which unselects A, leaves C alone; the wrong answer takes 2
        // off, bringing the total back to 0.
        QCOMPARE(submit->text(), QStringLiteral("提交C"));
        submit->click();
        QCOMPARE(child<QTextEdit>(q, "RichTextBox题目信息_0")->toPlainText(),
                 QStringLiteral("正确答案是：AC。很抱歉你答错了！"));
        QCOMPARE(child<QLineEdit>(f.get(), "Text抽题总得分")->text(), QStringLiteral("0"));
        q->close();
    }

    void closingAfterTheCombinedDataActionReturnsToThatMode()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->questions()->ShowQuestionFullScreen();
        QuestionFullScreenWindow* q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        // With this flag set, closing the question window switches the main window to the combined
        // mode.
        Module公共变量::ReturnToResultFullScreen = true;
        QTest::keyClick(q, Qt::Key_Escape);
        // Not from inside the close itself.
        QCOMPARE(f->DrawMode(), int(Form1::ModeQuestions));
        // The switch to the combined mode comes later from the event loop, and the flag is cleared
        // once it has been used.
        QTRY_COMPARE(f->DrawMode(), int(Form1::ModeCombined));
        QVERIFY(!Module公共变量::ReturnToResultFullScreen);
    }

    void answerTimeStartsTheCountdownAndItsEndHidesTheAnswerButtons()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        qint64 now = 1000000;
        // The clock reads the local variable, so the test decides what time it is and moves it by
        // hand.
        SteadyClock::setSource([&now] { return now; });
        Module公共变量::Options().ShowAnswerFrameAfterDone_ChouTi = true;
        // With this option on, the countdown waits for T in the steps below.
        Module公共变量::Options().ChouTiShouDongStartTime = true;
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        f->questions()->ShowQuestionFullScreen();
        QuestionFullScreenWindow* q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        auto* submit = child<QPushButton>(q, "Command提交答案");
        auto* left = child<QLabel>(q, "Label剩余时间");

        // No time limit: T does nothing and the time shows as unlimited.
        QTest::keyClick(q, Qt::Key_Space);
        f->Session()->setFlashingPick(QStringLiteral("2"));
        QTest::keyClick(q, Qt::Key_Space);
        // Question 2's time is 0, so T starts no countdown and the label shows unlimited time.
        QTest::keyClick(q, Qt::Key_T);
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        // The refresh slot is called directly so the label is updated now, without waiting for its
        // timer.
        q->Timer刷新_Timer();
        QCOMPARE(left->text(), QStringLiteral("∞:∞"));

        // 30 seconds, started by hand with T.
        QTest::keyClick(q, Qt::Key_Space);
        f->Session()->setFlashingPick(QStringLiteral("1"));
        QTest::keyClick(q, Qt::Key_Space);
        QVERIFY(!submit->isHidden());
        QTest::keyClick(q, Qt::Key_T);
        QVERIFY(f->countdown()->AnswerCountdownRunning());
        q->Timer刷新_Timer();
        QCOMPARE(left->text(), QStringLiteral("00:30"));
        // B is chosen but never submitted, so the deadline must leave the total unchanged.
        child<QPushButton>(q, "Command答题选择_1")->click();
        // The window was busy: the next tick comes long after the deadline.
        now += 45000;
        // One tick after the jump ends the countdown: the remaining time clamps to 00:00, the
        // submit button and answer pane hide, and no points change.
        f->countdown()->Timer答题计时_Timer();
        q->Timer刷新_Timer();
        QCOMPARE(left->text(), QStringLiteral("00:00"));
        QVERIFY(submit->isHidden());
        QVERIFY(child<QTextEdit>(q, "RichTextBox题目信息_0")->isHidden());
        QCOMPARE(child<QLineEdit>(f.get(), "Text抽题总得分")->text(), QStringLiteral("0"));
        q->close();
    }

    void questionReadAloudStartsTheCountdownUnlessEscCameFirst()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        Module公共变量::Options().ReadafterChou_TiMu = true;
        // The same steps run twice, the second time with Esc before the reading ends; each pass
        // builds its own window and speech backend.
        for (const bool escape : {false, true}) {
            auto f = window();
            auto* speech = new RecordingSpeechBackend(
                {{QStringLiteral("sit/cmn-Latn-pinyin\\Chinese (Mandarin, latin as Pinyin)"), true, false}});
            speech->setKeepsSpeaking(true);
            f->Audio()->setSpeechBackend(std::unique_ptr<SpeechBackend>(speech));
            f->Audio()->setOutputCheck([] { return true; });
            choose(*f, QStringLiteral("三题.docx"));
            f->questions()->ShowQuestionFullScreen();
            // A QPointer becomes null if Esc leads to the window being deleted, which the check at
            // the end of each pass relies on.
            QPointer<QuestionFullScreenWindow> q = f->questions()->QuestionFullScreen();
            QVERIFY(q);
            QTest::keyClick(q, Qt::Key_Space);
            f->Session()->setFlashingPick(QStringLiteral("1"));
            QTest::keyClick(q, Qt::Key_Space);
            QVERIFY(q->isReadingQuestion());
            // Read a second after the question appears; the countdown waits for the end of the reading.
            QTRY_VERIFY_WITH_TIMEOUT(!speech->spoken().isEmpty(), 3000);
            QVERIFY(!f->countdown()->AnswerCountdownRunning());
            if (escape)
                QTest::keyClick(q, Qt::Key_Escape);
            // Ending the speech is what starts the countdown, unless Esc came first.
            speech->finishSpeaking();
            // Gives the end-of-speech handling time to run before the countdown state is checked.
            QTest::qWait(100);
            QCOMPARE(f->countdown()->AnswerCountdownRunning(), !escape);
            if (q)
                q->close();
        }
    }

    void confirmedQuestionStartsItsCountdownASecondLater()
    {
        writeThreeQuestions(QStringLiteral("三题.docx"));
        auto f = window();
        choose(*f, QStringLiteral("三题.docx"));
        confirm(*f, QStringLiteral("1"));
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        // Confirming does not start the countdown at once; it starts about a second later, and the
        // test waits up to 3 s for it.
        QTRY_VERIFY_WITH_TIMEOUT(f->countdown()->AnswerCountdownRunning(), 3000);
        // Publishing the answer stops it.
        child<QPushButton>(f.get(), "Command公布答案")->click();
        // Publishing the answer stops the countdown and disables its start button.
        QVERIFY(!f->countdown()->AnswerCountdownRunning());
        QVERIFY(!child<QPushButton>(f.get(), "Command抽题倒计时开始")->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs every private slot in declaration order, calling
// init() before and cleanup() after each test.
QTEST_MAIN(TestForm1Questions)
#include "test_form1_questions.moc"
