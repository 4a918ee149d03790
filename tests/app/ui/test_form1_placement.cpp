#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "app/ui/Form1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

// Where the main window comes up for a position on the command line, and what place it saves at exit.
// The offscreen platform is given one 1280x1024 screen (see main below).
class TestForm1Placement : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_dir.reset(); }

    void screenIsTheConfiguredOne()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    }

    void commandLinePositionInTwips()
    {
        Form1 f;
        Form1::Startup s = quietStartup();
        s.arguments = {QStringLiteral("3000"), QStringLiteral("2000")};
        f.Load(s);
        QCOMPARE(f.pos(), QPoint(200, 133));
    }

    // A position that would leave the window partly off the screen, or at the top or left edge where it
    // docks and slides away at once, is not taken: the window comes up centred, wholly on the screen.
    void positionOffTheScreenCentresTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("0 0 (docks at once)") << QStringList{QStringLiteral("0"), QStringLiteral("0")};
        QTest::newRow("top edge") << QStringList{QStringLiteral("3000"), QStringLiteral("0")};
        QTest::newRow("99999 twice") << QStringList{QStringLiteral("99999"), QStringLiteral("99999")};
        QTest::newRow("negative") << QStringList{QStringLiteral("-13485"), QStringLiteral("-9180")};
        QTest::newRow("past the bottom") << QStringList{QStringLiteral("3000"), QStringLiteral("12000")};
    }
    void positionOffTheScreenCentresTheWindow()
    {
        QFETCH(QStringList, arguments);
        Form1 f;
        Form1::Startup s = quietStartup();
        s.arguments = arguments;
        f.Load(s);
        const QRect frame(f.pos(), f.size() + QSize(2, 32));
        QVERIFY2(frame.left() > 0 && frame.top() > 0 && QRect(0, 0, 1280, 1024).contains(frame),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QVERIFY(std::abs(frame.center().x() - 640) <= 2);
    }

    // A window docked at an edge (slid away) or partly off the screen at exit keeps the place saved
    // before; a window wholly on the screen saves its own.
    void onlyAPlaceWhollyOnTheScreenIsSaved()
    {
        const QString saved = m_dir->file(QStringLiteral("WindowGeometry.dat"));
        {
            Form1 f;
            f.Load(quietStartup());
            f.move(-899, -612);
            f.CommandExit_Click();
        }
        QVERIFY(!QFile::exists(saved));
        {
            Form1 f;
            f.Load(quietStartup());
            f.move(150, 120);
            f.CommandExit_Click();
        }
        QVERIFY(QFile::exists(saved));
        const QByteArray good = m_dir->readBytes(QStringLiteral("WindowGeometry.dat"));
        for (const QPoint& away : {QPoint(-899, 120), QPoint(150, 0), QPoint(1200, 120), QPoint(150, 900)}) {
            Form1 f;
            f.Load(quietStartup());
            f.move(away);
            f.CommandExit_Click();
            QCOMPARE(m_dir->readBytes(QStringLiteral("WindowGeometry.dat")), good);
        }
        // The next start opens at the place saved last.
        Form1 f;
        f.Load(quietStartup());
        QCOMPARE(f.pos(), QPoint(150, 120));
    }

    // At a first start's 1000-pixel width the answer panel of question mode shows its total box whole, wide
    // enough for a long total, without scrolling sideways.
    void questionPanelFitsTheFirstStartWidth()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        QVERIFY(f.width() <= 1000);
        f.SelectDrawModeFromMenu(Form1::ModeQuestions);
        QLineEdit* total = child<QLineEdit>(&f, "Text抽题总得分");
        QTRY_VERIFY(total->isVisible());
        QTest::qWait(50); // the answer panel takes its room on the next turn of the event loop
        // A hundred questions of -99.5 points.
        total->setText(QStringLiteral("-9950.5"));
        auto* scroll = child<QScrollArea>(&f, "Frame批量及答案滚动");
        const QRect shown(total->mapTo(scroll->viewport(), QPoint(0, 0)), total->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4 in a viewport %5 wide, window %6 wide")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(scroll->viewport()->width())
                                .arg(f.width())));
        // The text fits inside the frame and the line edit's text margins.
        QVERIFY(total->fontMetrics().horizontalAdvance(total->text()) + 8 <= total->contentsRect().width());
    }

    // A window that grows (a larger display, a panel opened, a drag of its corner) is moved back wholly onto
    // the screen; before, its bottom could sit below the screen's.
    void grownWindowIsMovedBackOntoTheScreen()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        const QRect screen(0, 0, 1280, 1024);
        auto wholly = [&] {
            return screen.contains(f.frameGeometry()) ? QString()
                                                      : QStringLiteral("%1,%2 %3x%4")
                                                            .arg(f.frameGeometry().x())
                                                            .arg(f.frameGeometry().y())
                                                            .arg(f.frameGeometry().width())
                                                            .arg(f.frameGeometry().height());
        };
        f.move(screen.right() - f.frameGeometry().width() - 10, screen.bottom() - f.frameGeometry().height() - 10);
        QTRY_COMPARE(wholly(), QString());
        f.resize(f.width() + 200, f.height() + 150);
        QTRY_COMPARE(wholly(), QString());

        // The batch panel opened at the right edge widens the window: it stays on the screen.
        f.move(screen.right() - f.frameGeometry().width() - 2, f.y());
        child<QPushButton>(&f, "Command显示批量抽取")->click();
        QTest::qWait(50);
        QTRY_COMPARE(wholly(), QString());
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

int main(int argc, char** argv) { return RunOnOneScreen<TestForm1Placement>(1280, 1024, argc, argv); }

#include "test_form1_placement.moc"
