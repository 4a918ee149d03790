// The number projects of the main window.
#include "app/ui/ProjectPanel.h"

#include "app/ui/Named.h"
#include "core/ControlNames.h"
#include "core/ui/ProjectQuestions.h"
#include "core/ui/WindowHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

ProjectPanel::ProjectPanel(Host host, QObject* parent) : QObject(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("ProjectPanel"));
}

void ProjectPanel::build(QWidget* parent, QGridLayout* grid)
{
    // The box is editable so typed text can stand in it, and NoInsert keeps typed text out of the
    // entries, so entry i stays the name of record m_projects[i].
    Combo项目 = Named(new QComboBox(parent), QStringLiteral("Combo项目"));
    Combo项目->setEditable(true);
    Combo项目->setEditText(QStringLiteral("选择项目"));
    Combo项目->setInsertPolicy(QComboBox::NoInsert);
    Combo项目->setMinimumContentsLength(6);
    Combo项目->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(Combo项目, 0, 0, 1, 4);
    Command删增数字项目[0] = Named(new QPushButton(QStringLiteral("删除项目"), parent),
                                   IndexedName(QStringLiteral("Command删增数字项目"), 0));
    Command删增数字项目[1] = Named(new QPushButton(QStringLiteral("添加项目"), parent),
                                   IndexedName(QStringLiteral("Command删增数字项目"), 1));
    // Index 1 is the add button and index 0 the delete button, but add is placed left of delete.
    grid->addWidget(Command删增数字项目[1], 0, 4);
    grid->addWidget(Command删增数字项目[0], 0, 5);

    // activated fires only when an entry is picked in the box, while currentTextChanged fires on
    // every text change, typed or set in code, and is passed on as projectNameChanged.
    connect(Combo项目, &QComboBox::activated, this, &ProjectPanel::ProjectChosen);
    connect(Combo项目->lineEdit(), &QLineEdit::textEdited, this, &ProjectPanel::ProjectBoxEdited);
    connect(Combo项目, &QComboBox::currentTextChanged, this, &ProjectPanel::projectNameChanged);
    connect(Command删增数字项目[1], &QPushButton::clicked, this, &ProjectPanel::CreateProject);
    connect(Command删增数字项目[0], &QPushButton::clicked, this, &ProjectPanel::DeleteProject);
}

int ProjectPanel::FindProject(const QString& name) const { return ProjectList::FindProject(m_projects, name); }

void ProjectPanel::ProjectChosen()
{
    // The number boxes change only when ProjectList yields boxes for the text shown; the tooltip
    // and the candidate reset happen either way.
    if (const auto boxes = ProjectList::ProjectChosen(m_projects, Combo项目->currentText()))
        m_host.showNumbers(*boxes);
    Combo项目->setToolTip(QString::fromUtf16(ProjectList::ChosenTooltip));
    m_host.resetCandidates();
}

void ProjectPanel::ProjectBoxEdited()
{
    // Typed text is marked by painting the field's base in the window's button colour; nothing
    // here paints it back.
    QPalette p = Combo项目->palette();
    p.setColor(QPalette::Base, Combo项目->window()->palette().color(QPalette::Button));
    Combo项目->setPalette(p);
    Combo项目->setToolTip(QString::fromUtf16(ProjectList::EditedTooltip));
}

void ProjectPanel::CreateProject()
{
    m_host.selectNumbersMode();
    const int position = ProjectQuestions::CreateProject(m_projects, m_entryMemory);
    // A negative position means no project was made; otherwise the position counts from 1, so the
    // new record is m_projects[position - 1].
    if (position < 0)
        return;
    Combo项目->addItem(m_projects[position - 1].ProjectName);
    m_host.chooseFirstBatchKind();
    // The batch kind is reset before the new entry is selected, so the selection sees the first
    // batch kind.
    SelectListEntry(Combo项目, m_projects[position - 1].ProjectName, true);
}

void ProjectPanel::DeleteProject()
{
    m_host.selectNumbersMode();
    const auto deletion = ProjectQuestions::DeleteProject(m_projects, selectedEntry());
    if (!deletion)
        return;
    {
        // Signals stay blocked only while the entry is removed and the box is emptied, so
        // projectNameChanged does not fire for these steps.
        const QSignalBlocker block(Combo项目);
        Combo项目->removeItem(deletion->removedEntry);
        Combo项目->setCurrentIndex(-1);
    }
    const QString zero = QStringLiteral("0");
    // The four number boxes show 0 whether or not another project is chosen next.
    m_host.showNumbers({zero, zero, zero, zero});
    // A replacement entry is chosen as a click would choose it only if it lies inside the box;
    // when the last project goes, the count is 0, so the box is left with empty text.
    if (deletion->selectEntry >= 0 && deletion->selectEntry < Combo项目->count()) {
        Combo项目->setCurrentIndex(deletion->selectEntry);
        ProjectChosen();
    } else {
        Combo项目->setEditText(QString());
    }
}

void ProjectPanel::LoadProjectInfo() { m_projectInfo = ::LoadProjectInfo(); }

QStringList ProjectPanel::entries() const
{
    QStringList list;
    for (int i = 0; i < Combo项目->count(); ++i)
        list.append(Combo项目->itemText(i));
    return list;
}

QString ProjectPanel::currentText() const { return Combo项目->currentText(); }

int ProjectPanel::currentIndex() const { return Combo项目->currentIndex(); }

int ProjectPanel::selectedEntry() const
{
    // An entry counts as selected only while the box shows it.
    const int selected = Combo项目->currentIndex();
    // For example, if entry 2 is current but the user has typed "abc", the texts differ, so the
    // result is -1 and no record is touched.
    return selected >= 0 && Combo项目->itemText(selected) == Combo项目->currentText() ? selected : -1;
}

void ProjectPanel::setProjects(QList<DrawProject> projects)
{
    m_projects = std::move(projects);
    // Blocking keeps clear, addItem and the "选择项目" text from emitting projectNameChanged once for
    // each step.
    const QSignalBlocker block(Combo项目);
    Combo项目->clear();
    for (const DrawProject& p : std::as_const(m_projects))
        Combo项目->addItem(p.ProjectName);
    Combo项目->setCurrentIndex(-1);
    Combo项目->setEditText(QStringLiteral("选择项目"));
}

bool ProjectPanel::chooseEntry(int entry)
{
    // Out-of-range entries, -1 included, change nothing and give false.
    if (entry < 0 || entry >= Combo项目->count())
        return false;
    Combo项目->setCurrentIndex(entry);
    ProjectChosen();
    return true;
}

bool ProjectPanel::chooseProject(const QString& name) { return chooseEntry(FindListEntry(Combo项目, name, false)); }

void ProjectPanel::restore(int entry, const QString& text)
{
    // Neither ProjectChosen nor the candidate reset is called, so the number boxes keep their
    // contents; signals are not blocked, so projectNameChanged may still fire.
    Combo项目->setCurrentIndex(entry);
    if (entry < 0)
        Combo项目->setEditText(text);
}

void ProjectPanel::storeNumberBox(int box, const QString& text)
{
    // When typed text is shown, selectedEntry gives -1 and is handed on unchanged.
    ProjectList::StoreNumberBox(m_projects, selectedEntry(), box, text);
}
