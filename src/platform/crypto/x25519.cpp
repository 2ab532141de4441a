#include "platform/crypto/x25519.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/evp.h>

#include <mutex>

namespace crypto {

namespace {

using ContextHandle = OpenSslHandle<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using KeyHandle = OpenSslHandle<EVP_PKEY, EVP_PKEY_free>;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

// The peer's public key in an object this thread keeps: making a fresh key object looks the key type up by
// name each time, while replacing the public value of an existing one does not. No context holds it between
// calls.
EVP_PKEY* peerKey(QByteArrayView raw) {
    thread_local KeyHandle key;
    if (!key) {
        key.reset(
            EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(raw), X25519PrivateKey::keySize));
        return key.get();
    }
    return EVP_PKEY_set1_encoded_public_key(key.get(), bytes(raw), X25519PrivateKey::keySize) == 1 ? key.get()
                                                                                                   : nullptr;
}

} // namespace

// A key-agreement context prepared once per key; each agreement works on a copy, so copies of the key may
// agree on different threads.
struct X25519PrivateKey::Agreement {
    std::mutex mutex;
    ContextHandle prepared;

    ContextHandle copy() {
        const std::lock_guard lock(mutex);
        return ContextHandle(EVP_PKEY_CTX_dup(prepared.get()));
    }
};

X25519PrivateKey::X25519PrivateKey(EVP_PKEY* key)
    : m_key(key, EVP_PKEY_free)
    , m_agreement(std::make_shared<Agreement>())
    , m_publicKey(keySize, Qt::Uninitialized) {
    size_t length = keySize;
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(m_publicKey.data()), &length) !=
            1 ||
        length != keySize)
        throw X25519Error(QStringLiteral("The Curve25519 public key could not be derived."));
    m_agreement->prepared.reset(EVP_PKEY_CTX_new(key, nullptr));
    if (!m_agreement->prepared || EVP_PKEY_derive_init(m_agreement->prepared.get()) != 1)
        throw X25519Error(QStringLiteral("The Curve25519 key could not be prepared."));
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
    EVP_PKEY* peer = peerKey(peerPublicKey);
    const ContextHandle context = m_agreement->copy();
    QByteArray secret(keySize, Qt::Uninitialized);
    size_t length = keySize;
    // OpenSSL's check of an X25519 peer only asks that it holds a public key, which 32 raw bytes always do,
    // so it is skipped. The derivation itself refuses the all-zero result of a low-order point, as RFC 7748
    // § 6.1 asks.
    if (!peer || !context || EVP_PKEY_derive_set_peer_ex(context.get(), peer, 0) != 1 ||
        EVP_PKEY_derive(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length) != 1 ||
        length != keySize)
        throw refused;
    return secret;
}

} // namespace crypto
