// The spreadsheet import dialogs seen from the main window.
#include "app/ui/ImportDialogs.h"

#include "sources/ui/CombinedImportDialog.h"
#include "sources/ui/NameImportDialog.h"

#include <QWidget>

ImportDialogs::ImportDialogs(QWidget* window, Routes routes)
    : QObject(window), m_window(window), m_routes(std::move(routes))
{
    setObjectName(QStringLiteral("ImportDialogs"));
}

SheetImportDialog* ImportDialogs::ShowNameImportDialog(const QString& workbookPath)
{
    QObject* link = new QObject(this);
    auto* dialog = new NameImportDialog(
        workbookPath, [this](const QString& fileName) { m_routes.nameImported(fileName); }, m_window);
    open(dialog, link);
    return dialog;
}

SheetImportDialog* ImportDialogs::ShowCombinedImportDialog(const QString& workbookPath)
{
    QObject* link = new QObject(this);
    auto* dialog = new CombinedImportDialog(workbookPath, [this] { m_routes.combinedImported(); }, m_window);
    open(dialog, link);
    return dialog;
}

void ImportDialogs::open(SheetImportDialog* dialog, QObject* link)
{
    // The link carries the connections below. It was made before the dialog, so when the main window
    // itself goes it goes first, and the dialog's end no longer reaches a window that is being destroyed.
    auto comeBack = [this, link] {
        link->deleteLater();
        if (m_routes.exiting() || m_window->isVisible())
            return;
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    };
    // Import, Cancel, Escape and the close box all end in finished(); destroyed() covers the rest.
    connect(dialog, &QDialog::finished, link, comeBack);
    connect(dialog, &QObject::destroyed, link, comeBack);
    m_window->hide();
    dialog->start();
}
