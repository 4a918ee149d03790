// The main window: candidate building, the list view fill, the flashing tick, start-up and resizing.
#include "core/Candidates.h"
#include "core/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/ui/Form1.h"
#include "output/office/LibreOffice.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString excludedHalf()
{
    QStringList parts;
    for (int i = 0; i < 10000; i += 2)
        parts.append(QString::number(i));
    return parts.join(u' ');
}

void BM_NumberRangeWithExclusions(benchmark::State& state)
{
    const QString excluded = excludedHalf(); // 5,000 excluded numbers
    for (auto _ : state) {
        QStringList l = Candidates::numberRange(0, 10000, 1, excluded);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_NumberRangeWithExclusions)->Unit(benchmark::kMillisecond);

struct NamesFolder
{
    QTemporaryDir dir;
    NamesFolder()
    {
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.path() + QStringLiteral("/文本[姓名]文件"));
        QString text;
        for (int i = 0; i < 32767; ++i)
            text += QStringLiteral("学生%1 张三\r\n").arg(i);
        QFile f(dir.path() + QStringLiteral("/文本[姓名]文件/名单.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(toGbk(text));
    }
};

void BM_FillListFromNamesFile(benchmark::State& state)
{
    NamesFolder folder;
    Form1 form;
    form.Option抽取方式[1]->click();
    form.Combo选择姓名文件->setCurrentIndex(0);
    form.show();
    for (auto _ : state) {
        form.ResetCandidateList();
        QCoreApplication::processEvents();
    }
    state.counters["items"] = form.CandidateList->count();
}
BENCHMARK(BM_FillListFromNamesFile)->Unit(benchmark::kMillisecond);

void BM_FlashingTick(benchmark::State& state)
{
    NamesFolder folder;
    Form1 form;
    form.Option抽取方式[1]->click();
    form.Combo选择姓名文件->setCurrentIndex(0);
    form.ResetCandidateList();
    form.DrawStopped = false;
    for (auto _ : state)
        form.TimerCreating_Timer();
}
BENCHMARK(BM_FlashingTick)->Unit(benchmark::kMicrosecond);

// From the main window's construction to its first show, office probe included.
void BM_StartupToFirstShow(benchmark::State& state)
{
    NamesFolder folder;
    for (auto _ : state) {
        LibreOffice::setProgramForTesting(QString()); // forget the cached version: probe as at a real start
        Form1 form;
        Form1::Startup startup;
        startup.checkScreen = false;
        startup.officeProbe = ProbeOfficeVersion;
        MessageBox::setNextAnswer(MsgAnswer::Ok);
        form.Load(startup);
        while (!form.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        MessageBox::clearHistory();
    }
}
BENCHMARK(BM_StartupToFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// One layout pass of the whole window after a resize (geometry only; painting follows on its own).
void BM_ResizeLayoutPass(benchmark::State& state)
{
    NamesFolder folder;
    Form1 form;
    form.Option抽取方式[1]->click();
    form.Combo选择姓名文件->setCurrentIndex(0);
    form.ResetCandidateList();
    form.show();
    QCoreApplication::processEvents();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        form.resize(wide ? QSize(1280, 900) : QSize(1024, 700));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}
BENCHMARK(BM_ResizeLayoutPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
