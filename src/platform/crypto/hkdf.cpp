#include "platform/crypto/hkdf.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <stdexcept>

namespace crypto {

namespace {

constexpr qsizetype hashSize = 32;
using MacContext = OpenSslHandle<EVP_MAC_CTX, EVP_MAC_CTX_free>;

// HMAC-SHA256 through one context per thread with the digest chosen once: fetching HMAC or choosing SHA-256
// by name costs more than the MAC itself. Each use sets a new key, which starts a fresh computation.
EVP_MAC_CTX* hmacContext() {
    thread_local const MacContext context([]() -> EVP_MAC_CTX* {
        static const OpenSslHandle<EVP_MAC, EVP_MAC_free> algorithm(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
        MacContext created(algorithm ? EVP_MAC_CTX_new(algorithm.get()) : nullptr);
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        if (!created || EVP_MAC_CTX_set_params(created.get(), params) != 1)
            return nullptr;
        return created.release();
    }());
    return context.get();
}

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

class Hmac {
public:
    explicit Hmac(QByteArrayView key)
        : m_context(hmacContext()) {
        // An empty key is the same as HashLen zero bytes, and OpenSSL refuses a null key pointer.
        static constexpr std::array<unsigned char, hashSize> zeroKey{};
        const bool empty = key.isEmpty();
        if (!m_context ||
            EVP_MAC_init(m_context, empty ? zeroKey.data() : bytes(key),
                         empty ? zeroKey.size() : static_cast<size_t>(key.size()), nullptr) != 1)
            throw std::runtime_error("HMAC-SHA256 failed");
    }

    Hmac& add(QByteArrayView part) {
        if (!part.isEmpty() && EVP_MAC_update(m_context, bytes(part), static_cast<size_t>(part.size())) != 1)
            throw std::runtime_error("HMAC-SHA256 failed");
        return *this;
    }

    void finish(unsigned char* code) {
        size_t length = 0;
        if (EVP_MAC_final(m_context, code, &length, hashSize) != 1 || length != hashSize)
            throw std::runtime_error("HMAC-SHA256 failed");
    }

private:
    EVP_MAC_CTX* m_context;
};

} // namespace

QByteArray hkdfSha256Extract(QByteArrayView salt, QByteArrayView inputKeyMaterial) {
    QByteArray pseudorandomKey(hashSize, Qt::Uninitialized);
    Hmac(salt).add(inputKeyMaterial).finish(reinterpret_cast<unsigned char*>(pseudorandomKey.data()));
    return pseudorandomKey;
}

QByteArray hkdfSha256Expand(QByteArrayView pseudorandomKey, QByteArrayView info, qsizetype length) {
    if (length < 0 || length > 255 * hashSize)
        throw std::invalid_argument("HKDF-SHA256 cannot expand to that length");
    QByteArray output;
    output.reserve(length);
    std::array<unsigned char, hashSize> block{};
    for (int counter = 1; output.size() < length; ++counter) {
        Hmac mac(pseudorandomKey);
        if (counter > 1)
            mac.add(QByteArrayView(reinterpret_cast<const char*>(block.data()), hashSize));
        const char counterByte = static_cast<char>(counter);
        mac.add(info).add(QByteArrayView(&counterByte, 1)).finish(block.data());
        output.append(reinterpret_cast<const char*>(block.data()),
                      std::min<qsizetype>(hashSize, length - output.size()));
    }
    return output;
}

} // namespace crypto
