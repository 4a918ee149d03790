/*
 * Shows a dialog in place of the main window: the main window is hidden, and when the dialog
 * finishes the hook runs, the main window comes back to the front and the dialog is deleted later.
 */
#include "display/ui/SecondaryWindow.h"

#include <QDialog>
#include <QPointer>

void ShowSecondaryWindow(QWidget* mainWindow, QDialog* dialog,
                         std::function<void(QWidget* mainWindow, int result)> beforeReturn)
{
    // Becomes null if the main window is destroyed while the dialog is open; the handler then only
    // deletes the dialog.
    QPointer<QWidget> main(mainWindow);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, main, beforeReturn](int result) {
        if (main) {
            if (beforeReturn)
                beforeReturn(main, result);
            main->show();
            main->raise();
            main->activateWindow();
        }
        dialog->deleteLater();
    });
    if (main)
        main->hide();
    dialog->show();
}
