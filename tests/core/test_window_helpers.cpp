// Boxes and dialogs belong to the window the user works in; switching a window's stacking keeps its
// native window.
#include "TestSupport.h"
#include "core/Dialogs.h"
#include "core/ui/UiPresenters.h"
#include "core/ui/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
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
