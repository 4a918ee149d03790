#include "BlockedListColor.h"
#include "Dialogs.h"
#include "ResultDisplay.h"
#include "TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

class DisplayWidgetsTest : public QObject
{
    Q_OBJECT

private:
    // Presses the handle, moves by dy and releases; the height the display reports.
    static int drag(ResultDisplay& display, int dy, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* handle = display.findChild<QWidget*>(QStringLiteral("Image改变显示框高度"));
        QSignalSpy spy(&display, &ResultDisplay::heightDragged);
        const QPoint start(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, button, {}, start);
        QTest::mouseRelease(handle, button, {}, start + QPoint(0, dy));
        return spy.isEmpty() ? -1 : spy.takeFirst().at(0).toInt();
    }

private slots:
    void handleLiesAlongTheBottomOfTheMiddle()
    {
        ResultDisplay display;
        display.resize(800, display.height());
        display.show();
        QWidget* handle = display.findChild<QWidget*>(QStringLiteral("Image改变显示框高度"));
        QVERIFY(handle);
        QCOMPARE(display.heightHandle(), handle);
        const QRect middle = display.middleRect();
        QCOMPARE(middle.left(), ResultDisplay::CapWidth);
        QCOMPARE(middle.right(), 800 - ResultDisplay::CapWidth - 1);
        QCOMPARE(middle.height(), ResultDisplay::DesignHeight);
        QCOMPARE(display.leftCapRect().height(), middle.height());
        QCOMPARE(display.rightCapRect().height(), middle.height());
        QCOMPARE(handle->geometry(), QRect(middle.left(), middle.bottom() - display.handleHeight() + 1, middle.width(),
                                           display.handleHeight()));
        QCOMPARE(display.textRect(), QRect(middle.left(), display.handleHeight(), middle.width(),
                                           middle.height() - 2 * display.handleHeight()));
    }

    void draggingFarDownStopsAtFourTimesTheBase()
    {
        ResultDisplay display;
        display.resize(800, display.height());
        display.show();
        const int base = display.baseHeight();
        QCOMPARE(drag(display, 5000), 4 * base);
        QCOMPARE(drag(display, 1'000'000'000), 4 * base);
        QVERIFY(!display.isDragging());
        // The display waits for the window to apply the height.
        QCOMPARE(display.displayHeight(), base);
        QCOMPARE(drag(display, 37), base + 37);
    }

    void draggingFarUpStopsAtTheBase()
    {
        ResultDisplay display;
        display.resize(800, display.height());
        display.show();
        const int base = display.baseHeight();
        display.setDisplayHeight(3 * base);
        QCOMPARE(drag(display, -5000), base);
        QCOMPARE(drag(display, -1'000'000'000), base);
        QCOMPARE(drag(display, -10), 3 * base - 10);
    }

    void onlyTheLeftButtonDrags()
    {
        ResultDisplay display;
        display.show();
        QCOMPARE(drag(display, 100, Qt::RightButton), -1);
        QVERIFY(!display.isDragging());
    }

    void multiplesSetTheHeight()
    {
        ResultDisplay display;
        display.resize(800, display.height());
        QSignalSpy changed(&display, &ResultDisplay::displayHeightChanged);
        const int base = display.baseHeight();
        const int baseHandle = display.handleHeight();
        for (int k : {3, 2, 1}) {
            display.setDisplayHeight(display.heightForMultiple(k));
            QCOMPARE(display.displayHeight(), k * base);
            QCOMPARE(display.height(), k * base);
            QCOMPARE(display.middleRect().height(), k * base);
            QCOMPARE(display.handleHeight(), k * baseHandle); // the handle scales with the display
        }
        QCOMPARE(changed.size(), 3);
        display.setDisplayHeight(base);
        QCOMPARE(changed.size(), 3); // unchanged: no signal
    }

    void heightsOutsideOneToFourTimesAreLimited()
    {
        ResultDisplay display;
        const int base = display.baseHeight();
        display.setDisplayHeight(0);
        QCOMPARE(display.displayHeight(), base);
        display.setDisplayHeight(100'000);
        QCOMPARE(display.displayHeight(), 4 * base);
        display.setBaseHeight(100);
        QCOMPARE(display.baseHeight(), 100);
        QCOMPARE(display.displayHeight(), 400);
        display.setBaseHeight(-5);
        QVERIFY(display.baseHeight() > 2 * ResultDisplay::DesignHandleHeight);
        QVERIFY(display.textRect().height() > 0);
    }

    void labelsAndQuestionPaneFollowTheDisplay()
    {
        ResultDisplay display;
        auto* label = new QLabel(QStringLiteral("----"), &display);
        auto* label2 = new QLabel(&display);
        auto* pane = new QTextEdit(&display);
        display.setTextWidgets({label, label2});
        display.setQuestionPane(pane);
        display.resize(900, display.height());
        display.show();
        display.setDisplayHeight(display.heightForMultiple(2));
        QCOMPARE(label->geometry(), display.textRect());
        QCOMPARE(label2->geometry(), display.textRect());
        const QRect t = display.textRect();
        QCOMPARE(pane->geometry(), QRect(t.left() - 7, t.top(), t.width() + 11, t.height()));
        delete label2; // a deleted label is simply forgotten
        display.resize(700, display.height());
        QCOMPARE(label->geometry(), display.textRect());
    }

    void piecesJoinWithoutASeam()
    {
        ResultDisplay display;
        display.resize(400, display.height());
        const QImage image = display.grab().toImage();
        const int y = display.height() / 2;
        const int join = display.middleRect().left();
        QCOMPARE(image.pixelColor(join - 1, y), image.pixelColor(join, y));
        const int join2 = display.rightCapRect().left();
        QCOMPARE(image.pixelColor(join2 - 1, y), image.pixelColor(join2, y));
        // Dark behind the text, so white and red stand out.
        const QColor centre = image.pixelColor(display.width() / 2, y);
        QVERIFY2(centre.lightness() < 70, qPrintable(centre.name()));
        // The rim is lighter than the body just inside it.
        QVERIFY(image.pixelColor(display.width() / 2, 1).lightness() >
                image.pixelColor(display.width() / 2, 6).lightness());
    }

    void blockedListSelectionTakesTheEntrysColour()
    {
        TempProgramFolder folder;
        QTextEdit list;
        list.setPlainText(QStringLiteral("张三\n李四\n王五"));
        QTextCursor cursor(list.document());
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.select(QTextCursor::BlockUnderCursor);
        list.setTextCursor(cursor);

        auto colourAt = [&](int block) {
            QTextCursor c(list.document()->findBlockByNumber(block));
            c.movePosition(QTextCursor::NextCharacter);
            return c.charFormat().foreground().color();
        };
        const QColor before = colourAt(0);
        QVERIFY(BlockedListColor::applyToSelection(&list, 0));
        QCOMPARE(colourAt(1), QColor(0, 0, 255));
        QCOMPARE(colourAt(0), before);
        QCOMPARE(colourAt(2), before);
        QVERIFY(BlockedListColor::applyToSelection(&list, 1));
        QCOMPARE(colourAt(1), QColor(255, 0, 0));
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(BlockedListColor::forIndex(0), 0x0000FFu);
        QCOMPARE(BlockedListColor::forIndex(1), 0xFF0000u);
    }

    void blockedListWithoutSelectionAsksForALine()
    {
        TempProgramFolder folder;
        QTextEdit list;
        list.setPlainText(QStringLiteral("张三\n李四"));
        const QString html = list.toHtml();
        QVERIFY(!BlockedListColor::applyToSelection(&list, 0));
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("请先选择一行。")});
        QCOMPARE(list.toHtml(), html);
        MessageBox::clearHistory();
        QVERIFY(!BlockedListColor::applyToSelection(&list, 5));
        QVERIFY(!BlockedListColor::applyToSelection(nullptr, 0));
        QVERIFY(MessageBox::history().isEmpty());
    }
};

QTEST_MAIN(DisplayWidgetsTest)
#include "test_display_widgets.moc"
