// The main window's output commands: printing and exporting records, the print template, the project
// information of the template, and further program windows working side by side.
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"

#include "core/Dialogs.h"
#include "core/NumberText.h"
#include "core/ui/WindowHelpers.h"
#include "output/ui/PrintResultsDialog.h"
#include "output/ui/PrintTemplate.h"
#include "settings/ui/ProjectInfoDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// At most this many further windows: with the menu's 2 to 10 windows, 9 besides this one.
constexpr int MaxClones = 9;

Form1::CloneLauncher& cloneLauncher()
{
    static Form1::CloneLauncher launcher;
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

void Form1::SetCloneLauncherForTesting(CloneLauncher launcher)
{
    cloneLauncher() = std::move(launcher);
}

void Form1::connectOutputCommands()
{
    connect(menu_打印历史记录, &QAction::triggered, this, [this] { OpenPrintDialog(1); });
    connect(Command打印批量抽取结果, &QPushButton::clicked, this, [this] { OpenPrintDialog(0); });
    connect(menu_编辑打印模板, &QAction::triggered, this,
            [this] { EditPrintTemplate(this, [](const QString& path) { return ShellOpen(path); }); });
    connect(menu_项目设置, &QAction::triggered, this, &Form1::menu_项目设置_Click);
    connect(menu_分身术多个抽取器同时工作, &QAction::triggered, this, &Form1::menu_分身术多个抽取器同时工作_Click);
    connect(Command开始分身, &QPushButton::clicked, this, &Form1::StartClones);
}

void Form1::OpenPrintDialog(int source)
{
    // The run's records go into a history file first, so that the dialog lists them.
    WriteHistoryFile();
    PrintResultsDialog::Services services;
    services.batchResults = [this] { return m_shown->resultsLog(); };
    services.openFile = [](const QString& path) { return ShellOpen(path); };
    PrintResultsDialog::ShowPrintDialog(this, source, std::move(services));
}

void Form1::menu_项目设置_Click()
{
    ProjectInfoDialog::ShowProjectDialog(this, m_projectPanel->ProjectInformation(), [this](const ProjectInfo& info) {
        m_projectPanel->setProjectInformation(info);
    });
}

void Form1::menu_分身术多个抽取器同时工作_Click()
{
    const std::optional<QString> answer =
        InputBox::ask(QStringLiteral("你希望有多少个抽取器同时工作？输入2-10的数字。"), QString(), QStringLiteral("2"));
    const int n = answer ? roundedCount(*answer) : 0;
    if (!answer || Val(*answer) < 2 || n < 2 || n > 10) {
        MessageBox::show(QStringLiteral("你必须输入2-10的数字！"), MsgIcon::Error);
        return;
    }
    Text分身个数->setText(QString::number(n - 1));
    StartClones();
}

void Form1::StartClones()
{
    // The new windows read the settings as they are now.
    SaveSettings();
    const int n = std::min(roundedCount(Text分身个数->text()), MaxClones);
    const QPoint origin(x() * TwipsPerPixel, y() * TwipsPerPixel);
    if (cloneLauncher()) {
        // Tests start them at once: only real windows need a second each to read the settings.
        for (int i = 1; i <= n && startClone(i, origin); ++i) {
        }
        return;
    }
    // One a second, each a second after the one before, while the window goes on working.
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [this, n, origin, weak = std::weak_ptr<std::function<void(int)>>(next)](int i) {
        if (i > n || m_exiting || !startClone(i, origin))
            return;
        if (const auto step = weak.lock())
            QTimer::singleShot(std::chrono::seconds(1), this, [step, i] { (*step)(i + 1); });
    };
    (*next)(1);
}

bool Form1::startClone(int i, QPoint originTwips)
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
