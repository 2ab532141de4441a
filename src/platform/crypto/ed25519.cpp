/*
 * Verifies Ed25519 signatures with OpenSSL. Both public functions import the raw key through the
 * same helper, so they agree on which keys are acceptable. Wrong sizes and OpenSSL failures come
 * out as false, not as exceptions.
 */
#include "platform/crypto/ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace crypto {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> importedPublicKey(QByteArrayView publicKey) {
    if (publicKey.size() != 32)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
        static_cast<size_t>(publicKey.size())));
}

} // namespace

bool isEd25519PublicKey(QByteArrayView publicKey) {
    return importedPublicKey(publicKey) != nullptr;
}

bool ed25519Verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
    if (signature.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, KeyFree> key = importedPublicKey(publicKey);
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // The digest stays null because Ed25519 does its own hashing and OpenSSL refuses one here. For
    // the same reason the message goes whole into the one-shot EVP_DigestVerify() below instead of
    // in pieces.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace crypto
