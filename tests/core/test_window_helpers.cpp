// Boxes and dialogs belong to the window the user works in; switching a window's stacking keeps its
// native window.
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/ui/SecondaryWindow.h"
#include "core/ui/UiPresenters.h"
#include "core/ui/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestWindowHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallUiPresenters(); }
    void cleanupTestCase()
    {
        MessageBox::setPresenter(nullptr);
        FileDialog::setPresenter(nullptr);
        InputBox::setPresenter(nullptr);
    }

    // How far a frame moves to lie wholly in a screen's free area.
    void shiftIntoArea_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("shift");
        const QRect area(0, 0, 1024, 740); // a 1024x768 screen above a 28-pixel task bar
        QTest::newRow("inside") << QRect(100, 100, 600, 400) << QPoint(0, 0);
        QTest::newRow("touching every edge") << area << QPoint(0, 0);
        QTest::newRow("grown past the bottom") << QRect(100, 400, 600, 661) << QPoint(0, -321);
        QTest::newRow("grown past the right") << QRect(700, 100, 600, 400) << QPoint(-276, 0);
        QTest::newRow("past the bottom right") << QRect(900, 700, 200, 100) << QPoint(-76, -60);
        QTest::newRow("above and left") << QRect(-50, -20, 300, 200) << QPoint(50, 20);
        // Larger than the area: the top left corner stays in it, whatever sticks out at the far side.
        QTest::newRow("taller than the area") << QRect(10, 300, 400, 900) << QPoint(0, -300);
        QTest::newRow("wider and off to the left") << QRect(-300, 10, 1400, 300) << QPoint(300, 0);
        QTest::newRow("empty frame") << QRect() << QPoint(0, 0);
        QTest::newRow("far to the right") << QRect(1900, 900, 400, 300) << QPoint(-1276, -460);
    }
    void shiftIntoArea()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, shift);
        QCOMPARE(ShiftIntoArea(frame, QRect(0, 0, 1024, 740)), shift);
        if (!frame.isEmpty())
            QVERIFY(QRect(0, 0, 1024, 740).contains(frame.translated(shift)) || frame.width() > 1024 ||
                    frame.height() > 740);
    }
    void shiftIntoAreaOfASecondScreen()
    {
        // The area of a projector to the right of a laptop screen.
        const QRect projector(1366, 0, 1024, 768);
        QCOMPARE(ShiftIntoArea(QRect(2000, 500, 500, 400), projector), QPoint(-110, -132));
        QCOMPARE(ShiftIntoArea(QRect(1300, 100, 500, 400), projector), QPoint(66, 0));
    }

    // A window that grows, comes back from maximised, or shows again, is moved wholly onto its screen; a
    // window only moved is left where the user put it.
    void grownWindowMovesOntoItsScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        KeepOnScreenWhenGrown(&window);
        window.resize(300, 200);
        window.move(area.left() + 40, area.top() + 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto wholly = [&] { return area.contains(window.frameGeometry()); };
        QVERIFY(wholly());

        // Moved partly off by the user: stays.
        const QPoint dragged(area.right() - 100, area.top() + 40);
        window.move(dragged);
        QTest::qWait(20);
        QCOMPARE(window.pos(), dragged);

        // Grows past the bottom and the right (a panel opened, a larger font): back on the screen.
        window.move(area.left() + 40, area.bottom() - 250);
        window.resize(area.width() - 20, 400);
        QTRY_VERIFY(wholly());

        // Comes back from minimised to a place partly off the screen (left there while it was minimised).
        window.resize(300, 200);
        window.move(area.left() + 40, area.top() + 40);
        QTRY_VERIFY(wholly());
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        window.move(area.right() - 50, area.bottom() - 50);
        QTest::qWait(20);
        QVERIFY(window.isMinimized());
        window.showNormal();
        QTRY_VERIFY(wholly());

        // Shown again after hiding, at a place off the screen.
        window.hide();
        window.move(area.right() - 50, area.bottom() - 50);
        window.show();
        QTRY_VERIFY(wholly());
    }

    // On top and back: the same native window all along, so a box it owns stays attached to it.
    void switchingOnTopKeepsTheNativeWindow()
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog box(&window);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QWindow* handle = window.windowHandle();
        const WId id = window.winId();
        const QRect geometry = window.geometry();
        for (bool onTop : {true, false}) {
            SetWindowTopmost(&window, !onTop);
            QCOMPARE(window.windowHandle(), handle);
            QCOMPARE(window.winId(), id);
            QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QCOMPARE(handle->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QVERIFY(window.isVisible());
            QCOMPARE(window.geometry(), geometry);
            QVERIFY(box.isVisible());
            QCOMPARE(box.windowHandle()->transientParent(), handle);
        }
    }

    // Right after a dialog closes no window need be active: a box then still belongs to the window the user
    // works in, and stays above it when that window stays on top.
    void boxesBelongToTheWindowInUse()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        {
            QDialog other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.close();
        }
        QCOMPARE(DialogParent(), &main);

        MessageBox::clearHistory();
        QWidget* owner = nullptr;
        bool onTop = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            owner = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->reject();
        });
        QTimer::singleShot(3000, this, [] {
            if (QWidget* left = QApplication::activeModalWidget())
                left->close();
        });
        MessageBox::show(QStringLiteral("无法打开历史记录文件夹"), MsgIcon::Information);
        QCOMPARE(owner, &main);
        QVERIFY(onTop);
    }
};

QTEST_MAIN(TestWindowHelpers)
#include "test_window_helpers.moc"
