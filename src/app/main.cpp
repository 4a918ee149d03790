#include "core/ui/Form1.h"
#include "output/office/LibreOffice.h"
#include "core/ui/UiPresenters.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sortilo"));
    InstallUiPresenters();

    Form1::Startup startup;
    startup.arguments = QApplication::arguments().mid(1);
    startup.officeProbe = ProbeOfficeVersion;
    Form1 w;
    w.Load(startup);
    if (!w.isLoadedOk())
        return 1;
    return app.exec();
}
