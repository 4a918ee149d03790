// The main window's calls into options, history, sounds, speech and pictures.
#include "app/ui/Form1.h"
#include "app/ui/UpdateLink.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/ResultsPanel.h"
#include "core/ui/Dialogs.h"
#include "updater/ToolNames.h"

#include <QThreadPool>
#include <QTimer>

#include "display/AudioControl.h"
#include "settings/GeneralOptions.h"
#include "core/History.h"
#include "core/ProgramFolder.h"
#include "core/ProjectInfo.h"
#include "core/SettingsFiles.h"
#include "core/SharedState.h"
#include "core/ui/PromptBox.h"
#include "core/ui/WindowHelpers.h"
#include "office/ZipLibrary.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include <chrono>
#include <utility>

const GeneralOptions& Form1::opts() const { return m_options->values(); }

void Form1::loadGeneralOptions()
{
    Prompt report;
    m_options->reload(&report);
    ShowPrompt(report);
}

bool Form1::alwaysOnTopOption() const { return opts().AlltheTimeBringMeToTop; }

bool Form1::deleteHistoryOnExitOption() const { return opts().DeleteHistoryWhenExit; }

void Form1::startOfficeProbe(const std::function<QString()>& probe)
{
    m_officeProbe = std::async(std::launch::async, [probe] { return probe ? probe() : QString(); });
}

void Form1::takeOfficeProbe(bool wait)
{
    if (!m_officeProbe.valid())
        return;
    if (!wait && m_officeProbe.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QTimer::singleShot(20, this, [this] { takeOfficeProbe(false); });
        return;
    }
    Module公共变量::OfficeVersionText = m_officeProbe.get();
    if (Module公共变量::OfficeVersionText.isEmpty())
        MessageBox::show(QStringLiteral("经检测，您的计算系统还未安装Office(含Wrod、Excel软件)。在导入名单及导入题库时将会出现问题！"),
                         MsgIcon::Error);
}

void Form1::afterFirstPaint()
{
    if (m_afterFirstPaintDone)
        return;
    m_afterFirstPaintDone = true;
    buildDeferredPanels();
    if (!m_officeProbe.valid() && m_officeProbeWork)
        startOfficeProbe(std::exchange(m_officeProbeWork, {}));
    takeOfficeProbe(false);
    // libzip (with the libraries it brings) is opened off the user-interface thread now, so that the first
    // import or print finds it open.
    QThreadPool::globalInstance()->start([] { ZipLibraryProblem(); });
    // The speech engine and its plugin load on another thread now (nothing the first window needs); the engine is made once they are ready. One put in place meanwhile (a
    // test's) stays.
    if (m_audio->SpeechEngineReady())
        return;
    m_audio->PrepareSpeechEngine();
    auto* prepared = new QTimer(this);
    prepared->setInterval(20);
    connect(prepared, &QTimer::timeout, this, [this, prepared] {
        if (!m_audio->SpeechEnginePrepared())
            return;
        prepared->stop();
        prepared->deleteLater();
        if (!m_audio->SpeechEngineReady())
            createSpeechEngine();
    });
    prepared->start();
}

void Form1::createSpeechEngine()
{
    if (m_audio->CreateSpeechEngine())
        return;
    // One box, once the window is up: what is missing, and the offer of the speech repair tool, which can
    // bring the voice data back. Declining keeps the program running without speech.
    QTimer::singleShot(0, this, [this] {
        const QString text = m_audio->SpeechEngineFailureText() + QStringLiteral("\n\n现在运行语音修复程序吗？");
        if (MessageBox::show(text, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes)
            m_updates->StartTool(QString::fromUtf16(ToolNames::SpeechRepair));
    });
}

void Form1::checkRecordFolders()
{
    m_results->CheckRecordFolders();
}

void Form1::LoadProjectInfo() { m_projectPanel->LoadProjectInfo(); }


void Form1::playSound(const QString& fileName) { m_audio->PlaySound(fileName); }

void Form1::stopSound(const QString& fileName)
{
    if (fileName == u"Working.wav")
        m_audio->StopWorkingSound();
    else
        m_audio->StopSound(fileName);
}

void Form1::speakResult(const QString& text)
{
    const GeneralOptions& o = opts();
    SpeakWord(text, o.TTS_CnVoice, o.TTS_EnVoice, o.ReadafterChou_TiMu_Style, 100, -3, o.TTS_Speed, false);
}

void Form1::SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong, int YinLiang,
                      int BaseYuShu, int ExtendYuShu, bool Wait)
{
    m_audio->SpeakWord(strText, langCN, langEN, YuZhong, YinLiang, BaseYuShu, ExtendYuShu, Wait);
}

bool Form1::soundMuted() const { return m_audio->isMuted(); }
