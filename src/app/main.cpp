#include "app/ExitSignals.h"
#include "core/ui/Form1.h"
#include "core/ui/UiPresenters.h"
#include "output/office/LibreOffice.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sortilo"));
    // Only the exit sequence ends the program: closing a dialog while the main window is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallUiPresenters();

    Form1::Startup startup;
    startup.arguments = QApplication::arguments().mid(1);
    startup.officeProbe = ProbeOfficeVersion;
    Form1 w;
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &w, &Form1::CommandExit_Click);
    w.Load(startup);
    if (!w.isLoadedOk())
        return 1;
    return app.exec();
}
