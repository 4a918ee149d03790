// The main window: candidate building, the list view fill, the flashing tick, start-up and resizing.
#include "core/Candidates.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "app/ui/Form1.h"
#include "office/LibreOffice.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

template <typename T>
T* child(QObject* form, const char* name)
{
    return form->findChild<T*>(QString::fromUtf8(name));
}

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
    explicit NamesFolder(int count = 32767)
    {
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.path() + QStringLiteral("/文本[姓名]文件"));
        QString text;
        for (int i = 0; i < count; ++i)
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
    child<QRadioButton>(&form, "Option抽取方式_1")->click();
    child<QComboBox>(&form, "Combo选择姓名文件")->setCurrentIndex(0);
    form.show();
    for (auto _ : state) {
        form.ResetCandidateList();
        QCoreApplication::processEvents();
    }
    state.counters["items"] = form.CandidateList()->count();
}
BENCHMARK(BM_FillListFromNamesFile)->Unit(benchmark::kMillisecond);

void BM_FlashingTick(benchmark::State& state)
{
    NamesFolder folder;
    Form1 form;
    child<QRadioButton>(&form, "Option抽取方式_1")->click();
    child<QComboBox>(&form, "Combo选择姓名文件")->setCurrentIndex(0);
    form.ResetCandidateList();
    form.Session()->setStopped(false);
    for (auto _ : state)
        form.TimerCreating_Timer();
}
BENCHMARK(BM_FlashingTick)->Unit(benchmark::kMicrosecond);

Form1::Startup quietStartup()
{
    Form1::Startup startup;
    startup.checkScreen = false;
    startup.officeProbe = [] { return QStringLiteral("LibreOffice 7.4"); };
    return startup;
}

// A teacher picks a 100,000-name list: from the choice of the file to the shown, counted list.
void BM_SelectLargeList(benchmark::State& state)
{
    NamesFolder folder(100000);
    Form1 form;
    form.Load(quietStartup());
    child<QRadioButton>(&form, "Option抽取方式_1")->click();
    form.show();
    QCoreApplication::processEvents();
    auto* files = child<QComboBox>(&form, "Combo选择姓名文件");
    for (auto _ : state) {
        files->setCurrentIndex(0);
        emit files->activated(0);
        QCoreApplication::processEvents();
    }
    state.counters["items"] = form.CandidateList()->count();
}
BENCHMARK(BM_SelectLargeList)->Unit(benchmark::kMillisecond);

// The exit sequence with 100,000 candidates and three confirmed draws.
void BM_ExitWithLargeList(benchmark::State& state)
{
    NamesFolder folder(100000);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form1>();
        form->Load(quietStartup());
        child<QRadioButton>(form.get(), "Option抽取方式_1")->click();
        auto* files = child<QComboBox>(form.get(), "Combo选择姓名文件");
        files->setCurrentIndex(0);
        emit files->activated(0);
        form->show();
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i)
            form->InstantDraw(0);
        state.ResumeTiming();
        form->CommandExit_Click();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExitWithLargeList)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the main window's construction to its first show, office probe included, built as the program
// builds it (the parts the first window does not show wait until it has painted).
void BM_StartupToFirstShow(benchmark::State& state)
{
    NamesFolder folder;
    for (auto _ : state) {
        LibreOffice::setProgramForTesting(QString()); // forget the cached version: probe as at a real start
        Form1 form(nullptr, Form1::Panels::VisibleFirst);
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
    child<QRadioButton>(&form, "Option抽取方式_1")->click();
    child<QComboBox>(&form, "Combo选择姓名文件")->setCurrentIndex(0);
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

