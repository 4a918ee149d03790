// The advanced panel on a small classroom screen: every batch control and every condition of the combined
// data lies inside the pane, nothing needs scrolling sideways, and the boxes show their values whole. The
// suite runs once per screen size (SORTILO_SCREEN_WIDTH x SORTILO_SCREEN_HEIGHT, see CMakeLists.txt).
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/SharedState.h"
#include "settings/GeneralOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

// The width a line edit has for its text: inside its frame and the two pixels Qt keeps on each side.
int textRoom(const QLineEdit* e)
{
    // The frame width comes from the style only when the edit draws a frame; a frameless edit
    // gives none of its width to a frame.
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins m = e->textMargins();
    // Both frames, a two-pixel inner margin per side and any text margins set on the edit are
    // taken off. For example, a contents width of 60 with a frame of 2 and no text margins leaves
    // 60 - 4 - 4 = 52 pixels for text.
    return e->contentsRect().width() - 2 * frame - 2 * 2 - m.left() - m.right();
}

} // namespace

// Qt Test runs each private slot as a test, in declaration order, and calls init before and
// cleanup after each one. Every test therefore starts with a fresh temporary program folder and
// default options. The helpers under the second private section are plain methods, not tests.
class TestPanelFit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder for each test keeps files written by one test out of the next.
        m_dir = std::make_unique<TempProgramFolder>();
        // Options go back to a default-constructed GeneralOptions, so settings changed by an
        // earlier test do not carry over.
        Module公共变量::Options() = GeneralOptions();
    }
    // Resetting the pointer removes the folder once the test is over.
    void cleanup() { m_dir.reset(); }

    void screenIsTheConfiguredOne()
    {
        // If the platform did not get the configured size, the layout checks below would say
        // nothing about that size, so this is checked first.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(),
                 QRect(0, 0, SORTILO_SCREEN_WIDTH, SORTILO_SCREEN_HEIGHT));
    }

    void batchPanelShowsEveryControlWithoutSidewaysScrolling()
    {
        Form1 f;
        f.Load(quietStartup());
        // QTRY_VERIFY keeps processing events until the form shows or the timeout passes.
        QTRY_VERIFY(f.isVisible());
        openAdvancedPanel(f);
        verifyNoSidewaysScrolling(f);
        // A QVERIFY failing inside a helper only returns from that helper. The test therefore
        // checks currentTestFailed here and stops, instead of measuring a layout already known to
        // be wrong.
        if (QTest::currentTestFailed())
            return;
        // Positions are measured against the viewport, the part of the scroll area that is
        // actually seen, not against the scrolled widget, which could be wider.
        QWidget* pane = child<QScrollArea>(&f, "Frame批量及答案滚动")->viewport();

        QList<QWidget*> controls{child<QPushButton>(&f, "Command开始批量抽取"),
                                 child<QLineEdit>(&f, "Text要出多少个号码"),
                                 child<QLineEdit>(&f, "Text每行放多少个号码"),
                                 child<QCheckBox>(&f, "Check批量抽取每抽完一个暂停"),
                                 child<QLineEdit>(&f, "Text每抽完一个暂停多少秒"),
                                 child<QPushButton>(&f, "Command开始多次批量抽取")};
        for (int i = 0; i < 5; ++i)
            controls.append(child<QRadioButton>(&f, QStringLiteral("Option时间间隔_%1").arg(i)));
        for (int i = 0; i < 2; ++i)
            controls.append(child<QRadioButton>(&f, QStringLiteral("Option批量抽取的方式_%1").arg(i)));
        // The twenty batch rows come as two screens of ten. Pass 0 checks rows 0 to 9. Pass 1
        // first clicks the switch button and checks rows 10 to 19.
        for (int screen = 0; screen < 2; ++screen) {
            if (screen == 1) {
                child<QPushButton>(&f, "Command单组多批次设置切屏_0")->click();
                QTRY_VERIFY(child<QFrame>(&f, "Frame多次批量抽取的设置2")->isVisible());
            }
            // Each pass checks the fixed controls again along with its own ten rows, so a control
            // that shifts when the screen switches is caught as well.
            QList<QWidget*> rows = controls;
            for (int row = screen * 10; row < screen * 10 + 10; ++row)
                rows << child<QCheckBox>(&f, QStringLiteral("Check选取抽取批次_%1").arg(row))
                     << child<QLineEdit>(&f, QStringLiteral("Text各批次名称_%1").arg(row))
                     << child<QLineEdit>(&f, QStringLiteral("Text各批次数量_%1").arg(row));
            verifyInside(pane, rows);
        }

        // Captions and values whole: the single batch button, the wait buttons, the counts of the rows.
        auto* single = child<QPushButton>(&f, "Command开始批量抽取");
        // A button narrower than its size hint would cut off its caption. The caption is printed
        // when this fails.
        QVERIFY2(single->sizeHint().width() <= single->width(), qPrintable(single->text()));
        for (int i = 0; i < 5; ++i) {
            auto* wait = child<QRadioButton>(&f, QStringLiteral("Option时间间隔_%1").arg(i));
            QVERIFY2(wait->sizeHint().width() <= wait->width(), qPrintable(wait->text()));
        }
        // Name and count boxes of all twenty rows, 0 to 19, are measured. Each text's advance
        // width must fit in textRoom.
        for (int row = 0; row < 20; ++row) {
            for (const char* box : {"Text各批次名称_%1", "Text各批次数量_%1"}) {
                auto* e = child<QLineEdit>(&f, QString::fromUtf8(box).arg(row));
                QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) <= textRoom(e), qPrintable(e->text()));
            }
        }
        auto* count = child<QLineEdit>(&f, "Text要出多少个号码");
        // Typed values are measured rather than the box's current text. Both the three-digit 800
        // and the five-digit 32767 must fit.
        for (const QString& value : {QStringLiteral("800"), QStringLiteral("32767")})
            QVERIFY2(count->fontMetrics().horizontalAdvance(value) <= textRoom(count), qPrintable(value));

        // The rows of the multi-group draw take the same column, on both of their screens.
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        QTRY_VERIFY(child<QFrame>(&f, "Frame多组复合抽取设置")->isVisible());
        for (int screen = 0; screen < 2; ++screen) {
            if (screen == 1) {
                child<QPushButton>(&f, "Command复合抽取设置切屏_0")->click();
                QTRY_VERIFY(child<QFrame>(&f, "Frame多组复合抽取设置2")->isVisible());
            }
            // The switch to the multi-group frame is given a turn of the event loop to lay out
            // before anything is measured.
            QTest::qWait(50);
            verifyNoSidewaysScrolling(f);
            // The multi-group start button is checked on both screens, together with each screen's
            // ten rows of check box, group combo and count box.
            QList<QWidget*> rows{child<QPushButton>(&f, "Command多组复合抽取")};
            for (int row = screen * 10; row < screen * 10 + 10; ++row)
                rows << child<QCheckBox>(&f, QStringLiteral("Check多组复合选择_%1").arg(row))
                     << child<QComboBox>(&f, QStringLiteral("Combo多组复合中的组选择_%1").arg(row))
                     << child<QLineEdit>(&f, QStringLiteral("Text多组复合中每组的数量_%1").arg(row));
            verifyInside(pane, rows);
        }
    }

    void conditionsOfTheCombinedDataLieInsideThePane()
    {
        // The files are written into the temporary folder before the form is created and loaded.
        // The data file holds two lines of three '|'-separated fields, the ZD file has three field
        // names, and the _h file is left empty.
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile.lu"), QStringLiteral("01|男|165\r\n02|女|170\r\n"));
        m_dir->writeGbk(QStringLiteral("ComboDataTempFile_h.lu"), QString());
        m_dir->writeGbk(QStringLiteral("ComboDataZD.lu"), QStringLiteral("学号|性别|身高\r\n"));
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        // The draw mode is switched before the panel is opened, so the panel opens in that mode.
        f.SwitchDrawMode(Form1::ModeCombined);
        openAdvancedPanel(f);
        child<QRadioButton>(&f, "Option批量抽取的方式_1")->click();
        // The second way's caption must be the one expected in this mode; otherwise the frame
        // waited for below is not the one under test.
        QCOMPARE(child<QRadioButton>(&f, "Option批量抽取的方式_1")->text(), QStringLiteral("按条件分类抽取"));
        QTRY_VERIFY(child<QFrame>(&f, "Frame多组复合抽取设置_组合数据")->isVisible());
        QTest::qWait(50);
        verifyNoSidewaysScrolling(f);
        if (QTest::currentTestFailed())
            return;

        QList<QWidget*> controls{child<QPushButton>(&f, "Command多组复合抽取")};
        for (int i = 0; i < 4; ++i) {
            auto* value = child<QLineEdit>(&f, QStringLiteral("Text多组复合_组合数据_被比较的值_%1").arg(i));
            // Each of the four value boxes gets a three-digit value that must fit its text room.
            // On failure the room itself is printed, not the value.
            value->setText(QStringLiteral("170"));
            QVERIFY2(value->fontMetrics().horizontalAdvance(value->text()) <= textRoom(value),
                     qPrintable(QString::number(textRoom(value))));
            controls << child<QCheckBox>(&f, QStringLiteral("Check多组复合选择_组合数据_%1").arg(i))
                     << child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_筛选条件中的项目名称_%1").arg(i))
                     << child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_比较方法_%1").arg(i)) << value
                     << child<QComboBox>(&f, QStringLiteral("Combo多组复合_组合数据_数据类型_%1").arg(i))
                     << child<QLineEdit>(&f, QStringLiteral("Text多组复合_组合数据_每组的数量_%1").arg(i));
        }
        // All controls are checked against the visible pane. Then, leaving out the start button
        // through mid(1), the condition rows are checked against the frame that holds them.
        verifyInside(child<QScrollArea>(&f, "Frame批量及答案滚动")->viewport(), controls);
        // Inside their own frame too.
        verifyInside(child<QFrame>(&f, "Frame多组复合抽取设置_组合数据"), controls.mid(1));
    }

private:
    void openAdvancedPanel(Form1& f)
    {
        auto* toggle = child<QPushButton>(&f, "Command显示批量抽取");
        // The toggle is clicked only while the panel is hidden. Clicking an already open panel
        // would close it again.
        if (!child<QFrame>(&f, "Frame批量抽取")->isVisible())
            toggle->click();
        QTRY_VERIFY(child<QFrame>(&f, "Frame批量抽取")->isVisible());
        // The panel takes its room on the next turn of the event loop.
        QTest::qWait(50);
    }

    // The scrolled pane of the batch panel needs no sideways scrolling.
    void verifyNoSidewaysScrolling(Form1& f)
    {
        auto* scroll = child<QScrollArea>(&f, "Frame批量及答案滚动");
        // The scrolled widget must be no wider than the viewport. Then the scroll bar's range must
        // settle at 0 with the bar hidden; QTRY retries while events are processed.
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
        QTRY_COMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    // Every control lies inside its parent and, left to right, inside the visible pane.
    void verifyInside(QWidget* pane, const QList<QWidget*>& controls)
    {
        for (QWidget* w : controls) {
            // Controls not visible relative to the pane are skipped, such as rows on the other
            // screen or a hidden frame.
            if (!w->isVisibleTo(pane))
                continue;
            const QString name = w->objectName();
            // The control's geometry must lie inside its parent's rect, so the parent clips no
            // part of it.
            QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(name));
            // The top-left is mapped into pane coordinates and r.right() is left + width - 1. A
            // control exactly filling a 300-pixel pane spans 0..299 and passes.
            const QRect r(w->mapTo(pane, QPoint(0, 0)), w->size());
            QVERIFY2(r.left() >= 0 && r.right() <= pane->width() - 1,
                     qPrintable(name + QStringLiteral(" %1..%2 of %3").arg(r.left()).arg(r.right()).arg(pane->width())));
        }
    }

    // Owned by the fixture; init recreates it and cleanup releases it.
    std::unique_ptr<TempProgramFolder> m_dir;
};

int main(int argc, char** argv)
{
    // The fixture is handed to RunOnOneScreen with the build's configured width and height, the
    // same values screenIsTheConfiguredOne compares against.
    return RunOnOneScreen<TestPanelFit>(SORTILO_SCREEN_WIDTH, SORTILO_SCREEN_HEIGHT, argc, argv);
}

#include "test_panel_fit.moc"
