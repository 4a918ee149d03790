#include "display/TextWidthUnits.h"
#include "display/ui/BusyStatus.h"
#include "display/ui/StatusHintWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <stdexcept>

namespace {

QLabel* label(StatusHintWindow* w)
{
    return w->findChild<QLabel*>(QStringLiteral("Label提示文字"));
}

bool statusWindowExists()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"Form状态提示")
            return true;
    }
    return false;
}

} // namespace

class StatusWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QVERIFY(!BusyStatus::window());
        QVERIFY(!QApplication::overrideCursor());
    }

    void widthFollowsTheWidestText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("units");
        QTest::newRow("four Chinese characters") << QStringList{QStringLiteral("正在读入")} << 8;
        QTest::newRow("eight ASCII characters") << QStringList{QStringLiteral("abcdefgh")} << 8;
        QTest::newRow("empty text") << QStringList{QString()} << 1;
        QTest::newRow("shorter after longer")
            << QStringList{QStringLiteral("正在导入题目，请稍候... 100"), QStringLiteral("完成")} << 27;
        QTest::newRow("a counter that grows")
            << QStringList{QStringLiteral("第9幅"), QStringLiteral("第10幅"), QStringLiteral("第11幅")} << 6;
    }
    void widthFollowsTheWidestText()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, units);
        BusyStatus busy(texts.first());
        StatusHintWindow* w = BusyStatus::window();
        QVERIFY(w);
        const QPoint firstPlace = w->pos();
        for (const QString& text : texts)
            busy.setText(text);
        QCOMPARE(w->widestUnits(), units);
        QCOMPARE(w->width(), StatusHintWindow::CapWidth * 2 + int(std::ceil(units * w->unitWidth())));
        QCOMPARE(w->height(), StatusHintWindow::StripHeight);
        QCOMPARE(w->text(), texts.last());
        QCOMPARE(label(w)->text(), texts.last());
        // Centred on the screen by the widest text.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(w->x(), area.x() + (area.width() - w->width()) / 2);
        QCOMPARE(w->y(), area.y() + (area.height() - w->height()) / 2);
        if (TextWidthUnits(texts.last()) < units)
            QCOMPARE(w->pos(), firstPlace);
    }

    void aFourCharacterTextIsAsWideAsEightLetters()
    {
        int chinese = 0;
        {
            BusyStatus busy(QStringLiteral("请稍候吧"));
            chinese = BusyStatus::window()->width();
        }
        BusyStatus busy(QStringLiteral("wait...!"));
        QCOMPARE(BusyStatus::window()->width(), chinese);
    }

    void aTextWiderThanTheScreenIsCappedAndElided()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QString text = QStringLiteral("正在读入第1幅图片：") + QString(400, u'图') + QStringLiteral(".jpg");
        BusyStatus busy(text);
        StatusHintWindow* w = BusyStatus::window();
        QCOMPARE(w->width(), area.width());
        QCOMPARE(w->x(), area.x());
        QVERIFY(label(w)->text() != text);
        QVERIFY(label(w)->text().endsWith(QChar(0x2026)));
        QCOMPARE(w->text(), text);
        QCOMPARE(label(w)->toolTip(), text);
        QCOMPARE(w->widthForUnits(100000, 800), 800);
        QCOMPARE(w->widthForUnits(1, 800), StatusHintWindow::CapWidth * 2 + int(std::ceil(w->unitWidth())));
    }

    void topmostWithoutFocusAndBusyPointer()
    {
        QVERIFY(!statusWindowExists());
        {
            BusyStatus busy(QStringLiteral("正在打开题库文件......"));
            StatusHintWindow* w = BusyStatus::window();
            QVERIFY(w->isVisible());
            QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
            QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
            QVERIFY(!w->mask().isEmpty());
            // The corners are cut away.
            QVERIFY(!w->mask().contains(QPoint(0, 0)));
            QVERIFY(w->mask().contains(QPoint(w->width() / 2, w->height() / 2)));
            QVERIFY(statusWindowExists());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!statusWindowExists());
        QVERIFY(!QApplication::overrideCursor());
    }

    void showingAgainStartsFromTheDesignedState()
    {
        {
            BusyStatus busy(QStringLiteral("一个相当长的提示文字，比后面的长得多"));
        }
        BusyStatus busy(QStringLiteral("短"));
        QCOMPARE(BusyStatus::window()->widestUnits(), 2);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void nestedOwnersKeepTheWindowUntilTheLastEnds()
    {
        BusyStatus outer(QStringLiteral("正在打开题库文件......"));
        {
            BusyStatus inner(QStringLiteral("正在转换......"));
            QCOMPARE(BusyStatus::window()->text(), QStringLiteral("正在转换......"));
        }
        QVERIFY(BusyStatus::window());
        QCOMPARE(BusyStatus::window()->text(), QStringLiteral("正在打开题库文件......"));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void everyPathOutRestoresPointerAndWindow()
    {
        bool thrown = false;
        try {
            BusyStatus busy(QStringLiteral("正在读入......"));
            throw std::runtime_error("unreadable");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!BusyStatus::window());
        QVERIFY(!QApplication::overrideCursor());
    }

    void repaintingDeliversNoUserInput()
    {
        // A click that waits in the queue while a job runs reaches the button only after the job.
        QPushButton button(QStringLiteral("开始"));
        button.resize(100, 30);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        const QPointF at(10, 10);
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        {
            BusyStatus busy(QStringLiteral("正在读入第1幅图片："));
            for (int i = 2; i <= 50; ++i)
                busy.setText(QStringLiteral("正在读入第") + QString::number(i) + QStringLiteral("幅图片：a.jpg"));
            QCOMPARE(clicks, 0);
        }
        QCOMPARE(clicks, 0);
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(StatusWindowTest)
#include "test_status_window.moc"
