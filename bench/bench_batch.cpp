// Batch draws in the shown main window: 800 instant items drawn, confirmed, written into the results log
// and repainted (target: under 5 s), and the idle cost of a batch that waits between its items.
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "app/ui/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

template <typename T> T* child(QObject* form, const char* name)
{
    return form->findChild<T*>(QString::fromUtf8(name));
}

struct BatchWindow
{
    QTemporaryDir dir;
    Form1 form;

    BatchWindow(int candidates, const char16_t* count, int wait, bool pause = false)
    {
        SetProgramFolder(dir.path());
        Form1::Startup startup;
        startup.checkScreen = false;
        startup.officeProbe = [] { return QStringLiteral("LibreOffice"); };
        form.Load(startup);
        child<QLineEdit>(&form, "TextSet_0")->setText(QStringLiteral("1"));
        child<QLineEdit>(&form, "TextSet_1")->setText(QString::number(candidates));
        form.ResetCandidateList();
        child<QLineEdit>(&form, "Text要出多少个号码")->setText(QString::fromUtf16(count));
        child<QLineEdit>(&form, "Text每行放多少个号码")->setText(QStringLiteral("10"));
        child<QRadioButton>(&form, wait == 4 ? "Option时间间隔_4" : "Option时间间隔_0")->setChecked(true);
        child<QCheckBox>(&form, "Check抽取结果添加序号")->setChecked(true);
        child<QCheckBox>(&form, "Check批量抽取每抽完一个暂停")->setChecked(pause);
        child<QLineEdit>(&form, "Text每抽完一个暂停多少秒")->setText(QStringLiteral("5"));
        form.show();
        while (!form.isVisible())
            QCoreApplication::processEvents();
        if (!form.Shown()->advancedOpen())
            child<QPushButton>(&form, "Command显示批量抽取")->click();
        QCoreApplication::processEvents();
    }
};

void BM_EightHundredInstantItems(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<BatchWindow>(800, u"800", 4);
        state.ResumeTiming();
        window->form.batch()->Command开始批量抽取_Click();
        while (window->form.batch()->batchRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents();
        state.counters["records"] = double(window->form.RunRecords().size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EightHundredInstantItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// Processor time used over two seconds: range(0) 0 while batch items flash for a second each, 1 while the batch
// pauses after instant items, 2 the idle window without a batch. Reported as a share of one core.
void BM_WaitingBatchCpuShare(benchmark::State& state)
{
    const bool pausing = state.range(0) == 1;
    for (auto _ : state) {
        BatchWindow window(45, u"40", pausing ? 4 : 0, pausing);
        if (state.range(0) != 2)
            window.form.batch()->Command开始批量抽取_Click();
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop; // the benchmark's own wait, as the program's event loop would run
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["cpu_share_percent"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        window.form.CommandExit_Click();
    }
}
BENCHMARK(BM_WaitingBatchCpuShare)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

