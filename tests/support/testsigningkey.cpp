/*
 * Generates an Ed25519 key pair in memory through OpenSSL's EVP interface, then exports the raw
 * public key and signs messages with the private half. Both operations borrow the one key that the
 * object owns and frees.
 */
#include "support/testsigningkey.h"

#include <openssl/evp.h>

TestSigningKey::TestSigningKey()
    : m_key(nullptr, EVP_PKEY_free) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (context && EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), &made) == 1)
        m_key.reset(made);
}

TestSigningKey::~TestSigningKey() = default;

QByteArray TestSigningKey::publicKey() const {
    QByteArray raw(32, 0);
    // The length goes in as the buffer's capacity and comes back as the bytes written.
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
    return raw;
}

QByteArray TestSigningKey::sign(QByteArrayView message) const {
    QByteArray signature(64, 0);
    size_t length = 64;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing, and it signs the whole message in
    // one call.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(message.data()),
                   static_cast<size_t>(message.size()));
    return signature;
}
