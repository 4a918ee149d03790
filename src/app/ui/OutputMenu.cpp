#include "app/ui/OutputMenu.h"

#include "core/ui/Dialogs.h"
#include "core/NumberText.h"
#include "core/ProjectInfo.h"
#include "core/ui/WindowHelpers.h"
#include "display/DisplayModel.h"
#include "output/ui/PrintResultsDialog.h"
#include "output/ui/PrintTemplate.h"
#include "output/ui/StatisticsDialog.h"
#include "settings/ui/ProjectInfoDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// At most this many further windows: with the menu's 2 to 10 windows, 9 besides this one.
constexpr int MaxClones = 9;

OutputMenu::CloneLauncher& cloneLauncher()
{
    static OutputMenu::CloneLauncher launcher;
    return launcher;
}

// The numeric value of the text rounded to an integer, halves to even.
int roundedCount(const QString& text)
{
    const double value = Val(text);
    if (!std::isfinite(value) || value < 0)
        return 0;
    return int(std::nearbyint(std::min(value, 1e6)));
}

} // namespace

OutputMenu::OutputMenu(Context context, QObject* parent) : QObject(parent), m_context(std::move(context)) {}

void OutputMenu::SetCloneLauncherForTesting(CloneLauncher launcher)
{
    cloneLauncher() = std::move(launcher);
}

void OutputMenu::buildExportMenu(QMenu* menu)
{
    auto item = [menu](const QString& caption, const QString& name, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        return a;
    };
    menu_抽取统计 = item(QStringLiteral("抽取统计"), QStringLiteral("menu_抽取统计"));
    menu_打印历史记录 = item(QStringLiteral("导出/打印历史记录"), QStringLiteral("menu_打印历史记录"),
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    menu->addSeparator();
    menu_编辑打印模板 = item(QStringLiteral("编辑打印模板"), QStringLiteral("menu_编辑打印模板"));
    menu_项目设置 = item(QStringLiteral("设置导出变量"), QStringLiteral("menu_项目设置"));

    connect(menu_抽取统计, &QAction::triggered, this, &OutputMenu::menu_抽取统计_Click);
    connect(menu_打印历史记录, &QAction::triggered, this, [this] { OpenPrintDialog(1); });
    connect(menu_编辑打印模板, &QAction::triggered, this, [this] {
        EditPrintTemplate(m_context.window, [](const QString& path) { return ShellOpen(path); });
    });
    connect(menu_项目设置, &QAction::triggered, this, &OutputMenu::menu_项目设置_Click);
}

void OutputMenu::OpenPrintDialog(int source)
{
    // The run's records go into a history file first, so that the dialog lists them.
    m_context.writeHistory();
    PrintResultsDialog::Services services;
    services.batchResults = [shown = m_context.shown] { return shown->resultsLog(); };
    services.openFile = [](const QString& path) { return ShellOpen(path); };
    PrintResultsDialog::ShowPrintDialog(m_context.window, source, std::move(services));
}

void OutputMenu::menu_项目设置_Click()
{
    ProjectInfoDialog::ShowProjectDialog(m_context.window, m_context.projectInfo(),
                                         [this](const ProjectInfo& chosen) { m_context.setProjectInfo(chosen); });
}

void OutputMenu::menu_抽取统计_Click()
{
    // The statistics count the history files: this run's draws go there first.
    m_context.writeHistory();
    StatisticsDialog::ShowStatistics(m_context.window);
}

void OutputMenu::menu_分身术多个抽取器同时工作_Click()
{
    const std::optional<QString> answer =
        InputBox::ask(QStringLiteral("你希望有多少个抽取器同时工作？输入2-10的数字。"), QString(), QStringLiteral("2"));
    const int n = answer ? roundedCount(*answer) : 0;
    if (!answer || Val(*answer) < 2 || n < 2 || n > 10) {
        MessageBox::show(QStringLiteral("你必须输入2-10的数字！"), MsgIcon::Error);
        return;
    }
    m_context.setCloneCountText(QString::number(n - 1));
    StartClones();
}

void OutputMenu::StartClones()
{
    // The new windows read the settings as they are now.
    m_context.saveSettings();
    const int n = std::min(roundedCount(m_context.cloneCountText()), MaxClones);
    const QWidget* w = m_context.window;
    const QPoint origin(w->x() * TwipsPerPixel, w->y() * TwipsPerPixel);
    if (cloneLauncher()) {
        // Tests start them at once: only real windows need a second each to read the settings.
        for (int i = 1; i <= n && startClone(i, origin); ++i) {
        }
        return;
    }
    // One a second, each a second after the one before, while the window goes on working.
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [this, n, origin, weak = std::weak_ptr<std::function<void(int)>>(next)](int i) {
        if (i > n || m_context.exiting() || !startClone(i, origin))
            return;
        if (const auto step = weak.lock())
            QTimer::singleShot(std::chrono::seconds(1), this, [step, i] { (*step)(i + 1); });
    };
    (*next)(1);
}

bool OutputMenu::startClone(int i, QPoint originTwips)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = {QString::number(originTwips.x() + 800 * i),
                                   QString::number(originTwips.y() + 600 * i)};
    // Started directly, never through a shell; the new window is a process of its own.
    const bool started =
        cloneLauncher() ? cloneLauncher()(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started)
        MessageBox::show(QStringLiteral("无法启动新的抽取器：") + program, MsgIcon::Error);
    return started;
}
