#pragma once

#include "display/SpeechBackend.h"

#include <QByteArray>
#include <QList>

#include <functional>

// The espeak-ng library, used in its synchronous mode: text in, 16-bit mono PCM out. The library keeps
// global state, so every call is serialised here and any thread may call.
class EspeakSynthesizer
{
public:
    // The engine identifiers of the voices the default names stand for.
    static constexpr char MandarinVoice[] = "sit/cmn-Latn-pinyin";
    static constexpr char EnglishVoice[] = "gmw/en";

    // Loads the engine once per process (the first call's folder counts). False when the library or its
    // voice data cannot be used. Voice data that the speech repair tool put into programFolder (ending
    // in "/") take the place of the system's.
    static bool initialize(const QString& programFolder = QString());
    // After a failed initialize(): what was missing, in a sentence for the user; "" otherwise.
    static QString failureText();
    // The installed voices ("<identifier>\<name>"), in the engine's order; empty before initialize().
    static QList<SpeechVoiceInfo> voices();
    static int sampleRate();
    // Words per minute for a rate of -10 to 10 (0 is the engine's normal 175; each step is about 12 %).
    static int wordsPerMinute(int rate);

    // Appends the audio of the piece to *pcm. False when the engine is not loaded, the voice cannot be
    // selected, synthesis fails, cancelled() turns true, or the audio would pass maxBytes.
    static bool synthesize(const SpeechUtterance& piece, QByteArray* pcm, const std::function<bool()>& cancelled = {},
                           qsizetype maxBytes = qsizetype(64) << 20);
};
