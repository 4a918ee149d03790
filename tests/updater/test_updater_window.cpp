// The updater's window.
#include "TestSupport.h"
#include "updater/ui/FormUpdate.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestUpdaterWindow : public QObject
{
    Q_OBJECT

private slots:
    // 详细↓ opens the log below at the window's width and a height that shows it; 隐藏↑ closes it again.
    // The window never shrinks to fit and clip the log.
    void detailsShowTheLogWithoutShrinkingTheWindow()
    {
        TempProgramFolder folder;
        UpdateJob::Config config;
        config.tool = UpdateJob::ProgramUpdate();
        config.programFolder = folder.path();
        FormUpdate form(config, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int width = form.width();
        auto* details = form.findChild<QPushButton*>(QStringLiteral("command详细"));
        auto* log = form.findChild<QListWidget*>(QStringLiteral("ListOut"));
        QVERIFY(details && log);
        details->click();
        QCOMPARE(details->text(), QStringLiteral("隐藏↑"));
        QVERIFY(log->isVisible());
        QCOMPARE(form.width(), width);
        QVERIFY(form.height() >= 5295 / 15);
        QVERIFY(log->height() >= log->fontMetrics().height() * 5);
        // A line of the log shows whole.
        const QString line = QStringLiteral("(12:05:09) > 完成:42% 平均速度:1234.56KB/S 剩余时间:00:01:05");
        QVERIFY2(log->viewport()->width() >= log->fontMetrics().horizontalAdvance(line),
                 qPrintable(QString::number(log->viewport()->width())));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("详细↓"));
        QVERIFY(!log->isVisible());
        QCOMPARE(form.width(), width);
    }
};

QTEST_MAIN(TestUpdaterWindow)
#include "test_updater_window.moc"
