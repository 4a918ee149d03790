#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "app/ui/Form1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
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

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

int main(int argc, char** argv) { return RunOnOneScreen<TestForm1Placement>(1280, 1024, argc, argv); }

#include "test_form1_placement.moc"
