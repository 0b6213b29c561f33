/*
 * Holds the draw's non-verifiable generators and the shared index helpers. PickIndex is the single
 * entry point: it skips the generator when one candidate remains and clamps the answer below m.
 */
#include "draw/RandomSource.h"

#include <QRandomGenerator>
#include <chrono>

quint32 draw::NextRandomInRange(quint32 &seed, quint32 m)
{
    // The seed is updated in place, so a caller that keeps it gets a sequence of values.
    seed = seed * 134775813u + 1u; // wraps modulo 2^32
    // Because seed < 2^32, the result is always below m; for example, seed 2^31 with m = 10 gives
    // 5.
    return quint32((quint64(seed) * quint64(m)) >> 32);
}

quint32 draw::ClockSeed()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return quint32(quint64(ns) & 0xffffffffu);
}

ClockRandomSource::ClockRandomSource(std::function<quint32()> seedSource)
    : m_seedSource(std::move(seedSource))
{
}

quint32 ClockRandomSource::pick(quint32 m)
{
    // The seed is local, so no state carries over between picks.
    quint32 seed = m_seedSource();
    return draw::NextRandomInRange(seed, m);
}

quint32 FixedRandomSource::pick(quint32 m)
{
    // The counter advances even when 0 is returned, so picks() counts every call.
    const int i = m_picks++;
    if (m_values.empty() || m == 0)
        return 0;
    // Values cycle and are reduced modulo m; for example, {7, 3} with m = 5 gives 2, 3, 2, …
    return m_values[size_t(i) % m_values.size()] % m;
}

quint32 draw::PickIndex(RandomSource &random, quint32 m, const PickContext &context)
{
    if (m <= 1)
        return 0;
    const quint32 r = random.pick(m, context);
    // Clamping protects callers from a generator that returns m or more.
    return r < m ? r : m - 1;
}

quint32 SystemRandomSource::pick(quint32 m)
{
    if (m <= 1)
        return 0;
    // Values up to the last whole block of m among the 2^64 are accepted: `last` is the
    // highest, 2^64 - 1 - (2^64 mod m).
    const quint64 last = ~quint64(0) - (~quint64(0) % m + 1) % m;
    for (;;) {
        // For m = 3, last is 2^64 - 2; the accepted 2^64 - 1 values split evenly into three
        // residues.
        const quint64 v = QRandomGenerator::system()->generate64();
        if (v <= last)
            return quint32(v % m);
    }
}
