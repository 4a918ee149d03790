// The dialog that marks the result area on a custom full-screen background.
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/SharedState.h"
#include "display/ui/BackgroundAreaDialog.h"
#include "settings/GeneralOptions.h"
#include "settings/ui/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Sends the event directly, with both local and global positions. The left button is held for
// press and move and released on release.
void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A press, a move through the midpoint, a move to the end, then a release, so the dialog sees at
// least one move between press and release.
void drag(BackgroundAreaDialog& d, QPoint from, QPoint to)
{
    mouse(d.Image背景图, QEvent::MouseButtonPress, from);
    mouse(d.Image背景图, QEvent::MouseMove, (from + to) / 2);
    mouse(d.Image背景图, QEvent::MouseMove, to);
    mouse(d.Image背景图, QEvent::MouseButtonRelease, to);
}

// Fractions of the picture area as left, top, width and height. On the 1000x800 image widget this
// gives QRect(200, 240, 600, 240): 0.2·1000, 0.3·800, 0.6·1000 and 0.3·800.
const FullScreenLayout::MarkedArea Stored{0.2, 0.3, 0.6, 0.3};

bool sameArea(const FullScreenLayout::MarkedArea& a, const FullScreenLayout::MarkedArea& b)
{
    // 1 is added to each side because qFuzzyCompare fails for values at or near zero.
    return qFuzzyCompare(1 + a.left, 1 + b.left) && qFuzzyCompare(1 + a.top, 1 + b.top) &&
           qFuzzyCompare(1 + a.width, 1 + b.width) && qFuzzyCompare(1 + a.height, 1 + b.height);
}

} // namespace

class BackgroundAreaTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_picture;

    // The dialog is shown, then sized to 1000x800, and events are processed so the image and frame
    // geometry are settled before they are checked.
    std::unique_ptr<BackgroundAreaDialog> dialog(const QString& picture)
    {
        auto d = std::make_unique<BackgroundAreaDialog>(picture, Stored);
        d->show();
        d->setGeometry(0, 0, 1000, 800);
        QCoreApplication::processEvents();
        return d;
    }

private slots:
    void initTestCase()
    {
        // The 1600x1200 picture differs from the 1000x800 widget. The fractions checked below
        // follow the widget: 100/1000, 100/800, 600/1000 and 500/800.
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        m_picture = m_dir.filePath(QStringLiteral("bg.png"));
        QVERIFY(image.save(m_picture));
    }

    void startsOnTheStoredAreaOverThePicture()
    {
        auto d = dialog(m_picture);
        QCOMPARE(d->objectName(), QStringLiteral("Form设置全屏背景图"));
        QVERIFY(d->hasPicture());
        QCOMPARE(d->Image背景图->geometry(), QRect(0, 0, 1000, 800));
        QCOMPARE(d->Shape1->geometry(), QRect(200, 240, 600, 240));
        QCOMPARE(d->Timer闪滚动显示区域框->interval(), 500);
        // Each timer call switches the frame's style, so two calls give two different styles and
        // one of them holds white.
        d->Timer闪滚动显示区域框_Timer();
        const QString first = d->Shape1->styleSheet();
        d->Timer闪滚动显示区域框_Timer();
        QVERIFY(first != d->Shape1->styleSheet());
        QVERIFY(first.contains(QStringLiteral("white")) || d->Shape1->styleSheet().contains(QStringLiteral("white")));
    }

    void dragMarksOnlyWhileTicked_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("upper left to lower right") << QPoint(100, 100) << QPoint(700, 600);
        QTest::newRow("lower right to upper left") << QPoint(700, 600) << QPoint(100, 100);
        QTest::newRow("lower left to upper right") << QPoint(100, 600) << QPoint(700, 100);
    }
    void dragMarksOnlyWhileTicked()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        auto d = dialog(m_picture);
        drag(*d, from, to);
        // Until the box is ticked, a drag leaves the stored frame in place.
        QCOMPARE(d->Shape1->geometry(), QRect(200, 240, 600, 240)); // not ticked: nothing marked
        d->Check设定滚动显示区域->setChecked(true);
        drag(*d, from, to);
        // All three drag directions give the same rectangle, from the smaller to the larger
        // corner.
        QCOMPARE(d->Shape1->geometry(), QRect(100, 100, 600, 500));
        d->Command确定->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(sameArea(d->area(), {0.1, 0.125, 0.6, 0.625}));
    }

    void areaWithoutSizeKeepsTheStoredOne_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::newRow("a click") << QPoint(300, 300);
        QTest::newRow("no width") << QPoint(300, 500);
        QTest::newRow("no height") << QPoint(600, 300);
    }
    // A drag with no width or no height leaves the stored area unchanged after confirming.
    void areaWithoutSizeKeepsTheStoredOne()
    {
        QFETCH(QPoint, to);
        auto d = dialog(m_picture);
        d->Check设定滚动显示区域->setChecked(true);
        drag(*d, QPoint(300, 300), to);
        d->Command确定->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(sameArea(d->area(), Stored));
    }

    void untouchedConfirmKeepsTheStoredArea()
    {
        auto d = dialog(m_picture);
        d->Command确定->click();
        QVERIFY(sameArea(d->area(), Stored));
    }

    void placeReturnsTheAreaOnConfirmAndNothingOnCancel()
    {
        // singleShot(0) runs inside the modal dialog's own event loop, so the click lands on the
        // open dialog. The button is found by its object name.
        auto clickLater = [](const char* button) {
            QTimer::singleShot(0, [button] {
                QWidget* modal = QApplication::activeModalWidget();
                QVERIFY(modal);
                modal->findChild<QPushButton*>(QString::fromUtf8(button))->click();
            });
        };
        clickLater("Command取消");
        // Cancelling returns no value.
        QVERIFY(!BackgroundAreaDialog::place(m_picture, Stored, nullptr).has_value());
        clickLater("Command确定");
        const auto area = BackgroundAreaDialog::place(m_picture, Stored, nullptr);
        QVERIFY(area.has_value());
        QVERIFY(sameArea(*area, Stored));
    }

    void theOptionsStoreTheMarkedArea()
    {
        TempProgramFolder folder;
        // The global options are reset, so earlier tests do not leak a picture or area into this
        // one.
        Module公共变量::Options() = GeneralOptions();
        OptionsDialog options(OptionsDialog::ServicesFor(nullptr));
        // Marks the area once the modal dialog runs, then confirms.
        auto markLater = [](QPoint from, QPoint to) {
            QTimer::singleShot(0, [from, to] {
                auto* d = qobject_cast<BackgroundAreaDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->setWindowState(Qt::WindowNoState);
                d->setGeometry(0, 0, 1000, 800);
                d->Check设定滚动显示区域->setChecked(true);
                drag(*d, from, to);
                d->Command确定->click();
            });
        };
        // The picture path is supplied as the next file dialog answer, so no file dialog waits for
        // input.
        FileDialog::setNextFileName(m_picture);
        // Dragging from (500, 400) to (100, 200) marks a 400x200 rectangle at (100, 200). That is
        // 0.1 and 0.25 of the width and height, and 0.4 and 0.25 in size.
        markLater(QPoint(500, 400), QPoint(100, 200));
        options.Command设置_全屏时使用自定义背景图->click();
        QVERIFY(options.tem_FSP_FullScreenPic_Xiugai);
        QCOMPARE(options.tem_FSP_FullScreenPic_Path, m_picture);
        QVERIFY(sameArea({options.tem_FSP_FullScreenPic_LeftBL, options.tem_FSP_FullScreenPic_TopBL,
                          options.tem_FSP_FullScreenPic_WidthBL, options.tem_FSP_FullScreenPic_HeightBL},
                         {0.1, 0.25, 0.4, 0.25}));
        // The same picture again, a click without a drag: the marked area stays.
        MessageBox::setNextAnswer(MsgAnswer::Yes);
        markLater(QPoint(300, 300), QPoint(300, 300));
        options.Command设置_全屏时使用自定义背景图->click();
        QVERIFY(sameArea({options.tem_FSP_FullScreenPic_LeftBL, options.tem_FSP_FullScreenPic_TopBL,
                          options.tem_FSP_FullScreenPic_WidthBL, options.tem_FSP_FullScreenPic_HeightBL},
                         {0.1, 0.25, 0.4, 0.25}));
        // Only OK copies the temporary values into the global options checked below.
        options.OKButton->click();
        const GeneralOptions& o = Module公共变量::Options();
        QCOMPARE(o.FullScreenPic_Path, m_picture);
        QVERIFY(
            sameArea({o.FullScreenPic_LeftBL, o.FullScreenPic_TopBL, o.FullScreenPic_WidthBL, o.FullScreenPic_HeightBL},
                     {0.1, 0.25, 0.4, 0.25}));
        // The boxes shown here are cleared, so later tests start with an empty history.
        MessageBox::clearHistory();
    }

    void unreadablePictureLeavesTheDialogWithoutPicture()
    {
        // Both a missing file and an empty path leave the dialog without a picture, and Cancel
        // still rejects it.
        for (const QString& path : {m_dir.filePath(QStringLiteral("missing.jpg")), QString()}) {
            auto d = dialog(path);
            QVERIFY(!d->hasPicture());
            d->Command取消->click();
            QCOMPARE(d->result(), int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(BackgroundAreaTest)
#include "test_background_area.moc"
