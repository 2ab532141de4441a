#include "platform/crypto/hmac.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <stdexcept>

namespace crypto {

namespace {

constexpr size_t codeSize = 32;
using MacContext = OpenSslHandle<EVP_MAC_CTX, EVP_MAC_CTX_free>;

// One context per thread with the digest chosen once: fetching HMAC or choosing SHA-256 by name costs more
// than the MAC of a short message. Each computation sets its key, which starts afresh, and ends within the
// call, so no two can share the context at once.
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

[[noreturn]] void fail() {
    throw std::runtime_error("HMAC-SHA256 failed");
}

} // namespace

QByteArray hmacSha256(QByteArrayView key, QByteArrayView message) {
    return hmacSha256(key, {message});
}

QByteArray hmacSha256(QByteArrayView key, std::initializer_list<QByteArrayView> parts) {
    EVP_MAC_CTX* context = hmacContext();
    // An empty key is the same as zero bytes up to the hash's size, and OpenSSL refuses a null key pointer.
    static constexpr std::array<unsigned char, codeSize> zeroKey{};
    const bool emptyKey = key.isEmpty();
    if (!context || EVP_MAC_init(context, emptyKey ? zeroKey.data() : bytes(key),
                                 emptyKey ? zeroKey.size() : static_cast<size_t>(key.size()), nullptr) != 1)
        fail();
    for (QByteArrayView part : parts)
        if (!part.isEmpty() && EVP_MAC_update(context, bytes(part), static_cast<size_t>(part.size())) != 1)
            fail();
    QByteArray code(codeSize, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_MAC_final(context, reinterpret_cast<unsigned char*>(code.data()), &length, codeSize) != 1 ||
        length != codeSize)
        fail();
    return code;
}

} // namespace crypto
