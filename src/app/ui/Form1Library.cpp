// The main window's side of the file library: the panel under the file box with what it needs from the
// window, the menu items that reach it, and the file box's routes for the other concerns.
#include "app/ui/Form1.h"
#include "app/ui/BatchPanel.h"
#include "app/ui/CombinedPanel.h"
#include "app/ui/ImportDialogs.h"
#include "app/ui/ProjectPanel.h"

#include "app/ui/LibraryPanel.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QRadioButton>

#include <utility>

// Builds the library panel and gives it callbacks into this window through its Host. Each callback
// captures only `this`, so members such as m_imports, m_batch, m_projectPanel and m_combined are
// read when the panel calls them, not now. The panel must exist before the menu connections below,
// because they use it as their receiver.
void Form1::buildLibraryControls()
{
    LibraryPanel::Host host;
    host.drawMode = [this] { return DrawMode(); };
    host.refused = [this] { return refusedDuringBatch(); };
    host.closeQuestionDocument = [this] { closeQuestionDocument(); };
    host.moveToLowerRightCorner = [this] { MoveToLowerRightCorner(); };
    host.importNameWorkbook = [this](const QString& workbook) { m_imports->ShowNameImportDialog(workbook); };
    host.chooseSingleGroupBatch = [this] { m_batch->checkKind(0); };
    host.resetCandidateList = [this] { ResetCandidateList(); };
    // Reports whether the switch took effect. SwitchDrawMode refuses during a batch and ignores
    // values outside 0..3, and in both cases DrawMode() keeps the old mode, so this returns false.
    host.selectDrawMode = [this](int mode) {
        SelectDrawModeFromMenu(mode);
        return DrawMode() == mode;
    };
    host.createProject = [this] { m_projectPanel->CreateProject(); };
    host.importCombinedData = [this] { m_combined->Command抽组合数据_数据来源_导入_Click(); };
    m_library = new LibraryPanel(Frame抽取姓名, Combo选择姓名文件, std::move(host), this);

    connect(menu_查看题目模板, &QAction::triggered, m_library, &LibraryPanel::ShowQuestionTemplates);
    menu_查看题目模板->setEnabled(true);
    // Each of the four import items passes its own kind, 0 to 3, captured by value. The lambda
    // reads m_library when the item is triggered.
    for (int i : {0, 1, 2, 3}) {
        connect(menu_导入_sub[i], &QAction::triggered, m_library, [this, i] { m_library->ImportByKind(i); });
        menu_导入_sub[i]->setEnabled(true);
    }
}

LibraryPanel* Form1::library() const { return m_library; }

void Form1::listLibraryFiles(int mode) { m_library->listFiles(mode); }

int Form1::selectedLibraryEntry() const { return m_library->selectedEntry(); }

void Form1::selectLibraryFile(const QString& name) { m_library->selectFile(name); }

void Form1::EditLibraryFile() { m_library->EditLibraryFile(); }
