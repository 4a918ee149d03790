/*
 * Qt Test cases for ProjectInfoDialog, the editor for a project's title, review time and review
 * place. Each test builds the dialog from the fixed sample with a callback that records the
 * handed-back values in m_stored. It then drives the buttons or Command确定_Click and checks the
 * boxes, XiangMu.dat in a temporary program folder, the recorded message boxes and the dialog's
 * visibility. init gives every test a fresh folder, an empty message history and no stored value,
 * and cleanup restores the clock and the default locale.
 */
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProjectInfo.h"
#include "settings/ui/ProjectInfoDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Builds a QString from a NUL-terminated UTF-16 literal.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

ProjectInfo sample()
{
    // Braced values go in field order: title, review time, review place, the same order as the
    // lines expected in XiangMu.dat.
    return {u(u"高一(3)班班委选举"), u(u"下周一"), u(u"三楼会议室")};
}

} // namespace

class TestFormProject : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // Cleared so each test's history checks see only the boxes it raised itself.
        MessageBox::clearHistory();
        m_stored.reset();
    }
    void cleanup()
    {
        // Both overrides are undone here as well as in the test, because a failed check in
        // todayThenCancel returns before its own restore.
        Clock::reset();
        QLocale::setDefault(QLocale::c());
        m_dir.reset();
    }

    // The boxes start with the current values; 确定 writes the three lines (a rare character included) and
    // hands the values back.
    void storesTheValues()
    {
        ProjectInfoDialog f(sample(), [this](const ProjectInfo& info) { m_stored = info; });
        f.show();
        QCOMPARE(f.Text项目名称->text(), sample().ProjectTitle);
        QCOMPARE(f.Text评审时间->text(), sample().ReviewTime);
        QCOMPARE(f.Text评审地点->text(), sample().ReviewPlace);
        f.Text项目名称->setText(u(u"龑䶮杯演讲比赛"));
        f.Command确定->click();
        QVERIFY(m_stored);
        QCOMPARE(m_stored->ProjectTitle, u(u"龑䶮杯演讲比赛"));
        // Expected bytes are GBK, with CRLF after every line including the last.
        QCOMPARE(m_dir->readBytes(QStringLiteral("XiangMu.dat")),
                 toGbk(u(u"龑䶮杯演讲比赛\r\n下周一\r\n三楼会议室\r\n")));
        QCOMPARE(LoadProjectInfo().ProjectTitle, u(u"龑䶮杯演讲比赛"));
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // An empty box is refused (blanks count as filled); nothing is stored.
    void emptyBoxesAreRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        for (int box = 0; box < 3; ++box) {
            // Six rows in all: for boxes 0 to 2, an empty text must be refused and a single space
            // must be accepted.
            QTest::addRow("box %d empty", box) << box << QString() << false;
            QTest::addRow("box %d blank", box) << box << QStringLiteral(" ") << true;
        }
    }
    void emptyBoxesAreRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        ProjectInfoDialog f(sample(), [this](const ProjectInfo& info) { m_stored = info; });
        f.show();
        // Array order matches the numbering in the box column.
        QLineEdit* boxes[] = {f.Text项目名称, f.Text评审时间, f.Text评审地点};
        boxes[box]->setText(text);
        f.Command确定_Click();
        QCOMPARE(m_stored.has_value(), accepted);
        QCOMPARE(QFile::exists(m_dir->file(QStringLiteral("XiangMu.dat"))), accepted);
        QCOMPARE(f.isVisible(), !accepted);
        if (!accepted)
            QCOMPARE(MessageBox::history(), QStringList{u(u"各项不能留空！")});
    }

    // "设为今天" writes yyyy/M/d outside a Chinese locale and the locale's short date in one; 取消 afterwards
    // keeps the old values and the file.
    void todayThenCancel()
    {
        // A fixed clock makes the "today" button produce 2026/3/5 on any run date.
        Clock::setSource([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
        QCOMPARE(ProjectInfoDialog::TodayText(QDate(2026, 3, 5)), QStringLiteral("2026/3/5"));
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(ProjectInfoDialog::TodayText(QDate(2026, 3, 5)),
                 QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat));
        // Back to the C locale, so the button below writes the yyyy/M/d form.
        QLocale::setDefault(QLocale::c());

        ProjectInfoDialog f(sample(), [this](const ProjectInfo& info) { m_stored = info; });
        f.show();
        f.Command将评审时间设为今天->click();
        QCOMPARE(f.Text评审时间->text(), QStringLiteral("2026/3/5"));
        QCOMPARE(f.Text项目名称->text(), sample().ProjectTitle);
        f.Command取消->click();
        QVERIFY(!m_stored);
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("XiangMu.dat"))));
    }

    // XiangMu.dat cannot be written: the error names it, the dialog stays open, nothing is handed back.
    void failedWriteKeepsTheDialogOpen()
    {
        // A folder standing at the file's path makes the write fail.
        QVERIFY(QDir().mkpath(m_dir->file(QStringLiteral("XiangMu.dat")))); // a folder where the file belongs
        ProjectInfoDialog f(sample(), [this](const ProjectInfo& info) { m_stored = info; });
        f.show();
        f.Text评审地点->setText(u(u"礼堂"));
        f.Command确定_Click();
        QVERIFY(!m_stored);
        QVERIFY(f.isVisible());
        QCOMPARE(f.Text评审地点->text(), u(u"礼堂"));
        // Exactly one box, the write error.
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY2(MessageBox::history().first().contains(QStringLiteral("XiangMu.dat")),
                 qPrintable(MessageBox::history().first()));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    // Stays empty unless the dialog's callback runs, so it shows whether values were handed back.
    std::optional<ProjectInfo> m_stored;
};

QTEST_MAIN(TestFormProject)
#include "test_form_project.moc"
