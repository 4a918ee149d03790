#include "app/CommandLine.h"
#include "app/ExitSignals.h"
#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ui/Form1.h"
#include "core/ui/UiPresenters.h"
#include "output/office/LibreOffice.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Answered, or refused, before any window or display is needed.
    const CommandLineAnswer answer = AnswerCommandLine(argc, argv);
    if (answer.exitNow) {
        std::fputs(answer.text.toUtf8().constData(), answer.toStandardError ? stderr : stdout);
        return answer.exitStatus;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sortilo"));
    // Only the exit sequence ends the program: closing a dialog while the main window is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallUiPresenters();
    // The folder beside the executable, or the user's data folder when the program is installed read-only.
    if (const QString problem = SetUpProgramFolder(); !problem.isEmpty())
        MessageBox::show(problem, MsgIcon::Warning);

    Form1::Startup startup;
    startup.arguments = answer.position;
    startup.officeProbe = ProbeOfficeVersion;
    Form1 w;
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &w, &Form1::CommandExit_Click);
    w.Load(startup);
    if (!w.isLoadedOk())
        return 1;
    return app.exec();
}
