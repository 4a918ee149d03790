// The updater tools. Built twice: RDPKUpdate replaces the program's own files with a newer release,
// dwlTTSrepair puts the espeak-ng voice data into the program folder.
#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ui/UiPresenters.h"
#include "updater/UpdateSettings.h"
#include "updater/ui/FormUpdate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(SORTILO_TOOL_NAME));
    InstallUiPresenters();

    const FormUpdate::Switches switches = FormUpdate::readSwitches(app.arguments().mid(1));

    UpdateJob::Config config;
    config.tool = SORTILO_SPEECH_REPAIR ? UpdateJob::SpeechRepair() : UpdateJob::ProgramUpdate();
    config.programFolder = ProgramFolder();
    config.address = UpdateSettings::Address();
    config.publicKey = UpdateSettings::PublicKey();
    config.ownVersion = QStringLiteral(SORTILO_VERSION);

    FormUpdate form(config, switches);
    if (!switches.hiden)
        form.show();
    if (switches.autoStart)
        form.cmdBegin_Click();
    return app.exec();
}
