#include "platform/crypto/x25519.h"

#include <openssl/evp.h>

namespace crypto {

namespace {

struct ContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using ContextHandle = std::unique_ptr<EVP_PKEY_CTX, ContextFree>;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

X25519PrivateKey::X25519PrivateKey(EVP_PKEY* key)
    : m_key(key, EVP_PKEY_free)
    , m_publicKey(keySize, Qt::Uninitialized) {
    size_t length = keySize;
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(m_publicKey.data()), &length) !=
            1 ||
        length != keySize)
        throw X25519Error(QStringLiteral("The Curve25519 public key could not be derived."));
}

X25519PrivateKey X25519PrivateKey::generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    if (!key)
        throw X25519Error(QStringLiteral("A Curve25519 key could not be generated."));
    return X25519PrivateKey(key);
}

X25519PrivateKey X25519PrivateKey::fromRawRepresentation(QByteArrayView raw) {
    EVP_PKEY* key = raw.size() == keySize
                        ? EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(raw), keySize)
                        : nullptr;
    if (!key)
        throw X25519Error(QStringLiteral("The stored Curve25519 key is not valid."));
    return X25519PrivateKey(key);
}

QByteArray X25519PrivateKey::rawRepresentation() const {
    QByteArray raw(keySize, Qt::Uninitialized);
    size_t length = keySize;
    if (EVP_PKEY_get_raw_private_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) !=
            1 ||
        length != keySize)
        throw X25519Error(QStringLiteral("The Curve25519 key could not be read."));
    return raw;
}

QByteArray X25519PrivateKey::sharedSecret(QByteArrayView peerPublicKey) const {
    const X25519Error refused(QStringLiteral("The Curve25519 public key is not valid."));
    if (peerPublicKey.size() != keySize)
        throw refused;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> peer(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(peerPublicKey), keySize), EVP_PKEY_free);
    const ContextHandle context(EVP_PKEY_CTX_new(m_key.get(), nullptr));
    QByteArray secret(keySize, Qt::Uninitialized);
    size_t length = keySize;
    // OpenSSL refuses the all-zero result of a low-order point, as RFC 7748 § 6.1 asks.
    if (!peer || !context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1 ||
        EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length) != 1 ||
        length != keySize)
        throw refused;
    return secret;
}

} // namespace crypto
