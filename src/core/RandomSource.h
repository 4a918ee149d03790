#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <random>

// The program's one source of random numbers. It is seeded once from the operating system;
// tests replace the seed to make draws repeatable.
class RandomSource
{
public:
    // A uniform index in [0, n); n must be at least 1. Every index has the same chance.
    static qsizetype index(qsizetype n);
    // A uniform double in [0, 1).
    static double unit();

    static void setSeed(std::uint64_t seed);
    static void reseedFromSystem();
    static std::mt19937_64& engine();
};
