#include "app/CommandLine.h"
#include "app/ExitSignals.h"
#include "app/SingleInstance.h"
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "app/ui/Form1.h"
#include "app/ui/ProgramFolderQuestion.h"
#include "core/ui/LazyIconStyle.h"
#include "core/ui/UiPresenters.h"
#include "office/LibreOffice.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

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
    QApplication::setStyle(new LazyIconStyle(QApplication::style()->name()));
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
    startup.arguments = answer.position;
    startup.officeProbe = ProbeOfficeVersion;
    // A start by hand while the program runs brings the running window to the front, before this one
    // touches any file; the clone command's windows (a position on the command line) are meant to be extra.
    const bool clone = !startup.arguments.isEmpty();
    const QString instanceKey = SingleInstance::keyFor(ProgramFolder());
    if (!clone && SingleInstance::handOver(instanceKey))
        return 0;
    // What the first window does not show is built once it has painted.
    Form1 w(nullptr, Form1::Panels::VisibleFirst);
    SingleInstance instance;
    if (!clone)
        instance.listen(instanceKey, [&w] {
            // The window the user works in: a dialog open over the hidden main window, else the main window.
            QWidget* target = QApplication::activeModalWidget();
            if (!target && !w.isVisible()) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->isWindow() && top->windowType() == Qt::Dialog)
                        target = top;
            }
            if (!target)
                target = &w;
            if (target->isMinimized())
                target->showNormal();
            if (target->isVisible()) {
                target->raise();
                target->activateWindow();
            }
        });
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &w, &Form1::CommandExit_Click);
    w.Load(startup);
    if (!w.isLoadedOk())
        return 1;
    return app.exec();
}
