#pragma once
// SHA-256 of a stream of bytes, fed piece by piece (the census and list files as the loading
// road reads them). Backed by libcrypto, which uses the processor's hashing instructions: a
// census file of gigabytes is hashed while it is read at no noticeable cost.

#include <QByteArray>
#include <QString>

#include <memory>

class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(const char *data, qsizetype length);
    // The hash of everything added, lower-case hex; the object is spent afterwards.
    QString hex();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
