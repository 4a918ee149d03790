/*
 * Widget tests, run with QtTest, for the result panel, the styling of the two result labels and
 * the colouring of the blocked list. ResultDisplay tests size and show a panel, then check its
 * geometry (two caps, the middle, the height handle, the text area), its drag and height limits,
 * and its painting by grabbing images. ResultLabelStyle tests tie two labels to FontSet.dat and
 * TXTColorSet.dat in a temporary program folder; FontDialog and ColorDialog are mostly answered in
 * advance with setNextAnswer and checked through their history, while one test drives the real
 * font dialog. BlockedListColor tests colour the selected line of a QTextEdit and expect a
 * MessageBox prompt when no line is selected.
 */
#include "display/ui/BlockedListColor.h"
#include "core/ui/ColorDialog.h"
#include "core/ui/Dialogs.h"
#include "core/ui/FontDialog.h"
#include "display/FontSetFile.h"
#include "display/ui/ResultDisplay.h"
#include "display/ui/ResultLabelStyle.h"
#include "core/SharedState.h"
#include "TestSupport.h"
#include "display/TextColorSetFile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

// Each private slot runs as one test, in the order declared, under the application that QTEST_MAIN
// creates.
class DisplayWidgetsTest : public QObject
{
    Q_OBJECT

private:
    // Presses the handle, moves by dy and releases; the height the display reports.
    static int drag(ResultDisplay& display, int dy, Qt::MouseButton button = Qt::LeftButton)
    {
        // The handle is found by its object name. Only press and release are sent, dy apart, with
        // no move events between them; the result is the height from the first heightDragged
        // signal, or -1 when none was emitted.
        QWidget* handle = display.findChild<QWidget*>(QStringLiteral("Image改变显示框高度"));
        QSignalSpy spy(&display, &ResultDisplay::heightDragged);
        const QPoint start(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, button, {}, start);
        QTest::mouseRelease(handle, button, {}, start + QPoint(0, dy));
        return spy.isEmpty() ? -1 : spy.takeFirst().at(0).toInt();
    }

    // The pixels of a result label's place that differ from the bare panel: the text's ink.
    static QRect inkBounds(const QImage& image, const QImage& bare, const QRect& place, qint64* ink = nullptr)
    {
        QRect bounds;
        qint64 sum = 0;
        // Scans only the label's rectangle and compares grey levels with the bare panel at the
        // same pixel.
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                const int d = std::abs(qGray(image.pixel(x, y)) - qGray(bare.pixel(x, y)));
                sum += d;
                // Only differences above 40 grey levels count toward the bounds, so faint
                // antialiased edges do not widen them; the ink sum still includes those edges.
                if (d > 40)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        if (ink)
            *ink = sum;
        return bounds;
    }

    static QLabel* resultLabel(QWidget* parent)
    {
        // Centred, with a transparent background, 110-pixel text in white: the same label is used
        // on the display and as the unparented reference, so both paint alike.
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        QFont font = label->font();
        font.setPixelSize(110);
        label->setFont(font);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
        return label;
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
        // At a width of 800, the middle runs from CapWidth to 799 - CapWidth, between the two
        // caps, and is DesignHeight tall.
        QCOMPARE(middle.left(), ResultDisplay::CapWidth);
        QCOMPARE(middle.right(), 800 - ResultDisplay::CapWidth - 1);
        QCOMPARE(middle.height(), ResultDisplay::DesignHeight);
        QCOMPARE(display.leftCapRect().height(), middle.height());
        QCOMPARE(display.rightCapRect().height(), middle.height());
        // The handle fills the middle's last handleHeight rows; the text area leaves handleHeight
        // free at both top and bottom.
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
        // A drag of 5000 pixels, or of a billion, stops at four times the base height.
        QCOMPARE(drag(display, 5000), 4 * base);
        QCOMPARE(drag(display, 1'000'000'000), 4 * base);
        QVERIFY(!display.isDragging());
        // The display waits for the window to apply the height.
        QCOMPARE(display.displayHeight(), base);
        // The drag starts from the display height, still the base, not from the last reported
        // height: base + 37.
        QCOMPARE(drag(display, 37), base + 37);
    }

    void draggingFarUpStopsAtTheBase()
    {
        ResultDisplay display;
        display.resize(800, display.height());
        display.show();
        const int base = display.baseHeight();
        display.setDisplayHeight(3 * base);
        // Starting at three times the base, upward drags stop at the base, and a small one gives 3
        // × base - 10.
        QCOMPARE(drag(display, -5000), base);
        QCOMPARE(drag(display, -1'000'000'000), base);
        QCOMPARE(drag(display, -10), 3 * base - 10);
    }

    void onlyTheLeftButtonDrags()
    {
        ResultDisplay display;
        display.show();
        // A right-button press and release must not start a drag, so no height is reported.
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
            // From the base, the heights 3× and 2× change it and 1× changes it back: three
            // signals.
            display.setDisplayHeight(display.heightForMultiple(k));
            QCOMPARE(display.displayHeight(), k * base);
            QCOMPARE(display.height(), k * base);
            QCOMPARE(display.middleRect().height(), k * base);
            QCOMPARE(display.handleHeight(), k * baseHandle); // the handle scales with the display
        }
        QCOMPARE(changed.size(), 3);
        // Setting the height it already has emits nothing.
        display.setDisplayHeight(base);
        QCOMPARE(changed.size(), 3); // unchanged: no signal
    }

    void heightsOutsideOneToFourTimesAreLimited()
    {
        ResultDisplay display;
        const int base = display.baseHeight();
        // Heights are clamped to 1..4 times the base: 0 gives the base and 100000 gives four times
        // the base.
        display.setDisplayHeight(0);
        QCOMPARE(display.displayHeight(), base);
        display.setDisplayHeight(100'000);
        QCOMPARE(display.displayHeight(), 4 * base);
        display.setBaseHeight(100);
        QCOMPARE(display.baseHeight(), 100);
        // The display was at four times the old base and is now 400, four times the new base of
        // 100.
        QCOMPARE(display.displayHeight(), 400);
        display.setBaseHeight(-5);
        // A negative base is not taken as it is: the base stays above twice the design handle
        // height, so the text area keeps a positive height.
        QVERIFY(display.baseHeight() > 2 * ResultDisplay::DesignHandleHeight);
        QVERIFY(display.textRect().height() > 0);
    }

    void labelsAndQuestionPaneFollowTheDisplay()
    {
        ResultDisplay display;
        auto* label = new QLabel(QStringLiteral("----"), &display);
        auto* label2 = new QLabel(&display);
        auto* pane = new QTextEdit(&display);
        // Every text widget is given the text area's geometry; the question pane reaches 7 pixels
        // to its left and is 11 pixels wider.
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
        // The layout after the deletion must still place the remaining label and skip the deleted
        // one.
        display.resize(700, display.height());
        QCOMPARE(label->geometry(), display.textRect());
    }

    void piecesJoinWithoutASeam()
    {
        ResultDisplay display;
        display.resize(400, display.height());
        // grab() paints the widget without showing it, at the base height.
        const QImage image = display.grab().toImage();
        const int y = display.height() / 2;
        const int join = display.middleRect().left();
        // Across each join between a cap and the middle, the pixel just before and the one just
        // after must be the same colour.
        QCOMPARE(image.pixelColor(join - 1, y), image.pixelColor(join, y));
        const int join2 = display.rightCapRect().left();
        QCOMPARE(image.pixelColor(join2 - 1, y), image.pixelColor(join2, y));
        // Dark behind the text, so white and red stand out.
        const QColor centre = image.pixelColor(display.width() / 2, y);
        QVERIFY2(centre.lightness() < 70, qPrintable(centre.name()));
        // A taller display is painted anew: the old bottom outline is body now.
        const QColor oldBottom = image.pixelColor(display.width() / 2, display.height() - 1);
        display.show();
        display.setDisplayHeight(display.heightForMultiple(2));
        // QTRY_COMPARE waits until the window has applied the new height.
        QTRY_COMPARE(display.height(), 2 * display.baseHeight());
        const QImage taller = display.grab().toImage();
        QCOMPARE(taller.height(), 2 * display.baseHeight());
        // At twice the height, the row that was the bottom outline is now body, and the outline
        // colour has moved to the new last row.
        QVERIFY(taller.pixelColor(display.width() / 2, display.baseHeight() - 1) != oldBottom);
        QCOMPARE(taller.pixelColor(display.width() / 2, taller.height() - 1), oldBottom);
        // The rim is lighter than the body just inside it.
        QVERIFY(image.pixelColor(display.width() / 2, 1).lightness() >
                image.pixelColor(display.width() / 2, 6).lightness());
    }

    // The display paints the result label's big text itself: it looks as the label paints it, and a
    // label showing one text after another keeps nothing of the earlier ones on the screen.
    void resultTextLooksAsTheLabelPaintsIt()
    {
        ResultDisplay display;
        QLabel* label = resultLabel(&display);
        display.setTextWidgets({label});
        display.resize(900, display.height());
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        // The bare panel is grabbed before any text is set; both ink measurements are made against
        // it.
        const QImage bare = display.grab().toImage();
        const QRect place = label->geometry();

        const QString text = QStringLiteral("学生123");
        label->setText(text);
        const QImage painted = display.grab().toImage();
        // The label's own painting over the same panel.
        QLabel* reference = resultLabel(nullptr);
        reference->setText(text);
        reference->resize(place.size());
        // The reference label is painted onto a copy of the bare panel at the result label's
        // place; DrawChildren without DrawWindowBackground paints no background of its own.
        QImage expected = bare;
        {
            QPainter p(&expected);
            reference->render(&p, place.topLeft(), QRegion(), QWidget::DrawChildren);
        }
        delete reference;
        qint64 ink = 0;
        qint64 expectedInk = 0;
        const QRect bounds = inkBounds(painted, bare, place, &ink);
        const QRect expectedBounds = inkBounds(expected, bare, place, &expectedInk);
        QVERIFY(!expectedBounds.isEmpty());
        // Each edge of the ink must lie within 2 pixels of the matching edge of the label's own
        // painting.
        for (const int d : {bounds.left() - expectedBounds.left(), bounds.right() - expectedBounds.right(),
                            bounds.top() - expectedBounds.top(), bounds.bottom() - expectedBounds.bottom()})
            QVERIFY2(std::abs(d) <= 2, qPrintable(QStringLiteral("ink %1,%2 %3x%4, the label's %5,%6 %7x%8")
                                                      .arg(bounds.x()).arg(bounds.y()).arg(bounds.width())
                                                      .arg(bounds.height()).arg(expectedBounds.x())
                                                      .arg(expectedBounds.y()).arg(expectedBounds.width())
                                                      .arg(expectedBounds.height())));
        // The total ink must be within 5 percent of the label's: |ink - expectedInk| × 20 <
        // expectedInk.
        QVERIFY2(std::abs(ink - expectedInk) * 20 < expectedInk, qPrintable(QString::number(ink) + u' ' + QString::number(expectedInk)));

        // One text after another, as a draw flashes: the screen shows the last one only, on the panel.
        for (const QString& next : {QStringLiteral("学生32767"), QStringLiteral("学生8"), QStringLiteral("王")}) {
            label->setText(next);
            // repaint() paints each text at once, instead of merging the texts into one later
            // paint.
            label->repaint();
        }
        QApplication::processEvents();
        // The pixels actually on screen are compared with a fresh grab in the label's place; any
        // trace of an earlier text would differ. Both images are converted to RGB32 so their
        // formats match.
        const QImage onScreen = display.screen()->grabWindow(display.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.copy(place), fresh.copy(place));
    }

    void fontLoadsOntoBothLabels()
    {
        TempProgramFolder folder;
        // Only four lines: bold and italic, the name and a size of 5000, which is outside 1..2160
        // and loads as 80.
        folder.writeGbk(QStringLiteral("FontSet.dat"), QStringLiteral("-1\r\n-1\r\n黑体\r\n5000\r\n"));
        QLabel result, result2;
        ResultLabelStyle style(&result, &result2);
        style.loadFont();
        QCOMPARE(style.font().name, QStringLiteral("黑体"));
        QCOMPARE(style.font().size, 80.0); // 5000 is no size
        for (QLabel* l : {&result, &result2}) {
            QVERIFY(l->font().bold());
            QVERIFY(l->font().italic());
            QCOMPARE(l->font().pointSizeF(), 80.0);
        }
        QVERIFY(!result.font().strikeOut()); // missing lines keep the design values
    }

    void sizeStepsWriteTheFileWithinLimits()
    {
        TempProgramFolder folder;
        QLabel result, result2;
        ResultLabelStyle style(&result, &result2);
        // applySize changes the labels but does not write the file; stepSize writes the file only
        // when the step succeeds.
        style.applySize(345);
        QVERIFY(style.stepSize(0));
        QCOMPARE(result2.font().pointSizeF(), 350.0);
        QCOMPARE(FontSetFile::load().size, 350.0);
        // 350 + 5 = 355 is beyond the limit: the step fails and the labels stay at 350.
        QVERIFY(!style.stepSize(0)); // 355 is too big
        QCOMPARE(result.font().pointSizeF(), 350.0);
        style.applySize(5);
        // 5 - 5 = 0 is too small; the file still holds the 350 from the last successful step.
        QVERIFY(!style.stepSize(1)); // 0 is too small
        QCOMPARE(result.font().pointSizeF(), 5.0);
        QCOMPARE(FontSetFile::load().size, 350.0); // applied sizes are not written
        // A step up from the applied 5 gives 10, and that is written.
        QVERIFY(style.stepSize(0));
        QCOMPARE(FontSetFile::load().size, 10.0);
    }

    void fontDialogAndDefaultFont()
    {
        TempProgramFolder folder;
        // The dialog history is shared by all the tests and is cleared first, so the counts below
        // start from zero.
        FontDialog::clearHistory();
        QLabel result, result2;
        ResultLabelStyle style(&result, &result2);
        style.restoreDefaultFont();
        QCOMPARE(FontSetFile::load(), DisplayFont());
        // The first eight bytes: two 0 lines for bold and italic, then the first two bytes of the
        // GBK name.
        QCOMPARE(folder.readBytes(QStringLiteral("FontSet.dat")).left(8), QByteArray("0\r\n0\r\n\xCB\xCE"));

        // A nullopt answer is a cancelled dialog: chooseFont returns false, and the history still
        // records the preset font, which is the current one at 80.
        FontDialog::setNextAnswer(std::nullopt);
        QVERIFY(!style.chooseFont());
        QCOMPARE(FontDialog::history().size(), 1);
        QCOMPARE(FontDialog::history().first().pointSizeF(), 80.0); // preset with the current font

        // The chosen QFont carries the local family that 宋体 maps to, but the file must still get
        // 宋体.
        QFont chosen = style.font().toQFont(); // the local family of 宋体
        chosen.setPointSize(48);
        chosen.setUnderline(true);
        FontDialog::setNextAnswer(chosen);
        QVERIFY(style.chooseFont());
        const DisplayFont saved = FontSetFile::load();
        QCOMPARE(saved.name, QStringLiteral("宋体"));
        QCOMPARE(saved.size, 48.0);
        QVERIFY(saved.underline);
        QVERIFY(result2.font().underline());
    }

    // The font dialog offers bold and italic for every family, a Chinese one without such faces included;
    // the choice reaches FontSet.dat's first two lines.
    void fontDialogOffersBoldAndItalicForEveryFamily()
    {
        TempProgramFolder folder;
        FontDialog::clearHistory();
        QLabel result, result2;
        ResultLabelStyle style(&result, &result2);
        style.restoreDefaultFont();
        bool offered = false;
        // The zero timer fires once the dialog's modal event loop runs, so the real dialog can be
        // inspected. If its widgets are missing it is closed, chooseFont returns and offered stays
        // false, so the test fails instead of hanging.
        QTimer::singleShot(0, this, [&offered] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* styles = dialog->findChild<QListWidget*>(QStringLiteral("List字形"));
            auto* ok = dialog->findChild<QDialogButtonBox*>(QStringLiteral("Buttons"));
            if (!styles || !ok) {
                dialog->close();
                return;
            }
            QStringList names;
            for (int i = 0; i < styles->count(); ++i)
                names.append(styles->item(i)->text());
            offered = names == QStringList{QStringLiteral("常规"), QStringLiteral("粗体"), QStringLiteral("斜体"),
                                           QStringLiteral("粗斜体")};
            // Row 3 is the fourth entry, 粗斜体, so both bold and italic are chosen.
            styles->setCurrentRow(3);
            ok->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(style.chooseFont());
        QVERIFY(offered);
        const DisplayFont saved = FontSetFile::load();
        QVERIFY(saved.bold);
        QVERIFY(saved.italic);
        QCOMPARE(saved.name, QStringLiteral("宋体")); // the family it stands for here is kept as 宋体
        QVERIFY(folder.readBytes(QStringLiteral("FontSet.dat")).startsWith("-1\r\n-1\r\n"));
        QVERIFY(result.font().bold());
        QVERIFY(result.font().italic());
    }

    void coloursLoadChooseAndCancel()
    {
        TempProgramFolder folder;
        ColorDialog::clearHistory();
        QLabel result, result2;
        ResultLabelStyle style(&result, &result2);
        // A value that is not the default is set first, to show that loadColors replaces it.
        Module公共变量::ScrollColor = 0x123456;
        style.loadColors(); // no file: defaults, written
        QCOMPARE(Module公共变量::ScrollColor, 0xFFFFFFu);
        QCOMPARE(Module公共变量::FlashColor, 0xFF0000u);
        QCOMPARE(folder.readBytes(QStringLiteral("TXTColorSet.dat")), QByteArray("16777215\r\n255\r\n"));
        // The scroll colour goes to the first label and the flash colour to the second.
        QCOMPARE(result.palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(result2.palette().color(QPalette::WindowText), QColor(Qt::red));

        ColorDialog::setNextAnswer(std::nullopt); // cancelled: nothing changes
        QVERIFY(!style.chooseScrollColor());
        // Even a cancelled dialog records its preset, the current scroll colour white, in the
        // history.
        QCOMPARE(ColorDialog::history(), QList<QColor>{QColor(Qt::white)});
        QCOMPARE(Module公共变量::ScrollColor, 0xFFFFFFu);
        QCOMPARE(folder.readBytes(QStringLiteral("TXTColorSet.dat")), QByteArray("16777215\r\n255\r\n"));

        ColorDialog::setNextAnswer(QColor(0, 0, 255));
        QVERIFY(style.chooseFlashColor());
        QCOMPARE(Module公共变量::FlashColor, 0x0000FFu);
        // Blue 0x0000FF is written in BGR order as 16711680 on the flash line; the scroll line
        // stays unchanged.
        QCOMPARE(folder.readBytes(QStringLiteral("TXTColorSet.dat")), QByteArray("16777215\r\n16711680\r\n"));
        QCOMPARE(result2.palette().color(QPalette::WindowText), QColor(0, 0, 255));

        ColorDialog::setNextAnswer(QColor(0x11, 0x22, 0x33));
        QVERIFY(style.chooseScrollColor());
        QCOMPARE(Module公共变量::ScrollColor, 0x112233u);
        QCOMPARE(TextColorSetFile::load().scroll, 0x112233u);

        style.restoreDefaultColors();
        QCOMPARE(TextColorSetFile::load(), TextColors());
        QCOMPARE(Module公共变量::FlashColor, 0xFF0000u);
        // The history is shared, so it is cleared again, leaving later tests an empty one.
        ColorDialog::clearHistory();
    }

    void blockedListSelectionTakesTheEntrysColour()
    {
        TempProgramFolder folder;
        QTextEdit list;
        list.setPlainText(QStringLiteral("张三\n李四\n王五"));
        QTextCursor cursor(list.document());
        // The cursor moves to the second block and selects it, so only 李四 is selected.
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.select(QTextCursor::BlockUnderCursor);
        list.setTextCursor(cursor);

        // Reads the foreground colour of the format after the block's first character.
        auto colourAt = [&](int block) {
            QTextCursor c(list.document()->findBlockByNumber(block));
            c.movePosition(QTextCursor::NextCharacter);
            return c.charFormat().foreground().color();
        };
        const QColor before = colourAt(0);
        // Index 0 colours the selection blue and index 1 colours it red; the blocks before and
        // after keep their colour.
        QVERIFY(BlockedListColor::applyToSelection(&list, 0));
        QCOMPARE(colourAt(1), QColor(0, 0, 255));
        QCOMPARE(colourAt(0), before);
        QCOMPARE(colourAt(2), before);
        QVERIFY(BlockedListColor::applyToSelection(&list, 1));
        QCOMPARE(colourAt(1), QColor(255, 0, 0));
        // A selection is present, so no prompt is shown.
        QVERIFY(MessageBox::history().isEmpty());
        QCOMPARE(BlockedListColor::forIndex(0), 0x0000FFu);
        QCOMPARE(BlockedListColor::forIndex(1), 0xFF0000u);
    }

    void blockedListWithoutSelectionAsksForALine()
    {
        TempProgramFolder folder;
        QTextEdit list;
        list.setPlainText(QStringLiteral("张三\n李四"));
        // A snapshot of the HTML shows that a refused call leaves the text and its formats as they
        // were.
        const QString html = list.toHtml();
        QVERIFY(!BlockedListColor::applyToSelection(&list, 0));
        QCOMPARE(MessageBox::history(), QStringList{QStringLiteral("请先选择一行。")});
        QCOMPARE(list.toHtml(), html);
        MessageBox::clearHistory();
        // An index of 5 and a null list are both refused without any prompt; only a missing
        // selection asks for a line.
        QVERIFY(!BlockedListColor::applyToSelection(&list, 5));
        QVERIFY(!BlockedListColor::applyToSelection(nullptr, 0));
        QVERIFY(MessageBox::history().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DisplayWidgetsTest)
#include "test_display_widgets.moc"
