#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/RandomSource.h"
#include "core/RunJournal.h"
#include "core/SharedState.h"
#include "core/VerifiableDraw.h"
#include "app/ui/CandidatePanel.h"
#include "app/ui/Form1.h"
#include "settings/GeneralOptions.h"
#include "settings/VerifiableOption.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

void chooseNames(Form1& f)
{
    child<QRadioButton>(&f, "Option抽取方式_1")->click();
    auto* files = child<QComboBox>(&f, "Combo选择姓名文件");
    files->setCurrentIndex(0);
    emit files->activated(0);
    child<QCheckBox>(&f, "Check自动排除已抽2")->setChecked(true);
}

} // namespace

class TestForm1Journal : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        RandomSource::setSeed(5);
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
        InputBox::clearHistory();
        VerifiableOption::save(false);
    }
    void cleanup() { m_dir.reset(); }

    // Each result is in the journal as soon as it is confirmed; the exit sequence writes the history and
    // removes the journal.
    void journalFollowsTheRunAndGoesAtExit()
    {
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("9"));
        f.ResetCandidateList();
        QVERIFY(filesIn(m_dir->path(), RunJournal::fileNamePattern()).isEmpty()); // made by the first result
        f.InstantDraw(0);
        f.InstantDraw(0);
        const QStringList journals = filesIn(m_dir->path(), RunJournal::fileNamePattern());
        QCOMPARE(journals.size(), 1);
        const RunJournal::Content content = RunJournal::read(m_dir->readBytes(journals[0]));
        QCOMPARE(content.records.size(), qsizetype(2));
        QCOMPARE(content.records[1].Item, f.RunRecords()[1].Item);
        QCOMPARE(content.excluded.size(), qsizetype(1));
        QCOMPARE(content.excluded.first(), child<QLineEdit>(&f, "TextSet_3")->text());

        f.CommandExit_Click();
        QVERIFY(filesIn(m_dir->path(), RunJournal::fileNamePattern()).isEmpty());
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("历史记录")), QStringLiteral("*.txt")).size(), 1);
    }

    // A run that ended without its exit sequence is recovered at the next start: its history file, its
    // blocked list, one message with the count.
    void leftOverJournalIsRecoveredAtStartUp()
    {
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/a.txt"), QStringLiteral("甲\r\n乙\r\n丙\r\n丁\r\n"));
        QString blocked;
        {
            Form1 f;
            f.Load(quietStartup());
            chooseNames(f);
            for (int i = 0; i < 3; ++i)
                f.InstantDraw(0);
            blocked = f.candidates()->BlockedText();
            QCOMPARE(blocked.split(QStringLiteral("\r\n")).size(), 3);
            // No exit sequence: as after a crash.
        }
        MessageBox::clearHistory();
        Form1 g;
        g.Load(quietStartup());
        QTRY_VERIFY(!MessageBox::history().isEmpty());
        QVERIFY2(MessageBox::history().first().contains(QStringLiteral("恢复了3条抽取结果")),
                 qPrintable(MessageBox::history().first()));
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("历史记录")), QStringLiteral("*_恢复.txt")).size(), 1);
        QCOMPARE(g.candidates()->BlockedText(), blocked);
        QVERIFY(filesIn(m_dir->path(), RunJournal::fileNamePattern()).isEmpty());
    }

    // With the option on, Start fixes the list and shows the commitment; the result comes from the round;
    // the seed is disclosed on request and the record verifies.
    void verifiableDrawInTheWindow()
    {
        QVERIFY(VerifiableOption::save(true));
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "TextSet_1")->setText(QStringLiteral("30"));
        f.ResetCandidateList();
        InputBox::setNextAnswer(QStringLiteral("2026"));
        child<QPushButton>(&f, "Command开始")->click();
        QCOMPARE(InputBox::history().size(), 1);
        QVERIFY(InputBox::history().first().contains(QStringLiteral("种子承诺值")));
        QTRY_VERIFY(!f.FlashingPick().isEmpty());
        child<QPushButton>(&f, "Command确定")->click();
        const QString drawn = f.RunRecords().last().Item;
        QCOMPARE(child<QLabel>(&f, "Label结果2")->text(), drawn);
        QVERIFY(
            f.findChild<QTextEdit*>(QStringLiteral("Text高级结果"))->toPlainText().contains(QStringLiteral("承诺值")));

        // A second draw from the same list stays in the same round: no new commitment.
        child<QPushButton>(&f, "Command开始")->click();
        child<QPushButton>(&f, "Command确定")->click();
        QCOMPARE(InputBox::history().size(), 1);

        QAction* disclose = f.findChild<QAction*>(QStringLiteral("menu_公开可验证种子"));
        QVERIFY(disclose && disclose->isEnabled());
        disclose->trigger();
        QVERIFY(MessageBox::history().last().contains(QStringLiteral("种子")));
        QVERIFY(!disclose->isEnabled());
        const QStringList records = filesIn(m_dir->file(QStringLiteral("历史记录")), QStringLiteral("*.vrec"));
        QCOMPARE(records.size(), 1);
        const QString text = QString::fromUtf8(m_dir->readBytes(QStringLiteral("历史记录/") + records[0]));
        const VerifyOutcome outcome = VerifyRecord(text);
        QVERIFY2(outcome.ok, qPrintable(outcome.difference));
        QCOMPARE(outcome.results, 2);
        QVERIFY(text.contains(QStringLiteral("公开值 2026")));
        // The results log (what the print dialog prints as the batch results) holds commitment and seed.
        const QString log = f.findChild<QTextEdit*>(QStringLiteral("Text高级结果"))->toPlainText();
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            if (line.startsWith(QStringLiteral("种子 ")) || line.startsWith(QStringLiteral("承诺 ")))
                QVERIFY2(log.contains(line.section(u' ', 1, 1)), qPrintable(line));
        }
        QVERIFY(log.contains(QStringLiteral("种子 ")));
        QVERIFY(text.contains(QStringLiteral("结果 1 ")));
        QVERIFY(text.contains(u' ' + drawn + QStringLiteral("\r\n结果 2")));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

QTEST_MAIN(TestForm1Journal)
#include "test_form1_journal.moc"
