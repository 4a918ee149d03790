// Pictures of names: which files count, how they are matched, decoding at display size with the
// refusals of damaged and oversized files, the list, and the background preload.
#include "TestSupport.h"
#include "core/ProgramFolder.h"
#include "display/FullScreenLayout.h"
#include "display/PictureList.h"
#include "display/PicturePreloader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes one QCoreApplication for the whole process on the first call. argc and argv are static
// because QCoreApplication keeps references to them for as long as it lives.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_display_pictures";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writes the encoded image into bytes through the buffer; the result is empty if the format
    // cannot be saved.
    image.save(&buffer, format);
    return bytes;
}

QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Seed 42 gives the same pixels on every run; OR-ing in 0xFF000000 makes every pixel fully
    // opaque.
    QRandomGenerator random(42);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

quint32 crc32(const QByteArray& data)
{
    // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, which is the CRC that PNG chunks
    // carry. It starts from all ones and is inverted at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    const quint32 n = quint32(data.size());
    // The length is big-endian and counts the data alone, without the type or the CRC. For
    // example, IEND with no data gets length 0 and is 12 bytes in all.
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    const QByteArray body = QByteArray(type) + data;
    out.append(body);
    // The CRC covers the type and the data, not the length.
    const quint32 crc = crc32(body);
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return out;
}

// A small PNG that claims a huge RGBA picture and whose data inflates to megabytes of zeros.
QByteArray bombPng(quint32 width, quint32 height)
{
    QByteArray ihdr;
    for (quint32 v : {width, height})
        ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    // Width and height are big-endian, followed by bit depth 8, colour type 6 (RGBA in PNG), and
    // compression, filter and interlace methods 0.
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    // 8 << 20 is 8,388,608 zero bytes. qCompress puts a four-byte length in front of the zlib
    // stream, and mid(4) strips it so IDAT holds the bare stream.
    const QByteArray zlib = qCompress(QByteArray(8 << 20, '\0'), 9).mid(4);
    // The PNG signature, then header, data and end chunks.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", {});
}

// Each test gets the shared application and its own program folder; write and path take names
// relative to that folder.
class Pictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        m_dir = std::make_unique<TempProgramFolder>();
    }
    void write(const QString& relative, const QByteArray& bytes) { m_dir->writeBytes(relative, bytes); }
    QString path(const QString& relative) const { return m_dir->file(relative); }

    std::unique_ptr<TempProgramFolder> m_dir;
};

} // namespace

TEST(PictureFiles, WhichFilesArePicturesAndWhatTheyAreCalled)
{
    struct Case
    {
        const char* file;
        bool picture;
        const char* name;
    };
    // Extension case is ignored, while .jpeg, .tiff and .txt do not count. A name ends at its
    // first dot, and a name with no dot is its own name but not a picture.
    const Case cases[] = {
        {"张三.JPG", true, "张三"},  {"张三.jpeg", false, "张三"}, {"张.三.jpg", true, "张"},
        {"李四.png", true, "李四"},  {"李四.WebP", true, "李四"},  {"王五.wmf", true, "王五"},
        {"王五.Emf", true, "王五"},  {"王五.rle", true, "王五"},   {"a.bmp", true, "a"},
        {"a.ico", true, "a"},        {"a.cur", true, "a"},         {"a.gif", true, "a"},
        {"名单.txt", false, "名单"}, {"jpg", false, "jpg"},        {"a.tiff", false, "a"},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(PictureFiles::isPictureFile(file), c.picture) << c.file;
        EXPECT_EQ(PictureFiles::nameOf(file), QString::fromUtf8(c.name)) << c.file;
    }
    // WMF counts as a picture file yet is a kind the decoder refuses to read.
    EXPECT_TRUE(PictureFiles::isUnreadableKind(QStringLiteral("x.WMF")));
    EXPECT_FALSE(PictureFiles::isUnreadableKind(QStringLiteral("x.jpg")));
}

TEST_F(Pictures, FolderPerListOrOnePublicFolder)
{
    // Per-list folders use the list file name up to its first dot; with false, every list shares
    // Public.
    EXPECT_EQ(PictureFiles::folderFor(QStringLiteral("三年二班.txt"), true),
              path(QStringLiteral("图片列表/三年二班/")));
    EXPECT_EQ(PictureFiles::folderFor(QStringLiteral("a.b.txt"), true), path(QStringLiteral("图片列表/a/")));
    EXPECT_EQ(PictureFiles::folderFor(QStringLiteral("三年二班.txt"), false), path(QStringLiteral("图片列表/Public/")));
    EXPECT_EQ(PictureFiles::folderFor(QStringLiteral("a.b.txt"), false), path(QStringLiteral("图片列表/Public/")));
}

TEST_F(Pictures, MatchesMainNamesIgnoringCaseInFileNameOrder)
{
    // Only some of these files match. .jpeg and .txt are not picture files, 陌生人 is not among the
    // names, and "张.三.jpg" matches through its name 张.
    for (const char* f : {"张三.JPG", "李四.jpeg", "张.三.jpg", "tom.png", "readme.txt", "赵六.wmf", "陌生人.jpg"})
        write(QStringLiteral("图片列表/Public/") + QString::fromUtf8(f), "x");
    const QString folder = path(QStringLiteral("图片列表/Public/"));
    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张"),
                               QStringLiteral("TOM"), QStringLiteral("赵六")};
    QStringList found;
    // Each match reports the name from the file, so TOM matches tom.png and comes back as tom.
    for (const PictureFiles::File& f : PictureFiles::matchingFiles(folder, names))
        found.append(f.fileName + u'=' + f.name);
    QStringList expected = {QStringLiteral("张三.JPG=张三"), QStringLiteral("张.三.jpg=张"),
                            QStringLiteral("tom.png=tom"), QStringLiteral("赵六.wmf=赵六")};
    QDir dir(folder);
    // The expected order follows the directory's own name sort, so the check does not depend on
    // how Chinese and Latin names compare.
    QStringList order = dir.entryList(QDir::Files, QDir::Name);
    std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
        return order.indexOf(a.section(u'=', 0, 0)) < order.indexOf(b.section(u'=', 0, 0));
    });
    EXPECT_EQ(found, expected);
    // The third argument caps the number of matches, here at one.
    EXPECT_EQ(PictureFiles::matchingFiles(folder, names, 1).size(), 1);
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(PictureFiles::matchingFiles(path(QStringLiteral("图片列表/没有/")), names).isEmpty());
}

TEST_F(Pictures, DecodesAtDisplaySizeKeepingProportions)
{
    write(QStringLiteral("big.jpg"), encoded(noise(800, 600), "jpg"));
    write(QStringLiteral("tall.png"), encoded(noise(300, 900), "png"));
    write(QStringLiteral("small.bmp"), encoded(noise(100, 80), "bmp"));
    write(QStringLiteral("really a png.jpg"), encoded(noise(40, 30), "png"));
    // 800×600 shrinks into the 409×307 box and keeps 4:3. 300×900 is bound by height: 300 × 307 /
    // 900 ≈ 102. 100×80 already fits and is not enlarged, and the PNG named .jpg decodes by its
    // content.
    EXPECT_EQ(PictureDecoder::decode(path(QStringLiteral("big.jpg"))).image.size(), QSize(409, 307));
    EXPECT_EQ(PictureDecoder::decode(path(QStringLiteral("tall.png"))).image.size(), QSize(102, 307));
    EXPECT_EQ(PictureDecoder::decode(path(QStringLiteral("small.bmp"))).image.size(), QSize(100, 80));
    EXPECT_EQ(PictureDecoder::decode(path(QStringLiteral("really a png.jpg"))).image.size(), QSize(40, 30));
}

TEST_F(Pictures, DamagedOversizedAndUnreadableFilesAreRefusedWithAReason)
{
    const QByteArray png = encoded(noise(300, 200), "png");
    const QByteArray jpg = encoded(noise(300, 200), "jpg");
    const QByteArray bmp = encoded(noise(300, 200), "bmp");
    struct Case
    {
        const char* file;
        QByteArray bytes;
        const char* reason;
    };
    // Each case must give a null image and an error that contains its reason word; the cut files
    // are the first halves of valid files.
    const Case cases[] = {
        {"cut.png", png.left(png.size() / 2), "损坏"},
        {"cut.jpg", jpg.left(jpg.size() / 2), "损坏"},
        {"cut.bmp", bmp.left(bmp.size() / 2), "损坏"},
        {"bomb.png", bombPng(40000, 40000), "太大"},
        {"wide bomb.png", bombPng(12000, 8000), "太大"},
        {"garbage.jpg", QByteArray("not a picture at all"), "损坏"},
        {"empty.bmp", QByteArray(), "损坏"},
        {"drawing.wmf", QByteArray("\xd7\xcd\xc6\x9a", 4), "不能读入这种格式"},
        // Found by fuzzing: declares 256×44, decodes 43657×44.
        {"lying.gif",
         QByteArray("\x47\x49\x46\x38\x37\x61\x89\xaa\x2c\x00\x01\x0a\x2c\x2c\x00\x00\xaa\x2c\x00\x01\x0a\x2c"
                    "\x2c\x00\x00\x00\x77\x0a\x2c\x2c\x0d",
                    31),
         "损坏"},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        write(file, c.bytes);
        const PictureDecoder::Result r = PictureDecoder::decode(path(file));
        EXPECT_TRUE(r.image.isNull()) << c.file;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << c.file << ": " << r.error.toStdString();
    }
    // A missing file also yields an error text.
    EXPECT_FALSE(PictureDecoder::decode(path(QStringLiteral("missing.jpg"))).error.isEmpty());
}

TEST(PictureList, NumbersFromOneAndFindsTheFirstEntryOfANameIgnoringCase)
{
    PictureList list;
    QImage a(4, 3, QImage::Format_RGB32);
    QImage b(8, 6, QImage::Format_RGB32);
    // Entries are numbered from 1 in append order. find ignores case and returns the first match,
    // so tom gives entry 1, not the later TOM.
    EXPECT_EQ(list.append(QStringLiteral("Tom"), QStringLiteral("/p/Tom.jpg"), a), 1);
    EXPECT_EQ(list.append(QStringLiteral("TOM"), QStringLiteral("/p/TOM.png"), b), 2);
    EXPECT_EQ(list.append(QStringLiteral("张三"), QStringLiteral("/p/张三.gif"), b), 3);
    ASSERT_NE(list.find(QStringLiteral("tom")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("tom"))->number, 1);
    EXPECT_EQ(list.findPath(QStringLiteral("/p/TOM.png"))->number, 2);
    EXPECT_EQ(list.find(QStringLiteral("张三"))->picture.size(), QSize(8, 6));
    EXPECT_EQ(list.find(QStringLiteral("李四")), nullptr);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.find(QStringLiteral("tom")), nullptr);
    // clear restarts the numbering at 1.
    EXPECT_EQ(list.append(QStringLiteral("x"), QStringLiteral("/x"), a), 1);
}

TEST_F(Pictures, PreloadHandsBackInFileOrderAndSkipsABrokenFile)
{
    QList<PictureFiles::File> files;
    for (int i = 0; i < 12; ++i) {
        // Zero padding gives n00 to n11, so the names sort in the same order the files are listed.
        const QString name = QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
        // File 5 is not a picture: the preload must report it as failed and carry on with the
        // rest.
        const QByteArray bytes = i == 5 ? QByteArray("broken") : encoded(noise(500 + i, 400), "jpg");
        write(name + QStringLiteral(".jpg"), bytes);
        files.append({path(name + QStringLiteral(".jpg")), name + QStringLiteral(".jpg"), name});
    }
    // The images are 500+i by 400, wider than tall, so fitting them to 100×100 makes each one 100
    // wide.
    PicturePreloader loader(files, QSize(100, 100), 2);
    QStringList loaded, failed;
    QList<int> progress;
    int finishedCount = 0;
    // Starts as true, so the check below proves that finished reported false.
    bool cancelled = true;
    QObject::connect(&loader, &PicturePreloader::loaded, [&](const PictureFiles::File& f, const QImage& image) {
        loaded.append(f.name);
        EXPECT_EQ(image.width(), 100);
    });
    QObject::connect(&loader, &PicturePreloader::failed,
                     [&](const PictureFiles::File& f, const QString&) { failed.append(f.name); });
    QObject::connect(&loader, &PicturePreloader::progress, [&](int done, const QString&) { progress.append(done); });
    QObject::connect(&loader, &PicturePreloader::finished, [&](bool c) {
        ++finishedCount;
        cancelled = c;
    });
    loader.start();
    loader.waitForFinished();
    // Delivers the queued signals so the lists are complete before they are checked.
    QCoreApplication::processEvents();
    QStringList expected;
    for (int i = 0; i < 12; ++i)
        if (i != 5)
            expected.append(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(failed, QStringList{QStringLiteral("n05")});
    // Progress is reported once per file, the broken one included, and ends at 12.
    EXPECT_EQ(progress.size(), 12);
    EXPECT_EQ(progress.last(), 12);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(cancelled);
}

TEST_F(Pictures, CancelStopsHandingBack)
{
    QList<PictureFiles::File> files;
    const QByteArray jpg = encoded(noise(400, 300), "jpg");
    for (int i = 0; i < 30; ++i) {
        const QString file = QStringLiteral("p%1.jpg").arg(i);
        write(file, jpg);
        files.append({path(file), file, file});
    }
    PicturePreloader loader(files, QSize(50, 50), 2);
    int loaded = 0;
    bool cancelled = false;
    bool finished = false;
    QObject::connect(&loader, &PicturePreloader::loaded, [&] {
        ++loaded;
        // Cancelling inside the first loaded handler must stop any further images from being
        // handed back.
        loader.cancel();
    });
    QObject::connect(&loader, &PicturePreloader::finished, [&](bool c) {
        finished = true;
        cancelled = c;
    });
    loader.start();
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(loaded, 1);
}

TEST(BackgroundArea, DragInEitherDirectionGivesOneRectangleAndNoSizeGivesNoArea)
{
    const QRect down = FullScreenLayout::dragRect(QPoint(100, 50), QPoint(400, 250));
    const QRect up = FullScreenLayout::dragRect(QPoint(400, 250), QPoint(100, 50));
    // dragRect orders the corners, so dragging either way gives the same rectangle at 100,50 of
    // size 300×200.
    EXPECT_EQ(down, up);
    EXPECT_EQ(down, QRect(100, 50, 300, 200));
    // Divides by the screen size: 100/1000 = 0.1, 50/500 = 0.1, 300/1000 = 0.3, 200/500 = 0.4.
    // areaRect maps these back to the same rectangle.
    const auto area = FullScreenLayout::areaOf(down, QSize(1000, 500));
    ASSERT_TRUE(area.has_value());
    EXPECT_DOUBLE_EQ(area->left, 0.1);
    EXPECT_DOUBLE_EQ(area->top, 0.1);
    EXPECT_DOUBLE_EQ(area->width, 0.3);
    EXPECT_DOUBLE_EQ(area->height, 0.4);
    EXPECT_EQ(FullScreenLayout::areaRect(*area, QSize(1000, 500)), down);
    // A zero width or zero height gives no area at all.
    EXPECT_FALSE(FullScreenLayout::areaOf(QRect(10, 10, 0, 40), QSize(1000, 500)).has_value());
    EXPECT_FALSE(FullScreenLayout::areaOf(QRect(10, 10, 40, 0), QSize(1000, 500)).has_value());
}
