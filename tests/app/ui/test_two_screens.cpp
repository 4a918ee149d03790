#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "app/ui/Form1.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/QuestionDesk.h"
#include "core/ui/Dialogs.h"
#include "core/SharedState.h"
#include "display/ui/FullScreenWindow.h"
#include "display/ui/QuestionFullScreenWindow.h"
#include "settings/GeneralOptions.h"
#include "settings/ui/OptionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

// A classroom with two screens: a laptop (1366x768) and a projector to its right (1024x768). The
// offscreen platform is given both (see main below). The full-screen result and question windows open on
// the screen of the main window, or on the screen chosen in the options; the main window stays where it is.
class TestTwoScreens : public QObject
{
    Q_OBJECT

    static QScreen* screenNamed(const char* name)
    {
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->name() == QLatin1String(name))
                return s;
        }
        return nullptr;
    }

    std::unique_ptr<Form1> mainWindowOn(QScreen* screen)
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        f->ResetCandidateList();
        [&] { QTRY_VERIFY(f->isVisible()); }();
        // A first start centres the window once it shows: then it is put on the screen wanted.
        QTest::qWait(50);
        const QRect area = screen->availableGeometry();
        f->move(area.topLeft() + QPoint(60, 60));
        [&] { QTRY_COMPARE(f->screen(), screen); }();
        return f;
    }

    // Chooses the screen in the options dialog (entry by its name, "" for the main window's) and says OK.
    static void chooseInOptions(Form1& f, const QString& screenName)
    {
        f.findChild<QAction*>(QStringLiteral("menu选项设置"))->trigger();
        OptionsDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form选项" && w->isVisible())
                dialog = qobject_cast<OptionsDialog*>(w);
        }
        QVERIFY(dialog);
        QComboBox* combo = child<QComboBox>(dialog, "Combo全屏显示屏幕");
        QCOMPARE(combo->itemText(0), QStringLiteral("主窗口所在的屏幕"));
        const int index = combo->findData(screenName);
        QVERIFY2(index >= 0, qPrintable(screenName));
        combo->setCurrentIndex(index);
        dialog->OKButton->click();
        QTRY_VERIFY(f.isVisible());
    }

    // Opens the full-screen result window (F8) and returns it.
    static QWidget* openResultScreen(Form1& f)
    {
        f.findChild<QAction*>(QStringLiteral("sub_menu_设置全屏模式_单步"))->trigger();
        return f.fullScreen()->FullScreen();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
    }
    void cleanup() { m_dir.reset(); }

    void theTwoScreensAreThere()
    {
        QVERIFY(screenNamed("laptop"));
        QVERIFY(screenNamed("projector"));
        QCOMPARE(screenNamed("projector")->geometry(), QRect(1366, 0, 1024, 768));
    }

    // By default both windows take the screen of the main window, wherever it is.
    void byDefaultTheMainWindowsScreen_data()
    {
        QTest::addColumn<QString>("mainScreen");
        QTest::newRow("main window on the laptop") << QStringLiteral("laptop");
        QTest::newRow("main window on the projector") << QStringLiteral("projector");
    }
    void byDefaultTheMainWindowsScreen()
    {
        QFETCH(QString, mainScreen);
        QScreen* screen = screenNamed(qPrintable(mainScreen));
        auto f = mainWindowOn(screen);

        QPointer<QWidget> w = openResultScreen(*f);
        QVERIFY(w);
        QCOMPARE(w->screen(), screen);
        QCOMPARE(w->geometry(), screen->geometry());
        // On the same screen the main window gives way, as with one screen.
        QVERIFY(!f->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(f->isVisible());

        f->questions()->ShowQuestionFullScreen();
        QPointer<QWidget> q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        QCOMPARE(q->screen(), screen);
        QCOMPARE(q->geometry(), screen->geometry());
        q->close();
        QTRY_VERIFY(!q);
    }

    // Chosen in the options: the projector shows both full-screen windows while the main window stays on
    // the laptop, where it was, shown.
    void theChosenScreen()
    {
        QScreen* laptop = screenNamed("laptop");
        QScreen* projector = screenNamed("projector");
        auto f = mainWindowOn(laptop);
        chooseInOptions(*f, QStringLiteral("projector"));
        QCOMPARE(m_dir->readBytes(QStringLiteral("FullScreenScreen.dat")), QByteArray("projector\r\n"));
        // GeneralSet.dat keeps its keys: the choice is not among them.
        QVERIFY(!m_dir->readBytes(QStringLiteral("GeneralSet.dat")).contains("projector"));
        const QRect mainPlace = f->frameGeometry();

        QPointer<QWidget> w = openResultScreen(*f);
        QVERIFY(w);
        QCOMPARE(w->screen(), projector);
        QCOMPARE(w->geometry(), projector->geometry());
        QVERIFY(f->isVisible());
        QCOMPARE(f->frameGeometry(), mainPlace);
        QCOMPARE(f->screen(), laptop);
        // The keys drive the draw on the projector.
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_Space);
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(f->isVisible());
        QCOMPARE(f->frameGeometry(), mainPlace);

        f->questions()->ShowQuestionFullScreen();
        QPointer<QWidget> q = f->questions()->QuestionFullScreen();
        QVERIFY(q);
        QCOMPARE(q->screen(), projector);
        QCOMPARE(q->geometry(), projector->geometry());
        QVERIFY(f->isVisible());
        QCOMPARE(f->frameGeometry(), mainPlace);
        q->close();
        QTRY_VERIFY(!q);

        // Back to the main window's screen.
        chooseInOptions(*f, QString());
        QCOMPARE(m_dir->readBytes(QStringLiteral("FullScreenScreen.dat")), QByteArray("\r\n"));
        w = openResultScreen(*f);
        QCOMPARE(w->screen(), laptop);
        w->close();
        QTRY_VERIFY(!w);
    }

    // A chosen projector that is not connected now: the main window's screen, and the options keep the
    // choice for when it is back.
    void aChosenScreenThatIsGone()
    {
        m_dir->writeBytes(QStringLiteral("FullScreenScreen.dat"), "HDMI-9\r\n");
        QScreen* laptop = screenNamed("laptop");
        auto f = mainWindowOn(laptop);
        QPointer<QWidget> w = openResultScreen(*f);
        QVERIFY(w);
        QCOMPARE(w->screen(), laptop);
        w->close();
        QTRY_VERIFY(!w);

        f->findChild<QAction*>(QStringLiteral("menu选项设置"))->trigger();
        QWidget* dialog = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t->objectName() == u"Form选项" && t->isVisible())
                dialog = t;
        }
        QVERIFY(dialog);
        QComboBox* combo = child<QComboBox>(dialog, "Combo全屏显示屏幕");
        QCOMPARE(combo->currentData().toString(), QStringLiteral("HDMI-9"));
        QCOMPARE(combo->currentText(), QStringLiteral("HDMI-9（未连接）"));
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(2), QStringLiteral("屏幕2：projector（1024×768）"));
        child<QPushButton>(dialog, "CancelButton")->click();
        QTRY_VERIFY(f->isVisible());
        QCOMPARE(m_dir->readBytes(QStringLiteral("FullScreenScreen.dat")), QByteArray("HDMI-9\r\n"));
    }

private:
    std::unique_ptr<TempProgramFolder> m_dir;
};

int main(int argc, char** argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(R"({"screens": [
        {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96},
        {"name": "projector", "x": 1366, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    TestTwoScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_screens.moc"
