// How long SpeakWord keeps the user-interface thread when it does not wait for the end (goal: < 20 ms),
// and the costs behind it: planning the pieces, starting the engine, synthesising.

#include "display/AudioControl.h"
#include "display/EspeakSpeechBackend.h"
#include "display/EspeakSynthesizer.h"
#include "display/RecordingSoundBackend.h"
#include "display/SpeechPlan.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

const QString ShortText = QStringLiteral("张三 Tom 3.5米");

QString longText()
{
    return QStringLiteral("下列哪一个选项是正确的？A. Apple 苹果 B. Banana 香蕉 C. 3.14 圆周率 D. 以上都对。")
        .repeated(8);
}

// One AudioControl serves the whole process. It is built on the first call with a
// RecordingSoundBackend and its speech engine, and it is never deleted, so main's start-up timing
// and every benchmark use the same engine.
AudioControl& audio()
{
    static AudioControl* control = [] {
        auto* a = new AudioControl(std::make_unique<RecordingSoundBackend>());
        a->CreateSpeechEngine();
        return a;
    }();
    return *control;
}

void BM_SpeakWord_NoWait(benchmark::State& state, const QString& text)
{
    AudioControl& a = audio();
    // If the engine could not be created, the benchmark is reported as skipped rather than timing
    // calls that cannot speak.
    if (!a.SpeechEngineReady()) {
        state.SkipWithError("no speech engine");
        return;
    }
    for (auto _ : state)
        a.SpeakWord(text, {}, {}, 0, 100, -3, 0, false);
    // Stops the speech left running by the last timed call, so the next benchmark starts quiet.
    a.StopSpeaking();
}
BENCHMARK_CAPTURE(BM_SpeakWord_NoWait, short_name, ShortText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpeakWord_NoWait, long_question, longText())->Unit(benchmark::kMillisecond);

void BM_PlanSpeech(benchmark::State& state)
{
    const QList<SpeechVoiceInfo> voices = EspeakSynthesizer::voices();
    const QString text = longText();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanSpeech(text, {}, {}, 0, 100, -3, 0, voices));
}
BENCHMARK(BM_PlanSpeech)->Unit(benchmark::kMicrosecond);

void BM_Synthesise(benchmark::State& state, const QString& text, bool chinese)
{
    const QList<SpeechVoiceInfo> voices = EspeakSynthesizer::voices();
    // FindVoiceIndex picks a voice by the chinese flag. QList::value yields a default-constructed
    // SpeechVoiceInfo when that index lies outside the list, and the piece then takes that entry's
    // id.
    const SpeechUtterance piece{text, voices.value(FindVoiceIndex(voices, {}, chinese)).id, 0, 100};
    for (auto _ : state) {
        // A new buffer in each iteration, so no iteration reuses the samples of the one before.
        QByteArray pcm;
        EspeakSynthesizer::synthesize(piece, &pcm);
        benchmark::DoNotOptimize(pcm);
    }
}
BENCHMARK_CAPTURE(BM_Synthesise, zhangsan, QStringLiteral("张三"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, hello, QStringLiteral("hello"), false)->Unit(benchmark::kMillisecond);

void BM_CreateEngine(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EspeakSpeechBackend::create());
}
BENCHMARK(BM_CreateEngine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before audio() first builds the engine. That first build
    // happens in the timed block below, not while benchmarks register.
    QCoreApplication app(argc, argv);
    // The first load of the engine happens once per process, at start-up.
    const auto start = std::chrono::steady_clock::now();
    const auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    const bool ready = audio().SpeechEngineReady();
    std::printf("start-up engine creation (first load of espeak-ng): %.1f ms (%s)\n", since(start),
                ready ? "ready" : "failed");
    // The first call also brings up the multimedia back end to find the audio output.
    const auto first = std::chrono::steady_clock::now();
    // Measured apart from the benchmarks, so the timed iterations later see only warm calls.
    audio().SpeakWord(ShortText, {}, {}, 0, 100, -3, 0, false);
    std::printf("first SpeakWord without waiting: %.1f ms\n", since(first));
    // Google Benchmark starts only after the two manual timings, so their printed lines come
    // before its table.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
