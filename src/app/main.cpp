#include "app/CommandLine.h"
#include "app/ExitSignals.h"
#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ui/Form1.h"
#include "core/ui/ProgramFolderQuestion.h"
#include "core/ui/UiPresenters.h"
#include "output/office/LibreOffice.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Answered before any window or display is needed.
    if (const CommandLineAnswer answer = AnswerCommandLine(argc, argv); answer.exitNow) {
        std::fputs(answer.text.toUtf8().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sortilo"));
    // Only the exit sequence ends the program: closing a dialog while the main window is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallUiPresenters();
    // The folder beside the executable, or the user's data folder for an installed copy; a portable copy
    // whose folder cannot be used asks before it goes elsewhere, and says so when it is back.
    const ProgramFolderPlan folderPlan = PlanProgramFolder();
    if (!AskToUseUserDataFolder(folderPlan))
        return 0;
    if (const QString problem = ApplyProgramFolderPlan(folderPlan); !problem.isEmpty())
        MessageBox::show(problem, MsgIcon::Warning);
    if (!folderPlan.notice.isEmpty())
        MessageBox::show(folderPlan.notice, MsgIcon::Information);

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
