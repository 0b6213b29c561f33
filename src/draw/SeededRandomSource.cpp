/*
 * Derives every pick of the verifiable mode from a key and a description of the pick. RunKey ties
 * the key to the seed, the census fingerprint and the settings, so a change to any of them changes
 * every pick. Each pick computes HMAC-SHA256 of PickMessage under that key and keeps no state
 * between picks, except for the counter of context-free picks.
 */
#include "draw/SeededRandomSource.h"

#include "draw/DrawMode.h"
#include "draw/DrawProof.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QByteArray draw::RunKey(const QString &seed, const QByteArray &censusFingerprint,
                        const QString &settingsText)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The trimmed seed and the settings are each hashed separately, so their lengths do not affect
    // how the fields join.
    h.addData(QCryptographicHash::hash(TrimSeed(seed).toUtf8(), QCryptographicHash::Sha256));
    h.addData(censusFingerprint);
    h.addData(QCryptographicHash::hash(settingsText.toUtf8(), QCryptographicHash::Sha256));
    return h.result();
}

QByteArray draw::PickMessage(const PickContext &c, int attempt)
{
    const QChar tab(QLatin1Char('\t'));
    // Fields are joined with tabs, and the attempt number is part of the message, so a rejected
    // value is redrawn from a different message.
    return (QString::number(c.draw) + tab + FixedField(c.dt) + tab + FixedField(c.sec) + tab +
            FixedField(c.mesa) + tab + QLatin1Char(c.role) + tab + QString::number(c.pick) + tab +
            QString::number(attempt))
        .toUtf8();
}

quint32 SeededRandomSource::pick(quint32 m)
{
    PickContext c;
    // Context-free picks use draw 0, empty station texts and role 'P', and are numbered from 1 by
    // their own counter.
    c.dt = c.sec = c.mesa = QStringLiteral("");
    c.pick = ++m_plainPicks;
    return pick(m, c);
}

quint32 SeededRandomSource::pick(quint32 m, const PickContext &context)
{
    if (m <= 1)
        return 0;
    // This is the same unbiased bound as in SystemRandomSource.
    const quint64 last = ~quint64(0) - (~quint64(0) % m + 1) % m;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, m_key);
    for (int attempt = 0;; ++attempt) {
        mac.reset();
        mac.addData(draw::PickMessage(context, attempt));
        const QByteArray d = mac.result();
        quint64 v = 0;
        // The first eight bytes of the digest are read big-endian into a 64-bit value.
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | quint8(d[i]);
        if (v <= last)
            return quint32(v % m);
    }
}
