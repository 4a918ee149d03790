// Pictures of names.
//
// BM_PreloadPhotos/N: N photos of 4000x3000 (one generated JPEG copied N times) decoded at display size by
// the background preload, as the main window runs it: 2 worker threads, the window's thread free. Counters:
// max_gap_ms, the longest gap between two 10 ms ticks of the window's thread during the preload (how long
// input would wait), and peak_rss_MB, the process's peak memory. The routine run uses N = 300; set
// SORTILO_BENCH_PHOTOS to another count.
//
// BM_DecodeOnePhoto: one of those photos decoded at display size on one thread (CPU time is the cost of one
// file of the preload: the preload of N photos needs about N times that over 2 cores).
//
// BM_FlashingTickSwitchesPicture/0 and /1: one flashing tick of the main window with 300 names that all
// have a preloaded picture, the shown picture switching with the name, with the repaint it causes; /1 with
// the full-screen window open at 1920x1080 (its refresh and repaint included). Wall time counts the waits
// of a busy machine; CPU time is the work of the window's thread.
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/PictureLoader.h"
#include "display/PictureList.h"
#include "display/PicturePreloader.h"
#include "display/ui/FullScreenWindow.h"
#include "settings/GeneralOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// A photo-like JPEG: smooth colours with noise, so it compresses like a real photo.
void writePhoto(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(random.bounded(24));
            line[x] = qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) * 127 / (w + h) + n) & 0xFF);
        }
    }
    image.save(path, "jpg", 90);
}

// Copies one file to <dir>/<prefix><i>.jpg for i = 0..count-1 and returns the names.
QStringList copies(const QString& source, const QString& dir, const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(prefix + QString::number(i));
        QFile::copy(source, dir + u'/' + names.last() + QStringLiteral(".jpg"));
    }
    return names;
}

double peakRssMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

int photoCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("SORTILO_BENCH_PHOTOS", &ok);
    return ok && n > 0 ? n : 300;
}

void BM_PreloadPhotos(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    writePhoto(dir.filePath(QStringLiteral("source.jpg")), 4000, 3000);
    const QStringList names =
        copies(dir.filePath(QStringLiteral("source.jpg")), dir.path(), QStringLiteral("p"), count);
    QList<PictureFiles::File> files;
    for (const QString& n : names)
        files.append({dir.filePath(n + QStringLiteral(".jpg")), n + QStringLiteral(".jpg"), n});

    double maxGap = 0;
    qsizetype loaded = 0;
    for (auto _ : state) {
        PictureList list;
        PicturePreloader preloader(files, PictureFiles::DisplayBox, 2);
        QObject::connect(&preloader, &PicturePreloader::loaded,
                         [&](const PictureFiles::File& f, const QImage& image) { list.append(f.name, f.path, image); });
        QEventLoop loop;
        QObject::connect(&preloader, &PicturePreloader::finished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        sinceTick.start();
        tick.start();
        preloader.start();
        loop.exec();
        loaded = list.size();
    }
    state.counters["pictures"] = double(loaded);
    state.counters["max_gap_ms"] = maxGap;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_PreloadPhotos)->Arg(photoCount())->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DecodeOnePhoto(benchmark::State& state)
{
    // One 4000x3000 photo decoded at display size on this thread: the work of one file of the preload.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    writePhoto(path, 4000, 3000);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureDecoder::decode(path).image.size());
}
BENCHMARK(BM_DecodeOnePhoto)->Unit(benchmark::kMillisecond);

void BM_FlashingTickSwitchesPicture(benchmark::State& state)
{
    const bool fullScreen = state.range(0) != 0;
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    GeneralOptions& o = Module公共变量::Options();
    o = GeneralOptions();
    o.DefaultReadPic = true;
    const QString pictures = dir.filePath(QStringLiteral("图片列表/Public"));
    QDir().mkpath(pictures);
    QDir().mkpath(dir.filePath(QStringLiteral("文本[姓名]文件")));
    writePhoto(dir.filePath(QStringLiteral("source.jpg")), 1600, 1200);
    const QStringList names = copies(dir.filePath(QStringLiteral("source.jpg")), pictures, QStringLiteral("学生"), 300);
    QFile list(dir.filePath(QStringLiteral("文本[姓名]文件/全班.txt")));
    list.open(QIODevice::WriteOnly);
    list.write(names.join(QStringLiteral("\r\n")).toUtf8());
    list.close();

    Form1 form;
    Form1::Startup s;
    s.checkScreen = false;
    s.officeProbe = [] { return QStringLiteral("bench"); };
    form.Load(s);
    form.findChild<QRadioButton*>(QStringLiteral("Option抽取方式_1"))->click();
    auto* files = form.findChild<QComboBox*>(QStringLiteral("Combo选择姓名文件"));
    files->setCurrentIndex(files->findText(QStringLiteral("全班.txt")));
    emit files->activated(files->currentIndex());
    form.pictureLoader()->waitForPicturePreload();
    if (form.pictureLoader()->Pictures().size() != 300) {
        state.SkipWithError("the pictures were not preloaded");
        return;
    }
    if (fullScreen) {
        form.fullScreen()->sub_menu_设置全屏模式_单步_Click();
        form.fullScreen()->FullScreen()->setGeometry(0, 0, 1920, 1080);
    } else {
        form.show();
    }
    QCoreApplication::processEvents();
    form.Command开始_Click();
    // Each tick with the repaint it causes.
    for (auto _ : state) {
        form.TimerCreating_Timer();
        QCoreApplication::processEvents();
    }
    form.Command确定_Click();
    state.SetLabel(fullScreen ? "full screen open" : "main window");
}
BENCHMARK(BM_FlashingTickSwitchesPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
