// The spreadsheet import dialogs of the main window: what a dialog wrote is shown and selected.
#include "app/ui/Form1.h"

#include "core/ui/WindowHelpers.h"

#include <QComboBox>

void Form1::makeImportDialogs()
{
    ImportDialogs::Routes routes;
    routes.exiting = [this] { return m_exiting; };
    routes.nameImported = [this](const QString& fileName) { nameListImported(fileName); };
    routes.combinedImported = [this] { combinedDataImported(); };
    m_imports = new ImportDialogs(this, std::move(routes));
}

void Form1::nameListImported(const QString& fileName)
{
    if (DrawMode() != ModeText)
        SwitchDrawMode(ModeText);
    if (FindListEntry(Combo选择姓名文件, fileName, false) < 0)
        Combo选择姓名文件->addItem(fileName);
    // Selecting the entry rebuilds the candidate list from the new file, also when it was selected already.
    selectLibraryFile(fileName);
}

void Form1::combinedDataImported()
{
    // The source box and the column boxes follow the new files; the candidate list is rebuilt from them.
    m_combined->ResetCombDataItems(false);
    SwitchDrawMode(ModeCombined);
}
