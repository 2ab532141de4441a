#pragma once

#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_pkey_st;

namespace crypto {

class X25519Error : public TypedError<X25519Error> {
public:
    using TypedError::TypedError;
};

// A Curve25519 key-agreement private key (RFC 7748) with its public half. Copies share one key.
class X25519PrivateKey {
public:
    static constexpr qsizetype keySize = 32;

    static X25519PrivateKey generate();
    // Throws X25519Error unless the bytes are 32 long.
    static X25519PrivateKey fromRawRepresentation(QByteArrayView raw);

    QByteArray rawRepresentation() const;
    const QByteArray& publicKeyRawRepresentation() const { return m_publicKey; }

    // The 32-byte X25519 shared secret with the peer's raw public key; throws X25519Error for a key of the
    // wrong size or one that gives the all-zero secret (a low-order point).
    QByteArray sharedSecret(QByteArrayView peerPublicKey) const;

private:
    struct Agreement;

    explicit X25519PrivateKey(evp_pkey_st* key);

    std::shared_ptr<evp_pkey_st> m_key;
    std::shared_ptr<Agreement> m_agreement;
    QByteArray m_publicKey;
};

} // namespace crypto
