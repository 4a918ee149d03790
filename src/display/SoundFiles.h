#pragma once

// The sound effects of the program, all in the Sounds folder below the program folder.
// The names are used exactly like this (their case included).
namespace SoundFile {
inline constexpr char16_t Working[] = u"Working.wav";      // loops while a single draw flashes
inline constexpr char16_t OK[] = u"OK.wav";                // a single draw is confirmed
inline constexpr char16_t BatchStart[] = u"plqqks.WAV";    // a multi-batch or multi-group draw starts
inline constexpr char16_t BatchEnd[] = u"plqqwb.WAV";      // that draw ends
inline constexpr char16_t Up[] = u"Up.wav";                // score up
inline constexpr char16_t Down[] = u"Down.wav";            // score down
inline constexpr char16_t AnswerCountdown[] = u"ksdt.wav"; // the answer countdown of a question starts
inline constexpr char16_t Countdown[] = u"djsks.wav";      // the general countdown starts
inline constexpr char16_t Warning[] = u"Warning.wav";      // 10 seconds left
inline constexpr char16_t TimeUp[] = u"TimeUp.wav";        // 3, 2 and 1 seconds left
inline constexpr char16_t TimeOver[] = u"sjd.wav";         // the time is up

inline constexpr const char16_t* All[] = {Working,         OK,        BatchStart, BatchEnd, Up,      Down,
                                          AnswerCountdown, Countdown, Warning,    TimeUp,   TimeOver};
} // namespace SoundFile
