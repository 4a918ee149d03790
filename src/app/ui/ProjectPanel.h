#pragma once

#include "core/DrawProject.h"
#include "core/ProjectInfo.h"
#include "core/ProjectList.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QGridLayout;
class QPushButton;
class QWidget;

// The number projects of the main window: the project box with its add and delete buttons, the records
// behind the box (numbered like its entries), what the last new project was given, and the project
// information of the print template.
class ProjectPanel : public QObject
{
    Q_OBJECT
public:
    // What the panel needs from the rest of the window.
    struct Host
    {
        std::function<void()> selectNumbersMode;                           // draw mode 0
        std::function<void(const ProjectList::NumberBoxes&)> showNumbers;  // the four number boxes
        std::function<void()> resetCandidates;                             // ResetCandidateList
        std::function<void()> chooseFirstBatchKind;                        // Option批量抽取的方式 0
    };
    explicit ProjectPanel(Host host, QObject* parent = nullptr);

    // The project box and its two buttons, in row 0 of the number frame's grid.
    void build(QWidget* parent, QGridLayout* grid);

    int FindProject(const QString& name) const;
    // The Click event of the box: the chosen project's numbers go into the number boxes.
    void ProjectChosen();
    // The Change event of the box: typed text is no project.
    void ProjectBoxEdited();
    void CreateProject();
    void DeleteProject();
    const QList<DrawProject>& ProjectRecords() const { return m_projects; }
    // Project title, review time and place of the print template.
    const ProjectInfo& ProjectInformation() const { return m_projectInfo; }
    void setProjectInformation(const ProjectInfo& info) { m_projectInfo = info; }
    void LoadProjectInfo();

    // For the window's settings and draws: the entries of the box, its text, the entry it shows (-1 when
    // it shows typed text or nothing).
    QStringList entries() const;
    QString currentText() const;
    int currentIndex() const;
    int selectedEntry() const;
    // Loading the settings: the records and their names in the box, none chosen ("选择项目").
    void setProjects(QList<DrawProject> projects);
    // Chooses the entry (as a click would); false when there is none at that position.
    bool chooseEntry(int entry);
    // Chooses the project of that name (the first entry equal to it ignoring case); false when none.
    bool chooseProject(const QString& name);
    // Shows the entry again, or the typed text when entry is -1 (nothing else changes).
    void restore(int entry, const QString& text);
    // An edit of number box 0 to 3 goes into the project chosen.
    void storeNumberBox(int box, const QString& text);

signals:
    // The text of the box changed: the source name of the numbers mode.
    void projectNameChanged(const QString& name);

private:
    Host m_host;
    QList<DrawProject> m_projects;
    ProjectList::EntryMemory m_entryMemory;
    ProjectInfo m_projectInfo;
    QComboBox* Combo项目 = nullptr;
    std::array<QPushButton*, 2> Command删增数字项目{};
};
