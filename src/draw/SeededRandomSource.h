#pragma once
// The generator of the verifiable draw. The run key is SHA-256 over the public seed, the
// census fingerprint and the settings text (DrawProof.h); every index is derived from the run
// key and the pick's context alone, so anybody with the folder and the seed can repeat the
// draw (docs/verificacion.md):
//   value   = first 8 bytes, big-endian, of HMAC-SHA-256(run key, message)
//   message = draw, DT, SEC, MESA, role, pick number, attempt, joined by tabs (UTF-8)
//   index   = value mod m, when value lies below the highest multiple of m within 2^64;
//             otherwise the attempt is increased (from 0) and the value drawn again.

#include "draw/RandomSource.h"

#include <QByteArray>

class SeededRandomSource : public RandomSource
{
public:
    explicit SeededRandomSource(QByteArray runKey) : m_key(std::move(runKey)) {}
    // Without a context: draw 0, station "", role 'P' and the number of such picks so far.
    quint32 pick(quint32 m) override;
    quint32 pick(quint32 m, const PickContext &context) override;
    const QByteArray &runKey() const { return m_key; }

private:
    QByteArray m_key;
    int m_plainPicks = 0;
};

namespace draw {

// SHA-256( SHA-256(TrimSeed(seed), UTF-8) || census fingerprint || SHA-256(settings, UTF-8) ).
QByteArray RunKey(const QString &seed, const QByteArray &censusFingerprint,
                  const QString &settingsText);
// The HMAC message of a pick and attempt (UTF-8 bytes).
QByteArray PickMessage(const PickContext &context, int attempt);

} // namespace draw
