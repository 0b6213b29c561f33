/*
 * Wraps a libcrypto digest context behind a hidden State, which keeps the OpenSSL header out of
 * the class header. Bytes are fed with add(), and hex() finalizes the digest once.
 */
#include "util/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

struct Sha256::State
{
    EVP_MD_CTX *ctx = nullptr;
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    m_state->ctx = EVP_MD_CTX_new();
    // A missing context or a failed init throws, so add() and hex() always work on a ready
    // context.
    if (!m_state->ctx || EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 not available");
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_state->ctx); }

void Sha256::add(const char *data, qsizetype length)
{
    if (length > 0)
        EVP_DigestUpdate(m_state->ctx, data, size_t(length));
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_state->ctx, digest, &size);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
}
