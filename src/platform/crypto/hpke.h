#pragma once

#include "platform/crypto/x25519.h"
#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QByteArrayView>

namespace crypto {

class HpkeError : public TypedError<HpkeError> {
public:
    HpkeError();
};

// One direction of an HPKE context (RFC 9180) in base mode with DHKEM(X25519, HKDF-SHA256), HKDF-SHA256 and
// ChaCha20-Poly1305. Messages are sealed or opened in order; each uses the next sequence number.
class HpkeContext {
public:
    struct Sender;

    // The sender's side: the encapsulated key to send along and the context that seals. The ephemeral key is
    // fresh unless one is given (test vectors fix it).
    static Sender setupBaseSender(QByteArrayView recipientPublicKey, QByteArrayView info);
    static Sender setupBaseSender(QByteArrayView recipientPublicKey, QByteArrayView info,
                                  const X25519PrivateKey& ephemeral);
    // The recipient's side; throws HpkeError for an encapsulated key that is not a valid X25519 public key.
    static HpkeContext setupBaseRecipient(QByteArrayView encapsulatedKey, const X25519PrivateKey& recipient,
                                          QByteArrayView info);

    QByteArray seal(QByteArrayView aad, QByteArrayView plaintext);
    // Throws HpkeError when the ciphertext does not authenticate (another key, info or aad, altered bytes).
    QByteArray open(QByteArrayView aad, QByteArrayView ciphertext);

    const QByteArray& sharedSecret() const { return m_sharedSecret; }
    const QByteArray& key() const { return m_key; }
    const QByteArray& baseNonce() const { return m_baseNonce; }

private:
    HpkeContext(QByteArray sharedSecret, QByteArrayView info);
    QByteArray currentNonce() const;
    void advance();

    QByteArray m_sharedSecret;
    QByteArray m_key;
    QByteArray m_baseNonce;
    quint64 m_sequence = 0;
};

struct HpkeContext::Sender {
    QByteArray encapsulatedKey;
    HpkeContext context;
};

} // namespace crypto
