#pragma once

#include "core/ProjectInfo.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class DisplayModel;
class QAction;
class QMenu;
class QWidget;
struct ProjectInfo;

// The main window's output commands: printing and exporting records, the print template, the project
// information of the template, the draw statistics, and further program windows working side by side.
class OutputMenu : public QObject
{
public:
    // What the commands use of the main window: the run's records go into a history file before a
    // dialog lists them, the settings are saved before other windows read them, and the number of further
    // windows is the one the batch panel shows.
    struct Context
    {
        QWidget* window = nullptr;
        DisplayModel* shown = nullptr;
        std::function<ProjectInfo()> projectInfo;
        std::function<void(const ProjectInfo&)> setProjectInfo;
        std::function<void()> writeHistory;
        std::function<void()> saveSettings;
        std::function<bool()> exiting;
        std::function<QString()> cloneCountText;
        std::function<void(const QString&)> setCloneCountText;
    };

    OutputMenu(Context context, QObject* parent);

    // The items of the export menu: statistics, print, the template and the project information.
    void buildExportMenu(QMenu* menu);

    // The print dialog (source 0 the batch results, 1 the history files).
    void OpenPrintDialog(int source);
    void menu_项目设置_Click();
    // Draw statistics: writes the run's records to a history file first, then opens the statistics dialog
    // in place of the main window.
    void menu_抽取统计_Click();
    // Asks for 2 to 10 windows and starts the further ones. StartClones starts as many further windows as
    // the clone count says (at most 9), each 800 by 600 twips further down and to the right, one a second.
    void menu_分身术多个抽取器同时工作_Click();
    void StartClones();
    // Tests: starts a clone instead of QProcess::startDetached (an empty launcher restores it).
    using CloneLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetCloneLauncherForTesting(CloneLauncher launcher);

private:
    // Starts further window i (1 to 9), placed i steps further down and to the right of the origin.
    bool startClone(int i, QPoint originTwips);

    Context m_context;
    QAction* menu_抽取统计 = nullptr;
    QAction* menu_打印历史记录 = nullptr;
    QAction* menu_编辑打印模板 = nullptr;
    QAction* menu_项目设置 = nullptr;
};
