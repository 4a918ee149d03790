#pragma once

#include "display/SoundBackend.h"
#include "display/SpeechBackend.h"

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>

// The main window's speech and sound effects: the speech engine and SpeakWord, the mute switch with its
// file SoundSet.dat, the sound effects of the Sounds folder and the working sound that loops while a
// draw flashes. Lives on the user-interface thread; nothing here blocks it.
class AudioControl : public QObject
{
    Q_OBJECT

public:
    // The two texts of the mute switch (MuteTag).
    static constexpr char16_t Muted[] = u"无声";
    static constexpr char16_t Unmuted[] = u"有声";

    // Without a player the sounds go through Qt Multimedia.
    explicit AudioControl(std::unique_ptr<SoundBackend> sounds = nullptr, QObject* parent = nullptr);
    ~AudioControl() override;
    // Replaces the sound player (tests that hear what a window plays); null keeps the one in place.
    void setSoundBackend(std::unique_ptr<SoundBackend> sounds);

    // ---- Speech engine
    using SpeechFactory = std::function<std::unique_ptr<SpeechBackend>()>;
    // Replaces how CreateSpeechEngine makes the engine (tests; espeak-ng otherwise).
    void setSpeechFactory(SpeechFactory factory);
    // Start-up: releases the engine and creates it again. When that fails the result is false and the
    // caller tells the user what is missing: SpeechEngineFailureText(), in its own box.
    bool CreateSpeechEngine();
    // Why the engine could not be created, in words that fit this system: which package or voice data
    // is missing and how to get it.
    QString SpeechEngineFailureText() const;
    // Once the window shows: loads the engine (its plugin, its data and the list of voices) on another
    // thread, so that CreateSpeechEngine, called when SpeechEnginePrepared(), finds that done and the
    // window never waits for it. Nothing with a factory set.
    void PrepareSpeechEngine();
    // True when no preparation runs (done, or never started).
    bool SpeechEnginePrepared() const;
    // Puts an engine in place directly (null releases it).
    void setSpeechBackend(std::unique_ptr<SpeechBackend> backend);
    bool SpeechEngineReady() const { return m_speech != nullptr; }
    SpeechBackend* SpeechVoice() const { return m_speech.get(); }
    // The voices the engine has, for the options dialog; empty without an engine.
    QList<SpeechVoiceInfo> SpeechVoices() const;

    // Reads strText aloud (see PlanSpeech for the voices, rates and the language modes). Does nothing
    // without an engine or while muted. Always returns at once: the engine speaks on its own thread and
    // nothing here waits or runs the event loop. With Wait true, spoken() follows from the event loop
    // once the engine has gone quiet after this text (heard, silenced, or nothing to say); a caller that
    // goes on after the speech (the countdown after a question is read) goes on from there.
    // By default a new text silences the one being spoken; SpeechQueueing::After lets it finish first
    // (e.g. a prefix and then the text it introduces).
    void SpeakWord(const QString& strText, const QString& langCN, const QString& langEN, int YuZhong, int YinLiang,
                   int BaseYuShu, int ExtendYuShu, bool Wait, SpeechQueueing queueing = SpeechQueueing::Replace);
    // True while a text spoken with Wait has not yet been followed by spoken().
    bool isWaitingForSpeech() const { return m_waitingSpeeches > 0; }
    void StopSpeaking();

    // ---- Mute switch
    QString MuteTag() const { return m_muteTag; }
    void setMuteTag(const QString& tag) { m_muteTag = tag; }
    bool isMuted() const;
    // The click on the switch: flips between "无声" and "有声"; becoming muted silences every sound and
    // the speech at once. Returns whether it is now muted.
    bool ToggleMute();
    // SoundSet.dat: read at start-up, written at exit (false and a message naming the file in *error).
    void LoadSoundSet();
    bool SaveSoundSet(QString* error = nullptr) const;

    // ---- Sound effects (file names of SoundFiles.h, in the Sounds folder)
    // Nothing while muted; a missing or unreadable file is skipped.
    void PlaySound(QStringView fileName, bool loop = false);
    void StopSound(QStringView fileName);
    // Call on every tick of the working-sound timer while a draw flashes: the first tick of a draw starts
    // Working.wav looping unless muted. Once muted during a draw it stays silent until StopWorkingSound.
    void WorkingSoundTick();
    // Confirm and exit: stops Working.wav and ends the draw's working sound.
    void StopWorkingSound();
    // Exit: stops every sound and the speech.
    void StopAll();

    static QString SoundPath(QStringView fileName);

    // Test seam: whether an audio output exists (the default asks the system).
    void setOutputCheck(std::function<bool()> check) { m_outputCheck = std::move(check); }

signals:
    // Once for every SpeakWord with Wait true, when its text has ended.
    void spoken();
    // Once per run, the first time a text cannot be read aloud, with the reason; the draw goes on.
    void speechUnavailable(const QString& reason);

private:
    bool reportUnavailable(const QString& reason);
    std::function<bool()> m_outputCheck;
    bool m_unavailableReported = false;
    void attachSpeech();
    void detachSpeech();
    void checkSpoken();
    void checkSpokenLater();

    std::unique_ptr<SoundBackend> m_sounds;
    std::unique_ptr<SpeechBackend> m_speech;
    SpeechFactory m_speechFactory;
    std::future<void> m_preparing; // the engine's set-up on another thread; waited for at destruction
    QString m_muteTag;
    bool m_workingRun = false;      // ticks have come since the last StopWorkingSound
    bool m_workingSilenced = false; // muted during this draw
    bool m_workingPlaying = false;
    int m_waitingSpeeches = 0; // SpeakWord calls with Wait whose spoken() is still to come
};
