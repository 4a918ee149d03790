/*
 * Builds mono audio in a buffer of doubles whose length is fixed at construction. bell, tone and
 * tick turn a start time in seconds into a sample index and sum their samples into the buffer
 * through add, so notes can overlap or run past the end. render then scales the loudest sample to
 * the requested peak, which makes the note gains matter only relative to one another. writeWav is
 * static and takes the rendered samples, so render comes first.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {
constexpr double Pi = 3.14159265358979323846;

// Bytes go out least significant first, as the WAV header fields require: 22050 written as 4 bytes
// gives 0x22 0x56 0x00 0x00.
void putLe(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}
} // namespace

// The length is rounded to the nearest whole sample: 0.9 s gives 19845 samples.
SoundSynth::SoundSynth(double seconds) : m_samples(std::size_t(std::lround(seconds * SampleRate)), 0.0) {}

SoundSynth::SoundSynth(std::size_t samples) : m_samples(samples, 0.0) {}

void SoundSynth::add(std::size_t index, double value)
{
    // Samples past the buffer's end are dropped, and the buffer never grows, so a note that runs
    // long is cut off.
    if (index < m_samples.size())
        m_samples[index] += value;
}

void SoundSynth::bell(double start, double frequency, double length, double gain, double attack)
{
    struct Partial
    {
        double ratio, level, decay;
    };
    // Mostly harmonic with a faint inharmonic shimmer; higher partials fade sooner.
    static constexpr Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.0, 0.12, 2.6}, {4.2, 0.06, 3.5}};
    const std::size_t first = std::size_t(std::lround(start * SampleRate));
    const std::size_t count = std::size_t(std::lround(length * SampleRate));
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        const double rise = t < attack ? t / attack : 1.0;
        // Fade the last 20 ms so that nothing ends in a click.
        const double tail = std::min(1.0, (length - t) / 0.02);
        double value = 0.0;
        for (const Partial& p : partials) {
            // A partial at or above half the sample rate (11025 Hz) cannot be represented and
            // would alias, so it is skipped.
            if (frequency * p.ratio >= SampleRate / 2.0)
                continue;
            // The decay rate is divided by length, so every partial ends at the same fraction of
            // its level whatever the note's length: the fundamental ends at exp(-4), about 1.8%.
            value += p.level * std::exp(-t * p.decay * 4.0 / length) * std::sin(2 * Pi * frequency * p.ratio * t);
        }
        add(first + i, gain * rise * tail * value);
    }
}

void SoundSynth::tone(double start, double frequency, double length, double gain)
{
    const std::size_t first = std::size_t(std::lround(start * SampleRate));
    const std::size_t count = std::size_t(std::lround(length * SampleRate));
    // The fade is 15 ms or a quarter of the note, whichever is shorter, so the two fades never
    // overlap: a 0.09 s note gets 15 ms.
    const double fade = std::min(0.015, length / 4);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        const double envelope = std::min({1.0, t / fade, (length - t) / fade});
        add(first + i, gain * envelope * (std::sin(2 * Pi * frequency * t) + 0.2 * std::sin(4 * Pi * frequency * t)));
    }
}

void SoundSynth::tick(double start, double frequency, double gain)
{
    const std::size_t first = std::size_t(std::lround(start * SampleRate));
    const double length = 0.035;
    const std::size_t count = std::size_t(std::lround(length * SampleRate));
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        // The level rises linearly over 0.8 ms, then decays with a 6 ms time constant; at the 35
        // ms cut it is about e^-5.8, roughly 0.003.
        const double envelope = std::min(1.0, t / 0.0008) * std::exp(-t / 0.006);
        const double body = std::sin(2 * Pi * frequency * t) + 0.5 * std::sin(2 * Pi * frequency * 1.51 * t);
        add(first + i, gain * envelope * body);
    }
}

std::vector<int16_t> SoundSynth::render(double peak) const
{
    double loudest = 0.0;
    for (double v : m_samples)
        loudest = std::max(loudest, std::abs(v));
    // A silent buffer gives a scale of 0 and all-zero output, which avoids dividing by zero; the
    // clamp keeps output within ±32767.
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(m_samples.size());
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(m_samples[i] * scale, -32767.0, 32767.0)));
    return out;
}

bool SoundSynth::writeWav(const std::string& path, const std::vector<int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk, 8
    // for the data header, then the data.
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);             // fmt chunk size
    putLe(out, 1, 2);              // PCM
    putLe(out, 1, 2);              // mono
    putLe(out, SampleRate, 4);     // samples per second
    putLe(out, SampleRate * 2, 4); // bytes per second
    putLe(out, 2, 2);              // block align
    putLe(out, 16, 2);             // bits per sample
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (int16_t s : samples)
        putLe(out, uint16_t(s), 2);
    // The stream's error state persists, so a failure in any earlier write also makes this return
    // false.
    return bool(out.flush());
}
