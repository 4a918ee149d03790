// Writes the program's sound effects into the folder given on the command line.
// Every effect is synthesised here; the file names are the program's own list.

#include "display/SoundFiles.h"
#include "SoundSynth.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

// Equal-tempered note frequencies.
constexpr double C4 = 261.63, E4 = 329.63, G4 = 392.00, A4 = 440.00, C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99,
                 A5 = 880.00, C6 = 1046.50, E6 = 1318.51, G6 = 1567.98, A6 = 1760.00;

// A clock-like tick-tock that repeats seamlessly: 16 beats in about 2.2 s.
SoundSynth working()
{
    // The buffer is exactly 16 beats long in samples, so the gap from the last tick to the loop's
    // restart equals every other gap; one beat is about 137.5 ms.
    constexpr std::size_t beat = 3032; // samples; 16 beats = 2.2 s
    SoundSynth s(beat * 16);
    for (int i = 0; i < 16; ++i) {
        // i * beat is an exact sample index, so beat 4 starts at sample 12128, about 0.55 s.
        const double at = double(i * beat) / SoundSynth::SampleRate;
        const bool accent = i % 4 == 0;
        // Even beats tick at 2200 Hz and odd beats at 1650 Hz, which gives the tick-tock; beats 0,
        // 4, 8 and 12 are louder.
        s.tick(at, i % 2 == 0 ? 2200.0 : 1650.0, accent ? 1.0 : 0.7);
        // The pulse is G4 on beats 0 and 8 and E4 on beats 4 and 12.
        if (accent) // a soft low pulse under every fourth tick
            s.tone(at, i % 8 == 0 ? G4 : E4, 0.09, 0.18);
    }
    return s;
}

SoundSynth ok()
{
    SoundSynth s(0.9);
    // Three bells 70 ms apart rise through a C major chord; the last ends at 0.14 + 0.72 = 0.86 s,
    // inside the 0.9 s buffer.
    s.bell(0.00, C6, 0.85, 0.6);
    s.bell(0.07, E6, 0.78, 0.5);
    s.bell(0.14, G6, 0.72, 0.45);
    return s;
}

SoundSynth batchStart()
{
    SoundSynth s(0.85);
    const double notes[] = {G4, C5, E5, G5};
    for (int i = 0; i < 4; ++i)
        s.bell(0.09 * i, notes[i], i == 3 ? 0.55 : 0.3, 0.6);
    return s;
}

SoundSynth batchEnd()
{
    SoundSynth s(1.2);
    s.bell(0.00, G5, 0.25, 0.5);
    // The four chord notes all start at 0.12 s, after the leading G5, and end at 1.17 s.
    for (double f : {C5, E5, G5, C6})
        s.bell(0.12, f, 1.05, 0.4);
    return s;
}

SoundSynth up()
{
    SoundSynth s(0.4);
    s.bell(0.00, E5, 0.2, 0.6);
    s.bell(0.10, A5, 0.3, 0.6);
    return s;
}

SoundSynth down()
{
    SoundSynth s(0.45);
    s.bell(0.00, A4, 0.22, 0.6);
    s.bell(0.12, E4, 0.33, 0.6);
    return s;
}

SoundSynth answerCountdown()
{
    SoundSynth s(0.95);
    s.bell(0.00, G5, 0.5, 0.6);  // ding
    s.bell(0.28, C5, 0.65, 0.6); // dong
    return s;
}

SoundSynth countdown()
{
    SoundSynth s(0.8);
    s.tone(0.00, A5, 0.09, 0.5);
    s.tone(0.18, A5, 0.09, 0.5);
    // An A6 and A5 octave bell follows the two short beeps.
    s.bell(0.36, A6, 0.42, 0.5);
    s.bell(0.36, A5, 0.42, 0.3);
    return s;
}

SoundSynth warning()
{
    SoundSynth s(0.7);
    for (int i = 0; i < 4; ++i)
        s.tone(0.16 * i, i % 2 == 0 ? A5 : E5, 0.13, 0.5);
    return s;
}

// Played once a second for the last three seconds: short enough not to overlap itself.
SoundSynth timeUp()
{
    SoundSynth s(0.2);
    s.tone(0.0, 1000.0, 0.12, 0.5);
    return s;
}

SoundSynth timeOver()
{
    SoundSynth s(1.5);
    for (int i = 0; i < 3; ++i)
        s.bell(0.22 * i, C6, 0.3, 0.5);
    for (double f : {C5, E5, G5, C6})
        s.bell(0.66, f, 0.84, 0.35);
    s.bell(0.66, D5 / 2, 0.84, 0.15);
    return s;
}

std::string narrow(const char16_t* name)
{
    std::string out;
    // Each UTF-16 unit is cut to its low byte, so the result equals the name only for ASCII text.
    for (; *name; ++name)
        out += char(*name); // the names are plain ASCII
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesounds <output folder>\n");
        return 2;
    }
    // Keys must match the SoundFile names exactly; a name in SoundFile::All with no entry here is
    // reported and counted, while an entry absent from All is never written.
    const std::map<std::u16string, std::function<SoundSynth()>> recipes = {
        {SoundFile::Working, working},
        {SoundFile::OK, ok},
        {SoundFile::BatchStart, batchStart},
        {SoundFile::BatchEnd, batchEnd},
        {SoundFile::Up, up},
        {SoundFile::Down, down},
        {SoundFile::AnswerCountdown, answerCountdown},
        {SoundFile::Countdown, countdown},
        {SoundFile::Warning, warning},
        {SoundFile::TimeUp, timeUp},
        {SoundFile::TimeOver, timeOver},
    };
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // With the error_code form a failure does not throw; an unusable folder then shows up as a
    // write failure for each file.
    std::filesystem::create_directories(folder, error);
    int failures = 0;
    // The loop goes on past failures so that one run reports every problem, and any failure gives
    // exit code 1.
    for (const char16_t* name : SoundFile::All) {
        const auto recipe = recipes.find(name);
        const std::string file = (folder / narrow(name)).string();
        if (recipe == recipes.end()) {
            std::fprintf(stderr, "makesounds: no recipe for %s\n", narrow(name).c_str());
            ++failures;
        } else if (!SoundSynth::writeWav(file, recipe->second().render())) {
            std::fprintf(stderr, "makesounds: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
