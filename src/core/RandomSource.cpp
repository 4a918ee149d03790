/*
 * Keeps one mt19937_64 for every RandomSource call, created on first use from eight
 * std::random_device words through seed_seq.
 */
#include "core/RandomSource.h"

namespace {
std::mt19937_64 makeEngine()
{
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
}
} // namespace

std::mt19937_64& RandomSource::engine()
{
    static std::mt19937_64 e = makeEngine();
    return e;
}

qsizetype RandomSource::index(qsizetype n)
{
    // n of 0 or 1 returns 0 without advancing the engine.
    if (n <= 1)
        return 0;
    std::uniform_int_distribution<qsizetype> dist(0, n - 1);
    return dist(engine());
}

double RandomSource::unit()
{
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(engine());
}

void RandomSource::setSeed(std::uint64_t seed) { engine().seed(seed); }

void RandomSource::reseedFromSystem() { engine() = makeEngine(); }
