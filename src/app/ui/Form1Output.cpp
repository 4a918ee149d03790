// The main window's side of its output commands and of the version check: what the output menu and the
// update link are given, and the batch panel's buttons that reach them.
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"

#include "app/ui/OutputMenu.h"
#include "app/ui/UpdateLink.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

OutputMenu* Form1::makeOutputMenu()
{
    OutputMenu::Context c;
    c.window = this;
    c.shown = m_shown;
    c.projectInfo = [this] { return m_projectPanel->ProjectInformation(); };
    c.setProjectInfo = [this](const ProjectInfo& info) { m_projectPanel->setProjectInformation(info); };
    c.writeHistory = [this] { WriteHistoryFile(); };
    c.saveSettings = [this] { SaveSettings(); };
    c.exiting = [this] { return m_exiting; };
    c.cloneCountText = [this] { return Text分身个数->text(); };
    c.setCloneCountText = [this](const QString& text) { Text分身个数->setText(text); };
    return new OutputMenu(std::move(c), this);
}

UpdateLink* Form1::makeUpdateLink()
{
    UpdateLink::Context c;
    c.exiting = [this] { return m_exiting; };
    c.exitProgram = [this] { CommandExit_Click(); };
    return new UpdateLink(std::move(c), this);
}

void Form1::connectOutputCommands()
{
    connect(Command打印批量抽取结果, &QPushButton::clicked, m_output, [this] { m_output->OpenPrintDialog(0); });
    connect(menu_分身术多个抽取器同时工作, &QAction::triggered, m_output,
            &OutputMenu::menu_分身术多个抽取器同时工作_Click);
    connect(Command开始分身, &QPushButton::clicked, m_output, &OutputMenu::StartClones);
}
