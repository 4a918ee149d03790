/*
 * Keeps one process-wide espeak-ng engine behind a single mutex. initialize loads it once and
 * records either the sample rate and voice list or a failure sentence, and later calls only read
 * that record. synthesize selects the piece's voice, sets rate and volume and runs the library
 * synchronously, while the library's callback appends samples to whichever Target g_target points
 * at. Because g_target and the engine are global, each accessor and each synthesis holds
 * engineMutex for its whole run.
 */
#include "display/EspeakSynthesizer.h"


#include <espeak-ng/speak_lib.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {

QMutex& engineMutex()
{
    static QMutex mutex;
    return mutex;
}

struct EngineState
{
    bool tried = false;
    bool ready = false;
    QString failure;
    // 22050 is only what sampleRate() reports before a successful initialize; success replaces it
    // with the engine's rate.
    int sampleRate = 22050;
    QList<SpeechVoiceInfo> voices;
};

EngineState& engine()
{
    static EngineState state;
    return state;
}

// Where the synthesis callback delivers; only touched while the mutex is held.
struct Target
{
    QByteArray* pcm = nullptr;
    const std::function<bool()>* cancelled = nullptr;
    qsizetype maxBytes = 0;
    bool aborted = false;
};
Target* g_target = nullptr;

// Returning 1 tells the library to stop synthesis, 0 to go on; a callback with no target stops it
// at once. Example: with pcm at 100 bytes and maxBytes 1000, 450 samples (900 bytes) still fit,
// while 451 samples (902 bytes) abort.
int onSamples(short* samples, int count, espeak_EVENT*)
{
    Target* target = g_target;
    if (!target)
        return 1;
    // cancelled may hold an empty std::function, so it is tested before it is called.
    if (target->cancelled && *target->cancelled && (*target->cancelled)()) {
        target->aborted = true;
        return 1;
    }
    if (samples && count > 0) {
        const qsizetype bytes = qsizetype(count) * qsizetype(sizeof(short));
        if (target->pcm->size() + bytes > target->maxBytes) {
            target->aborted = true;
            return 1;
        }
        target->pcm->append(reinterpret_cast<const char*>(samples), bytes);
    }
    return 0;
}

} // namespace

bool EspeakSynthesizer::initialize(const QString& programFolder)
{
    QMutexLocker lock(&engineMutex());
    EngineState& state = engine();
    // A later call, even with another folder, returns the first call's outcome without touching
    // the library.
    if (state.tried)
        return state.ready;
    state.tried = true;
    // Without espeakINITIALIZE_DONT_EXIT the library ends the whole process when its data are missing.
    // Voice data that the speech repair tool put into the program folder take the place of the system's.
    const QString& folder = programFolder;
    // Drops the folder's trailing slash to give the parent of espeak-ng-data, e.g. "/a/b/" becomes
    // "/a/b". For an empty folder ownData is false and this value goes unused.
    const QByteArray dataParent = QFile::encodeName(folder.left(folder.size() - 1));
    const bool ownData = !folder.isEmpty() && QFileInfo(folder + QStringLiteral("espeak-ng-data")).isDir();
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, ownData ? dataParent.constData() : nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    // tried is already true, so every later initialize returns this false without retrying.
    if (rate <= 0) {
        state.failure = QStringLiteral("找不到 espeak-ng 的语音数据（软件包 espeak-ng-data）。");
        return false;
    }
    espeak_SetSynthCallback(onSamples);
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE* v = list[i];
        // Entries lacking an identifier or a name are left out of the list.
        if (!v->identifier || !v->name)
            continue;
        const QString identifier = QString::fromUtf8(v->identifier);
        SpeechVoiceInfo info;
        // synthesize recovers the identifier as the text before the first backslash of this id.
        info.id = identifier + u'\\' + QString::fromUtf8(v->name);
        info.defaultChinese = identifier.compare(QLatin1String(MandarinVoice), Qt::CaseInsensitive) == 0;
        info.defaultEnglish = identifier.compare(QLatin1String(EnglishVoice), Qt::CaseInsensitive) == 0;
        state.voices.append(info);
    }
    if (state.voices.isEmpty()) {
        state.failure = QStringLiteral("espeak-ng 的语音数据里一个语音也没有（软件包 espeak-ng-data 不完整）。");
        return false;
    }
    state.sampleRate = rate;
    state.ready = true;
    return true;
}

QString EspeakSynthesizer::failureText()
{
    QMutexLocker lock(&engineMutex());
    return engine().failure;
}

QList<SpeechVoiceInfo> EspeakSynthesizer::voices()
{
    QMutexLocker lock(&engineMutex());
    return engine().voices;
}

int EspeakSynthesizer::sampleRate()
{
    QMutexLocker lock(&engineMutex());
    return engine().sampleRate;
}

int EspeakSynthesizer::wordsPerMinute(int rate)
{
    const int clamped = std::clamp(rate, -10, 10);
    // Example: rate 10 gives 175 × 3 = 525, rate -10 gives 175 / 3 ≈ 58, rate 5 gives 175 × √3 ≈
    // 303. Values outside the library's limits are then clamped to them.
    const int wpm = int(std::lround(espeakRATE_NORMAL * std::pow(3.0, clamped / 10.0)));
    return std::clamp(wpm, int(espeakRATE_MINIMUM), int(espeakRATE_MAXIMUM));
}

bool EspeakSynthesizer::synthesize(const SpeechUtterance& piece, QByteArray* pcm,
                                   const std::function<bool()>& cancelled, qsizetype maxBytes)
{
    QMutexLocker lock(&engineMutex());
    if (!engine().ready)
        return false;
    // A voiceId without a backslash is used whole, because left(-1) returns the entire string.
    const QByteArray identifier = piece.voiceId.left(piece.voiceId.indexOf(u'\\')).toUtf8();
    if (identifier.isEmpty() || espeak_SetVoiceByName(identifier.constData()) != EE_OK)
        return false;
    espeak_SetParameter(espeakRATE, wordsPerMinute(piece.rate), 0);
    espeak_SetParameter(espeakVOLUME, std::clamp(piece.volume, 0, 100), 0);

    const QByteArray text = piece.text.toUtf8();
    Target target{pcm, &cancelled, maxBytes, false};
    // g_target points at this stack object only for the synchronous espeak_Synth call and is
    // cleared before target goes out of scope.
    g_target = &target;
    // The length passed includes the terminating null byte.
    const espeak_ERROR result = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    g_target = nullptr;
    // A callback that stopped synthesis for cancellation or size makes this false even when the
    // library returns EE_OK.
    return result == EE_OK && !target.aborted;
}
