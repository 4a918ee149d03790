/*
 * Plays sounds and speaks text through replaceable backends, gating both on a mute tag that is
 * loaded from and saved to the sound-set file. Speech may come from a factory or the media
 * plugins; its ended handler and each waiting SpeakWord queue checkSpoken, which emits spoken once
 * per waiting text when the engine is idle. The working sound is a looping sound started by
 * repeated ticks, with flags that keep it from restarting and keep it silent for the rest of a run
 * when muted. Muting stops every sound and speech at once.
 */
#include "display/AudioControl.h"

#include "core/ProgramFolder.h"
#include "display/MediaPlugin.h"
#include "display/SoundFiles.h"
#include "display/SoundSetFile.h"
#include "display/SpeechPlan.h"

#include <QFileInfo>
#include <QPointer>

// A null backend is replaced by the plugins' default.
AudioControl::AudioControl(std::unique_ptr<SoundBackend> sounds, QObject* parent)
    : QObject(parent), m_sounds(sounds ? std::move(sounds) : MediaPlugins::soundBackend())
{
}

void AudioControl::setSoundBackend(std::unique_ptr<SoundBackend> sounds)
{
    // A null backend is ignored and the current one kept.
    if (sounds)
        m_sounds = std::move(sounds);
}

AudioControl::~AudioControl()
{
    // Detached before stopping, so the stop cannot call back into an object being destroyed.
    detachSpeech();
    if (m_speech)
        m_speech->stop();
}

void AudioControl::attachSpeech()
{
    if (m_speech)
        m_speech->setEndedHandler([this] { checkSpokenLater(); });
}

void AudioControl::detachSpeech()
{
    if (m_speech)
        m_speech->setEndedHandler({});
}

void AudioControl::setSpeechFactory(SpeechFactory factory)
{
    m_speechFactory = std::move(factory);
}

// The old engine is detached and freed before the new one is made, so two never exist together.
// checkSpokenLater runs even when creation fails: with no engine checkSpoken emits spoken for each
// waiting text, so callers are not left waiting.
bool AudioControl::CreateSpeechEngine()
{
    detachSpeech();
    m_speech.reset();
    m_speech = m_speechFactory ? m_speechFactory() : MediaPlugins::speechBackend();
    checkSpokenLater();
    if (m_speech) {
        attachSpeech();
        return true;
    }
    return false;
}

void AudioControl::PrepareSpeechEngine()
{
    // Runs once per object on another thread; the future stays valid after it finishes, and a
    // factory (tests) skips it.
    if (m_speechFactory || m_preparing.valid())
        return;
    m_preparing = std::async(std::launch::async, [] { MediaPlugins::prepareSpeech(); });
}

bool AudioControl::SpeechEnginePrepared() const
{
    // Never blocks: true when preparation never started or has finished.
    return !m_preparing.valid() || m_preparing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QString AudioControl::SpeechEngineFailureText() const
{
    // With the engine of this program the reason is known; an engine made elsewhere (tests) gives none.
    const QString reason = m_speechFactory ? QString() : MediaPlugins::speechFailureText();
    return QStringLiteral("创建语音引擎失败！朗读功能暂时不能用，其他功能照常。\n") +
           (reason.isEmpty() ? QStringLiteral("语音引擎 espeak-ng 或它的语音数据（软件包 espeak-ng-data）不能用。")
                             : reason) +
           QStringLiteral("\n可以请管理员安装软件包 espeak-ng-data（sudo apt-get install espeak-ng-data），"
                          "或者用语音修复程序把语音数据下载到程序文件夹。");
}

void AudioControl::setSpeechBackend(std::unique_ptr<SpeechBackend> backend)
{
    detachSpeech();
    m_speech = std::move(backend);
    attachSpeech();
    checkSpokenLater();
}

QList<SpeechVoiceInfo> AudioControl::SpeechVoices() const
{
    return m_speech ? m_speech->voices() : QList<SpeechVoiceInfo>();
}

void AudioControl::SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong,
                             int YinLiang, int BaseYuShu, int ExtendYuShu, bool Wait, SpeechQueueing queueing)
{
    // Counted before the mute and engine checks, so a muted or failed text still gets its spoken
    // signal. The check is queued before speak starts; when it runs the engine is speaking, so the
    // signal waits for the ended handler.
    if (Wait) {
        ++m_waitingSpeeches;
        checkSpokenLater();
    }
    if (isMuted())
        return;
    if (!m_speech) {
        reportUnavailable(QStringLiteral("语音朗读不可用：语音引擎未能启动。"));
        return;
    }
    const bool output = m_outputCheck ? m_outputCheck() : MediaPlugins::hasAudioOutput();
    // A missing output is reported, but the text is still passed to the engine.
    if (!output)
        reportUnavailable(QStringLiteral("语音朗读不可用：没有找到音频输出设备。"));
    const QList<SpeechUtterance> plan =
        PlanSpeech(strText, langCN, langEN, YuZhong, YinLiang, BaseYuShu, ExtendYuShu, m_speech->voices());
    // An empty plan with Replace still stops what is being spoken.
    if (plan.isEmpty()) {
        if (queueing == SpeechQueueing::Replace)
            m_speech->stop();
        return;
    }
    m_speech->speak(plan, queueing);
}

// Emits at most once per object; true only when it did.
bool AudioControl::reportUnavailable(const QString& reason)
{
    if (m_unavailableReported)
        return false;
    m_unavailableReported = true;
    emit speechUnavailable(reason);
    return true;
}

void AudioControl::checkSpokenLater()
{
    // From the event loop, never from inside the call that ended the speech.
    if (m_waitingSpeeches > 0)
        QMetaObject::invokeMethod(this, &AudioControl::checkSpoken, Qt::QueuedConnection);
}

void AudioControl::checkSpoken()
{
    if (m_waitingSpeeches == 0 || (m_speech && m_speech->isSpeaking()))
        return;
    // Every waiting text has ended: a later one replaces those before it, and one queued after them
    // ends last.
    QPointer<AudioControl> self(this);
    // A slot connected to spoken may delete this object; the QPointer ends the loop then. Two
    // waiting texts give two signals.
    while (self && m_waitingSpeeches > 0) {
        --m_waitingSpeeches;
        emit spoken();
    }
}

void AudioControl::StopSpeaking()
{
    if (m_speech)
        m_speech->stop();
}

bool AudioControl::isMuted() const
{
    // Any other tag, including one loaded from the file, counts as not muted.
    return m_muteTag == QStringView(Muted);
}

// Returns the new muted state.
bool AudioControl::ToggleMute()
{
    if (isMuted()) {
        m_muteTag = QStringView(Unmuted).toString();
        return false;
    }
    m_muteTag = QStringView(Muted).toString();
    m_sounds->stopAll();
    m_workingPlaying = false;
    // A working sound running now stays silent after unmuting until StopWorkingSound ends the run.
    m_workingSilenced = m_workingRun;
    StopSpeaking();
    return true;
}

void AudioControl::LoadSoundSet()
{
    m_muteTag = SoundSetFile::load();
}

bool AudioControl::SaveSoundSet(QString* error) const
{
    return SoundSetFile::save(m_muteTag, SoundSetFile::defaultPath(), error);
}

QString AudioControl::SoundPath(QStringView fileName)
{
    // The program path of the sounds folder joined with the file name.
    return ProgramPath(QStringView(DataFolder::Sounds).toString() + fileName.toString());
}

void AudioControl::PlaySound(QStringView fileName, bool loop)
{
    if (isMuted())
        return;
    const QString path = SoundPath(fileName);
    // A missing sound file is skipped without a message.
    if (!QFileInfo(path).isFile())
        return;
    m_sounds->play(path, loop);
}

void AudioControl::StopSound(QStringView fileName)
{
    m_sounds->stop(SoundPath(fileName));
}

void AudioControl::WorkingSoundTick()
{
    m_workingRun = true;
    // Muting during a run marks the rest of that run silent.
    if (isMuted())
        m_workingSilenced = true;
    if (m_workingSilenced || m_workingPlaying)
        return;
    PlaySound(SoundFile::Working, true);
    // Set even when the file was missing, so later ticks do not retry it.
    m_workingPlaying = true;
}

void AudioControl::StopWorkingSound()
{
    StopSound(SoundFile::Working);
    // Clearing every flag lets the next run play again.
    m_workingRun = false;
    m_workingSilenced = false;
    m_workingPlaying = false;
}

void AudioControl::StopAll()
{
    StopWorkingSound();
    m_sounds->stopAll();
    StopSpeaking();
}
