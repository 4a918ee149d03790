// Pictures of names in the main window and the full-screen window: the preload (asking, cancelling,
// skipping damaged files), the picture beside a rolling name and with a result, and the folder check.
#include "FormTestHelpers.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "core/ui/WindowHelpers.h"
#include "display/PictureList.h"
#include "display/ui/BusyStatus.h"
#include "display/ui/FullScreenWindow.h"
#include "display/ui/StatusHintWindow.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// The start of the question asked before loading pictures. asked() searches the whole history for
// it.
const QString Ask = QStringLiteral("需要滚动文本的同时滚动对应图片?");
// The start of the single report listing pictures that failed to load.
const QString Problems = QStringLiteral("在导入图片过程中遇到问题：");

// Encodes a solid-colour image of the given size as JPEG bytes in memory, so tests can write real,
// decodable pictures.
QByteArray jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    return bytes;
}

// True when any shown message starts with the load question, wherever it falls among other
// messages.
bool asked()
{
    for (const QString& text : MessageBox::history())
        if (text.startsWith(Ask))
            return true;
    return false;
}

} // namespace

class TestForm1Pictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    QStringList m_opened;

    // Every picture goes into the shared Public folder, used unless a folder per names file is
    // switched on.
    void writePicture(const QString& file, const QByteArray& bytes)
    {
        m_dir->writeBytes(QStringLiteral("图片列表/Public/") + file, bytes);
    }

    // A loaded window in text mode; the names file is chosen when given.
    std::unique_ptr<Form1> window(const QString& namesFile = {})
    {
        auto f = std::make_unique<Form1>();
        f->Load(quietStartup());
        // The option button switches the window to text mode the same way a click does.
        child<QRadioButton>(f.get(), "Option抽取方式_1")->click();
        if (!namesFile.isEmpty()) {
            auto* files = child<QComboBox>(f.get(), "Combo选择姓名文件");
            files->setCurrentIndex(files->findText(namesFile));
            // setCurrentIndex does not emit activated, which only fires on user choice, so it is
            // emitted by hand to run the window's file-change handling.
            emit files->activated(files->currentIndex());
        }
        return f;
    }

    // Flashing ticks until the name rolls by.
    static bool rollTo(Form1& f, const QString& name)
    {
        // Each call is one flashing tick. The cap of 500 makes a name that never appears fail the
        // test instead of looping forever.
        for (int i = 0; i < 500; ++i) {
            f.TimerCreating_Timer();
            if (f.FlashingPick() == name)
                return true;
        }
        return false;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempProgramFolder>();
        // A fixed seed makes the order in which names roll by repeatable.
        RandomSource::setSeed(5);
        Module公共变量::Options() = GeneralOptions();
        MessageBox::clearHistory();
        m_opened.clear();
        SetShellOpenHandler([this](const QString& path) {
            m_opened.append(path);
            return true;
        });
        // Three names. Tests decide which of them get pictures.
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/名单.txt"), QStringLiteral("张三\r\n李四\r\n王五\r\n"));
    }
    void cleanup()
    {
        SetShellOpenHandler({});
        MessageBox::clearHistory();
        // After every test no busy status window may be left, whether the preload finished or was
        // cancelled.
        QVERIFY(!BusyStatus::window());
        m_dir.reset();
    }

    // The extension check ignores case, so 张三.JPG loads, while a .jpeg file is not taken. One
    // picture is loaded, and the picture label shows only while a name that has one is rolling.
    void pictureShownForOneNameAndNoneForTheOther()
    {
        writePicture(QStringLiteral("张三.JPG"), jpeg(800, 600));
        writePicture(QStringLiteral("李四.jpeg"), jpeg(800, 600)); // not a picture file
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        auto f = window(QStringLiteral("名单.txt"));
        QVERIFY(asked());
        // Blocks until the preload started by choosing the file has finished.
        f->pictureLoader()->waitForPicturePreload();
        QVERIFY(f->pictureLoader()->CurHasLoadedPicList);
        QCOMPARE(f->pictureLoader()->Pictures().size(), qsizetype(1));

        // The main window: beside the rolling name.
        auto* picture = child<QLabel>(f.get(), "Image图片");
        f->Command开始_Click();
        QVERIFY(rollTo(*f, QStringLiteral("张三")));
        QVERIFY(!picture->isHidden());
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(rollTo(*f, QStringLiteral("李四")));
        QVERIFY(picture->isHidden());

        // The full screen: the list is loaded, so nothing is asked again.
        MessageBox::clearHistory();
        // The full-screen window reuses the list already loaded, so the question is not asked
        // again.
        f->fullScreen()->sub_menu_设置全屏模式_单步_Click();
        QPointer<FullScreenWindow> w = f->fullScreen()->FullScreen();
        QVERIFY(w);
        QVERIFY(!asked());
        auto* big = child<QLabel>(w, "Image图片");
        QVERIFY(rollTo(*f, QStringLiteral("李四")));
        // The full-screen label updates after the tick, so QTRY_VERIFY polls until it hides.
        QTRY_VERIFY(big->isHidden());
        QVERIFY(rollTo(*f, QStringLiteral("张三")));
        QTRY_VERIFY(!big->isHidden());
        QVERIFY(!big->pixmap().isNull());
        QCOMPARE(big->size(), QSize(409, 307));
        QVERIFY(rollTo(*f, QStringLiteral("王五")));
        QTRY_VERIFY(big->isHidden());
        // A result keeps its picture.
        QVERIFY(rollTo(*f, QStringLiteral("张三")));
        f->Command确定_Click();
        // The confirmed result records the picture's full path, extension case kept.
        QCOMPARE(f->RunRecords().last().Picture, m_dir->file(QStringLiteral("图片列表/Public/张三.JPG")));
        QTest::keyClick(w, Qt::Key_Escape);
        // QPointer becomes null once Escape's close has deleted the window.
        QTRY_VERIFY(!w);
    }

    void askingAndLoading_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("withoutAsking");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expectAsked");
        QTest::addColumn<int>("expectLoaded");
        QTest::newRow("cancel loads nothing")
            << QStringList{QStringLiteral("张三.jpg")} << false << int(MsgAnswer::Cancel) << true << 0;
        // 赵六 is not in the names file and .jpeg is not accepted, so no picture matches and nothing
        // is asked.
        QTest::newRow("no matching picture asks nothing")
            << QStringList{QStringLiteral("赵六.jpg"), QStringLiteral("李四.jpeg")} << false << int(MsgAnswer::Ok)
            << false << 0;
        // With DefaultReadPic set, pictures load without the question, and the queued Cancel is
        // never used.
        QTest::newRow("the option loads without asking")
            << QStringList{QStringLiteral("张三.jpg"), QStringLiteral("王五.png")} << true << int(MsgAnswer::Cancel)
            << false << 2;
        QTest::newRow("empty folder") << QStringList{} << false << int(MsgAnswer::Ok) << false << 0;
    }
    void askingAndLoading()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, withoutAsking);
        QFETCH(int, answer);
        QFETCH(bool, expectAsked);
        QFETCH(int, expectLoaded);
        // The folder is made even when no file is written, so the empty-folder row tests an
        // existing, empty folder.
        QDir().mkpath(m_dir->file(QStringLiteral("图片列表/Public")));
        for (const QString& file : files)
            writePicture(file, jpeg(60, 40));
        Module公共变量::Options().DefaultReadPic = withoutAsking;
        MessageBox::setNextAnswer(MsgAnswer(answer));
        auto f = window(QStringLiteral("名单.txt"));
        f->pictureLoader()->waitForPicturePreload();
        QCOMPARE(asked(), expectAsked);
        QCOMPARE(f->pictureLoader()->Pictures().size(), qsizetype(expectLoaded));
        // The list counts as loaded only when at least one picture was read.
        QCOMPARE(f->pictureLoader()->CurHasLoadedPicList, expectLoaded > 0);
    }

    // A truncated JPEG and bytes the loader cannot read are skipped rather than stopping the
    // preload. Only the good picture is kept, and one message at the end names both failures with
    // their reasons.
    void damagedFilesAreSkippedAndReportedAtTheEnd()
    {
        Module公共变量::Options().DefaultReadPic = true;
        const QByteArray good = jpeg(400, 300);
        writePicture(QStringLiteral("张三.jpg"), good);
        writePicture(QStringLiteral("李四.jpg"), good.left(good.size() / 2));
        writePicture(QStringLiteral("王五.wmf"), QByteArray("\xd7\xcd\xc6\x9a", 4));
        auto f = window(QStringLiteral("名单.txt"));
        f->pictureLoader()->waitForPicturePreload();
        QCOMPARE(f->pictureLoader()->Pictures().size(), qsizetype(1));
        QVERIFY(f->pictureLoader()->Pictures().find(QStringLiteral("张三")));
        const QStringList shown = MessageBox::history();
        QCOMPARE(shown.size(), qsizetype(1));
        QVERIFY(shown.first().startsWith(Problems));
        QVERIFY(shown.first().contains(QStringLiteral("李四.jpg：")));
        QVERIFY(shown.first().contains(QStringLiteral("王五.wmf：不能读入")));
    }

    // Forty large pictures keep the preload running when the window returns. Escape sent to the
    // main window stops it early and leaves a partial list that is not marked as loaded, and
    // drawing works both during and after.
    void escapeCancelsThePreloadAndTheWindowStaysUsable()
    {
        Module公共变量::Options().DefaultReadPic = true;
        QStringList names;
        const QByteArray picture = jpeg(1200, 900);
        for (int i = 0; i < 40; ++i) {
            names.append(QStringLiteral("学生%1").arg(i));
            writePicture(names.last() + QStringLiteral(".jpg"), picture);
        }
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/全班.txt"), names.join(QStringLiteral("\r\n")));
        auto f = window(QStringLiteral("全班.txt"));
        // The preload runs in the background: window() returns while it is still loading, with the
        // busy status showing which picture it is on.
        QVERIFY(f->pictureLoader()->picturesLoading());
        QVERIFY(BusyStatus::window());
        QVERIFY(BusyStatus::window()->text().startsWith(QStringLiteral("正在读入第1幅图片：学生")));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(f.get(), &esc);
        QTRY_VERIFY(!f->pictureLoader()->picturesLoading());
        QVERIFY(!f->pictureLoader()->CurHasLoadedPicList);
        QVERIFY(f->pictureLoader()->Pictures().size() < 40);
        QVERIFY(!BusyStatus::window());
        // The draw goes on meanwhile and afterwards.
        f->Command开始_Click();
        f->TimerCreating_Timer();
        f->Command确定_Click();
        QCOMPARE(f->RunRecords().size(), qsizetype(1));
    }

    // Choosing another names file while a preload runs abandons it and loads pictures for the new
    // file only. Of the three names in 名单.txt only 张三 has a picture, so exactly one is loaded and
    // none of the 学生 pictures.
    void changingTheFileDuringAPreloadStartsOver()
    {
        Module公共变量::Options().DefaultReadPic = true;
        const QByteArray picture = jpeg(1200, 900);
        for (int i = 0; i < 20; ++i)
            writePicture(QStringLiteral("学生%1.jpg").arg(i), picture);
        writePicture(QStringLiteral("张三.jpg"), picture);
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names.append(QStringLiteral("学生%1").arg(i));
        m_dir->writeGbk(QStringLiteral("文本[姓名]文件/全班.txt"), names.join(QStringLiteral("\r\n")));
        auto f = window(QStringLiteral("全班.txt"));
        QVERIFY(f->pictureLoader()->picturesLoading());
        auto* files = child<QComboBox>(f.get(), "Combo选择姓名文件");
        files->setCurrentIndex(files->findText(QStringLiteral("名单.txt")));
        emit files->activated(files->currentIndex());
        f->pictureLoader()->waitForPicturePreload();
        QTRY_VERIFY(!f->pictureLoader()->picturesLoading());
        QCOMPARE(f->pictureLoader()->Pictures().size(), qsizetype(1));
        QVERIFY(f->pictureLoader()->Pictures().find(QStringLiteral("张三")));
        QVERIFY(f->pictureLoader()->CurHasLoadedPicList);
    }

    // With no file chosen, the menu item switches to text mode and asks for a file, while the
    // button stays silent. With a folder per names file, the folder named after the file is
    // created when missing, counted against the three names and opened.
    void checkingThePictureFolder()
    {
        // No file chosen: the button does nothing, the menu item asks for one (after switching to names).
        {
            auto f = std::make_unique<Form1>();
            f->Load(quietStartup());
            MessageBox::clearHistory();
            f->pictureLoader()->menu_名字_文本_对应的图片_Click();
            QCOMPARE(f->DrawMode(), int(Form1::ModeText));
            QCOMPARE(MessageBox::history(),
                     QStringList{QStringLiteral("请在左边的下拉列表中选定一个文件再点此菜单！")});
            MessageBox::clearHistory();
            f->pictureLoader()->Command查看图片列表_Click();
            QVERIFY(MessageBox::history().isEmpty());
            QVERIFY(m_opened.isEmpty());
        }
        // A folder of its own that does not exist yet: made, counted (0 of 3), opened.
        Module公共变量::Options().SetDifferentFolderForPics = true;
        auto f = window(QStringLiteral("名单.txt"));
        const QString folder = m_dir->file(QStringLiteral("图片列表/名单/"));
        QVERIFY(!QDir(folder).exists());
        MessageBox::clearHistory();
        QVERIFY(f->findChild<QAction*>(QStringLiteral("menu_名字_文本_对应的图片"))->isEnabled());
        f->pictureLoader()->menu_名字_文本_对应的图片_Click();
        QVERIFY(QDir(folder).exists());
        QCOMPARE(MessageBox::history().size(), qsizetype(1));
        const QString text = MessageBox::history().first();
        QVERIFY(text.startsWith(
            QStringLiteral("★共需3张图片(不包括已被屏蔽了的名单)，目前已有0张有效图片。请您认真核对缺了哪个？")));
        QVERIFY(text.contains(QDir::toNativeSeparators(folder)));
        QCOMPARE(m_opened, QStringList{folder});

        // With every picture there the count is complete.
        for (const char* name : {"张三.jpg", "李四.BMP", "王五.wmf"})
            m_dir->writeBytes(QStringLiteral("图片列表/名单/") + QString::fromUtf8(name), "x");
        MessageBox::clearHistory();
        child<QPushButton>(f.get(), "Command查看图片列表")->click();
        QVERIFY(MessageBox::history().first().startsWith(
            QStringLiteral("★共需3张图片(不包括已被屏蔽了的名单)，目前已有3张有效图片。\r\n")));
    }
};

QTEST_MAIN(TestForm1Pictures)
#include "test_form1_pictures.moc"
