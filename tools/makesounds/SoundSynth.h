#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A tiny additive synthesiser for the program's sound effects: mono, 22,050 Hz, written as 16-bit PCM WAV.
class SoundSynth
{
public:
    static constexpr int SampleRate = 22050;

    explicit SoundSynth(double seconds);
    // Length in samples (for loops that must fit a whole number of beats).
    explicit SoundSynth(std::size_t samples);

    // A bell-like note: a few harmonics, each dying away exponentially; attack in seconds.
    void bell(double start, double frequency, double length, double gain, double attack = 0.004);
    // A soft sine tone with short fades at both ends.
    void tone(double start, double frequency, double length, double gain);
    // A short filtered click (the tick of a clock), pitched around frequency.
    void tick(double start, double frequency, double gain);

    // Scales the loudest sample to peak (0..1) and returns 16-bit samples.
    std::vector<int16_t> render(double peak = 0.7) const;
    std::size_t size() const { return m_samples.size(); }

    static bool writeWav(const std::string& path, const std::vector<int16_t>& samples);

private:
    void add(std::size_t index, double value);

    std::vector<double> m_samples;
};
