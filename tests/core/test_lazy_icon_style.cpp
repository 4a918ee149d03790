// The menu bar's overflow button gets the style's own picture, read when the button first needs it.
#include "core/ui/LazyIconStyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

// A Qt Test class; QTEST_MAIN below runs each private slot as a test.
class TestLazyIconStyle : public QObject
{
    Q_OBJECT

private slots:
    void overflowButtonShowsTheStylesPicture()
    {
        // Uses the current style's key so that the wrapped style and the reference style are the
        // same kind.
        const QString key = QApplication::style()->name();
        QApplication::setStyle(new LazyIconStyle(key));
        QMainWindow window;
        // Twelve menus do not fit in a window 200 pixels wide, so the menu bar shows its overflow
        // button.
        for (int i = 0; i < 12; ++i)
            window.menuBar()->addMenu(QStringLiteral("菜单%1").arg(i));
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        // Waits, since the button becomes visible only after the layout runs.
        QTRY_VERIFY(button->isVisible());
        const QIcon shown = button->icon();
        QVERIFY(!shown.isNull());
        // A fresh instance of the same style gives the picture the button should show.
        std::unique_ptr<QStyle> plain(QStyleFactory::create(key));
        const QIcon expected = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        // Both the 16-pixel image and the list of available sizes must match.
        QCOMPARE(shown.pixmap(16).toImage(), expected.pixmap(16).toImage());
        QCOMPARE(shown.availableSizes(), expected.availableSizes());
    }
};

QTEST_MAIN(TestLazyIconStyle)
#include "test_lazy_icon_style.moc"
