#include "display/AudioControl.h"

#include "core/Dialogs.h"
#include "display/EspeakSpeechBackend.h"
#include "core/ProgramFolder.h"
#include "display/QtSoundBackend.h"
#include "display/SoundFiles.h"
#include "display/SoundSetFile.h"
#include "display/SpeechPlan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
// How long a waiting SpeakWord waits at most.
constexpr int WaitTimeoutMs = 3600000;
} // namespace

AudioControl::AudioControl(std::unique_ptr<SoundBackend> sounds, QObject* parent)
    : QObject(parent), m_sounds(sounds ? std::move(sounds) : std::make_unique<QtSoundBackend>())
{
}

AudioControl::~AudioControl()
{
    if (m_speech)
        m_speech->stop();
}

void AudioControl::setSpeechFactory(SpeechFactory factory)
{
    m_speechFactory = std::move(factory);
}

bool AudioControl::CreateSpeechEngine()
{
    m_speech.reset();
    m_speech = m_speechFactory ? m_speechFactory() : EspeakSpeechBackend::create();
    if (m_speech)
        return true;
    MessageBox::show(QStringLiteral("有可能你装的是精简版的Windows系统，创建语音引擎失败！朗读功能暂时不能用。"
                                    "如有疑问，请与软件作者联系。\n"
                                    "稍后可以下载一个TTS语音修复程序，请留意后续的提示。"),
                     MsgIcon::Warning);
    return false;
}

void AudioControl::setSpeechBackend(std::unique_ptr<SpeechBackend> backend)
{
    m_speech = std::move(backend);
}

QList<SpeechVoiceInfo> AudioControl::SpeechVoices() const
{
    return m_speech ? m_speech->voices() : QList<SpeechVoiceInfo>();
}

void AudioControl::SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong,
                             int YinLiang, int BaseYuShu, int ExtendYuShu, bool Wait, SpeechQueueing queueing)
{
    if (!m_speech || isMuted())
        return;
    // Clicks and ticks queued before the call run first.
    QPointer<AudioControl> self(this);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (!self || !m_speech || isMuted())
        return;

    const QList<SpeechUtterance> plan =
        PlanSpeech(strText, langCN, langEN, YuZhong, YinLiang, BaseYuShu, ExtendYuShu, m_speech->voices());
    if (plan.isEmpty()) {
        if (queueing == SpeechQueueing::Replace)
            m_speech->stop();
        return;
    }
    m_speech->speak(plan, queueing);
    if (Wait)
        waitUntilSpoken(WaitTimeoutMs);
}

void AudioControl::waitUntilSpoken(int timeoutMs)
{
    QPointer<AudioControl> self(this);
    const QDeadlineTimer deadline(timeoutMs);
    const auto speaking = [&self, &deadline] {
        return self && self->m_speech && self->m_speech->isSpeaking() && !deadline.hasExpired();
    };
    if (!QCoreApplication::instance()) {
        while (speaking())
            QThread::msleep(10);
        return;
    }
    if (!speaking())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &speaking] {
        if (!speaking())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

void AudioControl::StopSpeaking()
{
    if (m_speech)
        m_speech->stop();
}

bool AudioControl::isMuted() const
{
    return m_muteTag == QStringView(Muted);
}

bool AudioControl::ToggleMute()
{
    if (isMuted()) {
        m_muteTag = QStringView(Unmuted).toString();
        return false;
    }
    m_muteTag = QStringView(Muted).toString();
    m_sounds->stopAll();
    m_workingPlaying = false;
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
    return ProgramPath(QStringView(DataFolder::Sounds).toString() + fileName.toString());
}

void AudioControl::PlaySound(QStringView fileName, bool loop)
{
    if (isMuted())
        return;
    const QString path = SoundPath(fileName);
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
    if (isMuted())
        m_workingSilenced = true;
    if (m_workingSilenced || m_workingPlaying)
        return;
    PlaySound(SoundFile::Working, true);
    m_workingPlaying = true;
}

void AudioControl::StopWorkingSound()
{
    StopSound(SoundFile::Working);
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
