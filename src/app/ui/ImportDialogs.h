#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class SheetImportDialog;

// The spreadsheet import dialogs seen from the main window: the name list dialog and the combined-data
// dialog for a workbook. The window hides while a dialog is open and comes back when it closes, whichever
// way; what the dialog wrote is then handed to the window.
class ImportDialogs : public QObject
{
    Q_OBJECT
public:
    struct Routes
    {
        std::function<bool()> exiting;                     // the window is on its way out: it stays hidden
        std::function<void(const QString&)> nameImported; // the name of the new list file
        std::function<void()> combinedImported;           // the combined-data files were written
    };

    ImportDialogs(QWidget* window, Routes routes);

    SheetImportDialog* ShowNameImportDialog(const QString& workbookPath);
    SheetImportDialog* ShowCombinedImportDialog(const QString& workbookPath);

private:
    void open(SheetImportDialog* dialog, QObject* link);

    QWidget* m_window;
    Routes m_routes;
};
