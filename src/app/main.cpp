#include "Form1.h"
#include "UiPresenters.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallUiPresenters();
    Form1 w;
    w.show();
    return app.exec();
}
