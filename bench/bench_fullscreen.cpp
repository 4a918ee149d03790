// The full-screen result display: one repaint at 1920x1080, the idle ticks, and a confirm with the
// candidate view of 32,767 names open.
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "app/ui/Form1.h"
#include "app/ui/FullScreenLink.h"
#include "display/ui/FullScreenWindow.h"
#include "settings/GeneralOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The form is declared after the folder, so it is destroyed before the temporary folder is
// removed.
struct Scene
{
    QTemporaryDir dir;
    Form1 form;
    // Set in the constructor from the form; this struct never deletes it.
    FullScreenWindow* window = nullptr;

    // A loaded main window with its full-screen window open at 1920x1080, a confirmed result shown.
    explicit Scene(bool picture, int mode = FullScreenWindow::SingleStep)
    {
        SetProgramFolder(dir.path());
        // The options are a shared global; resetting them keeps one Scene's picture settings from
        // carrying into the next.
        GeneralOptions& o = Module公共变量::Options();
        o = GeneralOptions();
        o.FullScreenShowHaoXuanList = true;
        if (picture) {
            // A solid-colour 1600x1200 picture is saved in the temporary folder and set as the
            // full-screen background.
            QImage image(1600, 1200, QImage::Format_RGB32);
            image.fill(QColor(40, 90, 160));
            image.save(dir.filePath(QStringLiteral("bg.jpg")));
            o.FullScreenPic_Use = true;
            o.FullScreenPic_Path = dir.filePath(QStringLiteral("bg.jpg"));
            o.FullScreenPic_LeftBL = 0.2;
            o.FullScreenPic_TopBL = 0.3;
            o.FullScreenPic_WidthBL = 0.6;
            o.FullScreenPic_HeightBL = 0.3;
        }
        Form1::Startup s;
        s.checkScreen = false;
        s.officeProbe = [] { return QStringLiteral("bench"); };
        form.Load(s);
        form.ResetCandidateList();
        // Pre-answers the next message box with No, so a question raised while switching modes
        // does not wait for input.
        MessageBox::setNextAnswer(MsgAnswer::No);
        if (mode == FullScreenWindow::SingleStep)
            form.fullScreen()->sub_menu_设置全屏模式_单步_Click();
        else
            form.fullScreen()->sub_menu_设置全屏模式_批量_Click(mode);
        window = form.fullScreen()->FullScreen();
        // Clearing the window state lets the fixed 1920x1080 geometry take effect on any screen.
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1920, 1080);
        // Start, one tick and confirm leave a confirmed result on screen before anything is timed.
        form.Command开始_Click();
        form.TimerCreating_Timer();
        form.Command确定_Click();
        QCoreApplication::processEvents();
    }
};

void BM_FullScreenRepaint1920x1080(benchmark::State& state)
{
    // range(0) chooses the background: 0 plain, any other value the custom picture.
    Scene scene(state.range(0) != 0);
    for (auto _ : state)
        scene.window->repaint();
    state.SetLabel(state.range(0) ? "custom picture" : "plain background");
}
BENCHMARK(BM_FullScreenRepaint1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullScreenRepaintWhileRolling(benchmark::State& state)
{
    // One flashing tick of the main window and the repaint it causes here.
    Scene scene(true);
    // Rolling starts again, so each tick changes the shown result; the confirm after the loop
    // stops it.
    scene.form.Command开始_Click();
    for (auto _ : state) {
        scene.form.TimerCreating_Timer();
        QCoreApplication::processEvents();
        scene.window->repaint();
    }
    scene.form.Command确定_Click();
}
BENCHMARK(BM_FullScreenRepaintWhileRolling)->Unit(benchmark::kMillisecond);

// The ticks that run while nothing is drawn: the blink and focus tick and the title fade.
void BM_FullScreenIdleTick(benchmark::State& state)
{
    // Plain background, so the ticks are measured without the picture.
    Scene scene(false);
    for (auto _ : state) {
        scene.window->Timer闪_Timer();
        scene.window->Timer闪动标题_Timer();
    }
}
BENCHMARK(BM_FullScreenIdleTick)->Unit(benchmark::kMicrosecond);

struct NamesScene
{
    QTemporaryDir dir;
    Form1 form;
    FullScreenWindow* window = nullptr;
    NamesScene()
    {
        SetProgramFolder(dir.path());
        // Options are reset here too, for the same reason as in Scene.
        Module公共变量::Options() = GeneralOptions();
        Module公共变量::Options().FullScreenShowHaoXuanList = true;
        QDir().mkpath(dir.path() + QStringLiteral("/文本[姓名]文件"));
        QString text;
        // 32,767 names, one per CRLF line, written as GBK bytes.
        for (int i = 0; i < 32767; ++i)
            text += QStringLiteral("学生%1\r\n").arg(i);
        QFile f(dir.path() + QStringLiteral("/文本[姓名]文件/名单.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(toGbk(text));
        f.close();
        Form1::Startup s;
        s.checkScreen = false;
        s.officeProbe = [] { return QStringLiteral("bench"); };
        form.Load(s);
        // Switches to names-file mode, then selects 名单.txt by its text.
        form.findChild<QRadioButton*>(QStringLiteral("Option抽取方式_1"))->click();
        auto* files = form.findChild<QComboBox*>(QStringLiteral("Combo选择姓名文件"));
        files->setCurrentIndex(files->findText(QStringLiteral("名单.txt")));
        form.ResetCandidateList();
        form.fullScreen()->sub_menu_设置全屏模式_单步_Click();
        window = form.fullScreen()->FullScreen();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1920, 1080);
        QCoreApplication::processEvents();
    }
};

// A confirm removes the name from the candidates: the full-screen candidate view and caption follow.
void BM_FullScreenConfirmWith32767Names(benchmark::State& state)
{
    NamesScene scene;
    for (auto _ : state) {
        // Start and one tick run untimed; only the confirm, the events it posts and the repaint
        // are measured.
        state.PauseTiming();
        scene.form.Command开始_Click();
        scene.form.TimerCreating_Timer();
        state.ResumeTiming();
        scene.form.Command确定_Click();
        QCoreApplication::processEvents();
        scene.window->repaint();
    }
    // By the rule stated above, the 50 confirms should leave 32,767 - 50 = 32,717 candidates.
    state.counters["candidates"] = scene.form.CandidateList()->count();
}
BENCHMARK(BM_FullScreenConfirmWith32767Names)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

