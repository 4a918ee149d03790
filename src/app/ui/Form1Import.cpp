// The spreadsheet import dialogs seen from the main window: the window hides while a dialog is open
// and comes back when it closes, whichever way; what the dialog wrote is then shown and selected.
#include "app/ui/Form1.h"

#include "core/ui/WindowHelpers.h"
#include "sources/ui/CombinedImportDialog.h"
#include "sources/ui/NameImportDialog.h"

#include <QComboBox>

SheetImportDialog* Form1::ShowNameImportDialog(const QString& workbookPath)
{
    QObject* link = new QObject(this);
    auto* dialog = new NameImportDialog(
        workbookPath, [this](const QString& fileName) { nameListImported(fileName); }, this);
    openImportDialog(dialog, link);
    return dialog;
}

SheetImportDialog* Form1::ShowCombinedImportDialog(const QString& workbookPath)
{
    QObject* link = new QObject(this);
    auto* dialog = new CombinedImportDialog(
        workbookPath, [this] { combinedDataImported(); }, this);
    openImportDialog(dialog, link);
    return dialog;
}

void Form1::openImportDialog(SheetImportDialog* dialog, QObject* link)
{
    // The link carries the connections below. It was made before the dialog, so when the main window
    // itself goes it goes first, and the dialog's end no longer reaches a window that is being destroyed.
    auto comeBack = [this, link] {
        link->deleteLater();
        if (m_exiting || isVisible())
            return;
        show();
        raise();
        activateWindow();
    };
    // Import, Cancel, Escape and the close box all end in finished(); destroyed() covers the rest.
    connect(dialog, &QDialog::finished, link, comeBack);
    connect(dialog, &QObject::destroyed, link, comeBack);
    hide();
    dialog->start();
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
    ResetCombDataItems(false);
    SwitchDrawMode(ModeCombined);
}
