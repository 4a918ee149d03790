#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "app/ui/Form1.h"
#include "core/ui/TextBoxWidth.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>

#include <memory>

// The main window on the smallest screen the program runs on: the offscreen platform is given one
// 1024x768 screen (see main below).
class TestForm1Display : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_dir;

    static void setAdvancedOpen(Form1& f, bool open)
    {
        auto* button = child<QPushButton>(&f, "Command显示批量抽取");
        // The caption says what a click does: "批量>>" opens the panel.
        if ((button->text() == QStringLiteral("批量>>")) == open)
            button->click();
        QTest::qWait(50);
    }

private slots:
    void init() { m_dir = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_dir.reset(); }

    void screenIsTheSmallestOne()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    }

    // With the advanced panel open the number range still shows its longest values whole.
    void rangeBoxesShowTheirValuesWithTheAdvancedPanelOpen()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        setAdvancedOpen(f, true);
        for (const char* name : {"TextSet_0", "TextSet_1", "TextSet_2"}) {
            auto* box = child<QLineEdit>(&f, name);
            box->setText(QStringLiteral("9999"));
            QTest::qWait(20);
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= LineEditTextWidth(box),
                     qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                    .arg(QString::fromUtf8(name))
                                    .arg(LineEditTextWidth(box))
                                    .arg(box->fontMetrics().horizontalAdvance(box->text()))));
        }
    }

    // Closed, the advanced panel leaves no empty room: the lists' side takes the whole lower part.
    void closedAdvancedPanelLeavesNoEmptyPane()
    {
        Form1 f;
        f.Load(quietStartup());
        QTRY_VERIFY(f.isVisible());
        auto* splitter = child<QSplitter>(&f, "Frame下部分隔线");
        auto* lists = child<QWidget>(&f, "Frame候选及屏蔽");
        for (bool open : {true, false}) {
            setAdvancedOpen(f, open);
            if (open)
                continue;
            QTRY_VERIFY2(lists->width() >= splitter->width() - splitter->handleWidth(),
                         qPrintable(QStringLiteral("%1 of %2 px").arg(lists->width()).arg(splitter->width())));
        }
        // In question mode the answer panel has the left side, panel closed or not.
        f.SwitchDrawMode(Form1::ModeQuestions);
        QTRY_VERIFY(child<QWidget>(&f, "Frame抽题后的答案解析等公布")->isVisible());
        QVERIFY(lists->width() < splitter->width() - splitter->handleWidth());
    }
};

int main(int argc, char** argv) { return RunOnOneScreen<TestForm1Display>(1024, 768, argc, argv); }

#include "test_form1_display.moc"
