/*
 * Tests the main window's output side: starting clone windows from the count box, its GO button
 * and the menu, writing history files on exit, the project settings dialog and the print dialog.
 * init swaps the clone launcher for one that records each program and argument list in m_starts
 * and reports success. Tests count and inspect those starts without running any process. Each test
 * gets a fresh program folder, and cleanup restores the launcher and the clock.
 */
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "app/ui/CandidatePanel.h"
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// One recorded clone start: the executable and the arguments it would get.
struct Start
{
    QString program;
    QStringList arguments;
};

} // namespace

class TestForm1Output : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        MessageBox::clearHistory();
        InputBox::clearHistory();
        m_starts.clear();
        // Returning true reports each start as successful, so the window goes on to the next
        // clone.
        OutputMenu::SetCloneLauncherForTesting([this](const QString& program, const QStringList& arguments) {
            m_starts.append({program, arguments});
            return true;
        });
    }
    void cleanup()
    {
        OutputMenu::SetCloneLauncherForTesting({});
        // Undoes a fixed clock a test may have set, so later tests see real time.
        Clock::reset();
        m_dir.reset();
    }

    // The count box: whole numbers from its leading number, halves to even; each window 800/600 twips further.
    void clonesFromTheCountBox_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("started");
        QTest::newRow("3") << QStringLiteral("3") << 3;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        // An empty box, a negative number and text with no leading number all start nothing.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("negative") << QStringLiteral("-2") << 0;
        QTest::newRow("text") << QStringLiteral("abc") << 0;
        // A half rounds to the even neighbour, so 2.5 gives 2, not 3.
        QTest::newRow("half to even") << QStringLiteral("2.5") << 2;
        QTest::newRow("at most nine") << QStringLiteral("50") << 9;
    }
    void clonesFromTheCountBox()
    {
        QFETCH(QString, count);
        QFETCH(int, started);
        Form1 f;
        f.Load(quietStartup());
        // Moving the window makes the expected offsets depend on a known position instead of
        // wherever it first opened.
        f.move(100, 50);
        child<QLineEdit>(&f, "Text分身个数")->setText(count);
        f.output()->StartClones();
        QCOMPARE(m_starts.size(), started);
        // The window position in twips. Clone i, counting from 0, gets left + 800·(i+1) and top +
        // 600·(i+1), so the second clone starts 1600 to the right of the window and 1200 below it.
        const int left = f.x() * TwipsPerPixel, top = f.y() * TwipsPerPixel;
        for (int i = 0; i < m_starts.size(); ++i) {
            // Every clone runs this same executable. Only the position arguments differ.
            QCOMPARE(m_starts[i].program, QCoreApplication::applicationFilePath());
            QCOMPARE(m_starts[i].arguments,
                     (QStringList{QString::number(left + 800 * (i + 1)), QString::number(top + 600 * (i + 1))}));
        }
        // The settings were saved first, for the new windows to read.
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("Setting.lu"))));
    }

    // GO beside the count box starts the windows the box asks for.
    void goButtonStartsTheClones()
    {
        Form1 f;
        f.Load(quietStartup());
        child<QLineEdit>(&f, "Text分身个数")->setText(QStringLiteral("2"));
        // Clicking GO must give the same count as calling StartClones with the box's value.
        child<QPushButton>(&f, "Command开始分身")->click();
        QCOMPARE(m_starts.size(), 2);
    }

    // The menu asks for 2 to 10 windows; "2" starts one more, anything else starts nothing.
    void cloneMenu_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("started");
        QTest::newRow("2") << QStringLiteral("2") << false << 1;
        QTest::newRow("1") << QStringLiteral("1") << false << 0;
        QTest::newRow("11") << QStringLiteral("11") << false << 0;
        QTest::newRow("text") << QStringLiteral("x") << false << 0;
        // A cancelled prompt counts as an invalid answer and gets the same range message.
        QTest::newRow("cancel") << QString() << true << 0;
    }
    void cloneMenu()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cancel);
        QFETCH(int, started);
        Form1 f;
        f.Load(quietStartup());
        QAction* menu = f.findChild<QAction*>(QStringLiteral("menu_分身术多个抽取器同时工作"));
        QVERIFY(menu->isEnabled());
        // An empty optional is how InputBox models Cancel.
        InputBox::setNextAnswer(cancel ? std::nullopt : std::optional<QString>(answer));
        menu->trigger();
        QCOMPARE(InputBox::history().last(), QStringLiteral("你希望有多少个抽取器同时工作？输入2-10的数字。"));
        QCOMPARE(m_starts.size(), started);
        // After the menu starts a clone, the count box reads "1". A refused answer leaves the
        // range message as the last one shown.
        if (started)
            QCOMPARE(child<QLineEdit>(&f, "Text分身个数")->text(), QStringLiteral("1"));
        else
            QCOMPARE(MessageBox::history().last(), QStringLiteral("你必须输入2-10的数字！"));
    }

    // Two windows on one program folder that exit within the same second keep both history files.
    void twoWindowsExitingInTheSameSecond()
    {
        // A fixed clock puts both exits in the same second, which makes the first history file's
        // name predictable.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)); });
        Form1 a, b;
        a.Load(quietStartup());
        b.Load(quietStartup());
        for (Form1* f : {&a, &b}) {
            // Each window draws once: start, wait until a name is flashing, confirm. That leaves
            // exactly one run record to be written on exit.
            f->candidates()->FillCandidateList(1, 60, 1, QString());
            f->Command开始_Click();
            QTRY_VERIFY(!f->FlashingPick().isEmpty());
            f->Command确定_Click();
            QCOMPARE(f->RunRecords().size(), 1);
        }
        const QString drawnA = a.RunRecords().first().Item, drawnB = b.RunRecords().first().Item;
        a.CommandExit_Click();
        b.CommandExit_Click();
        // Sorted by name, the first file takes the plain timestamp name. Two files means the
        // second exit did not overwrite the first.
        const QStringList files = QDir(m_dir->file(QStringLiteral("历史记录"))).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.first(), QStringLiteral("2026_12_13_09时05分07秒.txt"));
        const QString first = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + files[0]));
        const QString second = fromGbk(m_dir->readBytes(QStringLiteral("历史记录/") + files[1]));
        // Each file's last line ends with ☆ and the item its own window drew. This ties the
        // plain-named file to the window that exited first.
        QVERIFY(first.trimmed().endsWith(u'☆' + drawnA));
        QVERIFY(second.trimmed().endsWith(u'☆' + drawnB));
    }

    // The export menu items are there to use: the project dialog edits the values the template reads.
    void projectMenuOpensTheDialog()
    {
        Form1 f;
        f.Load(quietStartup());
        for (const char* name : {"menu_打印历史记录", "menu_编辑打印模板", "menu_项目设置"})
            QVERIFY2(f.findChild<QAction*>(QString::fromUtf8(name))->isEnabled(), name);
        f.findChild<QAction*>(QStringLiteral("menu_项目设置"))->trigger();
        // Looks among visible top-level widgets for the project dialog. It yields null when the
        // menu opened nothing.
        auto* dialog = qobject_cast<QDialog*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == u"Form项目设置" && w->isVisible())
                    return w;
            return static_cast<QWidget*>(nullptr);
        }());
        QVERIFY(dialog);
        // The main window hides while the dialog is open and shows again once it is confirmed.
        QVERIFY(!f.isVisible());
        child<QLineEdit>(dialog, "Text项目名称")->setText(QStringLiteral("A"));
        child<QLineEdit>(dialog, "Text评审时间")->setText(QStringLiteral("B"));
        child<QLineEdit>(dialog, "Text评审地点")->setText(QStringLiteral("C"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command确定"))->click();
        QCOMPARE(f.projects()->ProjectInformation().ProjectTitle, QStringLiteral("A"));
        QCOMPARE(f.projects()->ProjectInformation().ReviewPlace, QStringLiteral("C"));
        QVERIFY(f.isVisible());
    }

    // 即时打印 opens the print dialog on the batch results; closing it brings the main window back.
    void printButtonOpensTheDialogOnTheBatchResults()
    {
        Form1 f;
        f.Load(quietStartup());
        // Waiting until the window is visible makes the later hidden check prove the print dialog
        // hid it.
        QTRY_VERIFY(f.isVisible());
        child<QTextEdit>(&f, "Text高级结果")->setPlainText(QStringLiteral("01☆2026/12/13 9:05:07☆张三"));
        child<QPushButton>(&f, "Command打印批量抽取结果")->click();
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Form打印抽取结果" && w->isVisible())
                dialog = w;
        QVERIFY(dialog);
        QVERIFY(!f.isVisible());
        QCOMPARE(child<QTextEdit>(dialog, "RichTextBox打印内容显示")->toPlainText(),
                 QStringLiteral("01☆2026/12/13 9:05:07☆张三"));
        child<QPushButton>(dialog, "Command退出")->click();
        QVERIFY(f.isVisible());
        // Leaving the print dialog writes PrintSet.dat into the program folder.
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("PrintSet.dat"))));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    // Filled by the launcher installed in init and cleared there, so each test counts only its own
    // starts.
    QList<Start> m_starts;
};

QTEST_MAIN(TestForm1Output)
#include "test_form1_output.moc"
