#pragma once
// The random generators of the draw. For every pick the draw asks for an index in 0..m-1 and
// tells which pick it is (PickContext); a generator may use the context or ignore it.
// - SystemRandomSource, the default: a fresh value from the system's random source for every
//   pick, reduced to the range without bias. Nothing to reproduce.
// - ClockRandomSource: reseeds from the low 32 bits of a high-resolution clock before every
//   pick and draws with the 32-bit congruential step seed := seed * 134775813 + 1. Kept for
//   tests; its consecutive picks are not independent.
// - FixedRandomSource: given values in turn (tests).
// The verifiable generator, which derives every index from the context, is
// SeededRandomSource.h.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Which pick the draw is making: draw number, station (its DT, SEC and MESA as stored; null
// texts stay null), role 'P' or 'V', and the pick number within the station and role,
// counting from 1.
struct PickContext
{
    int draw = 0;
    QString dt, sec, mesa;
    char role = 'P';
    int pick = 0;
};

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // An index in 0..m-1 (m >= 1).
    virtual quint32 pick(quint32 m) = 0;
    // The same for the pick described by `context`; ignores the context unless overridden.
    virtual quint32 pick(quint32 m, const PickContext &context)
    {
        Q_UNUSED(context);
        return pick(m);
    }
};

namespace draw {

// One congruential step on `seed`, then the high 32 bits of seed * m.
quint32 NextRandomInRange(quint32 &seed, quint32 m);
// Low 32 bits of the monotonic high-resolution clock in nanoseconds.
quint32 ClockSeed();
// The index a pick takes among `m` remaining candidates: 0 without asking when one remains,
// otherwise the generator's index (kept below m).
quint32 PickIndex(RandomSource &random, quint32 m, const PickContext &context);

} // namespace draw

// A fresh 64-bit value of QRandomGenerator::system() for every pick; values of the last
// incomplete block of m are refused and drawn again, so every index is equally likely.
class SystemRandomSource : public RandomSource
{
public:
    using RandomSource::pick;
    quint32 pick(quint32 m) override;
};

// Reseeds from `seedSource` (the clock by default) before every pick.
class ClockRandomSource : public RandomSource
{
public:
    explicit ClockRandomSource(std::function<quint32()> seedSource = draw::ClockSeed);
    using RandomSource::pick;
    quint32 pick(quint32 m) override;

private:
    std::function<quint32()> m_seedSource;
};

// Returns the given values in turn (each taken modulo m), repeating the list; 0 when empty.
class FixedRandomSource : public RandomSource
{
public:
    explicit FixedRandomSource(std::vector<quint32> values = {}) : m_values(std::move(values)) {}
    using RandomSource::pick;
    quint32 pick(quint32 m) override;
    int picks() const { return m_picks; }

private:
    std::vector<quint32> m_values;
    int m_picks = 0;
};
