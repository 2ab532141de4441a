#include "platform/crypto/hkdf.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>
#include <stdexcept>

namespace crypto {

namespace {

struct KdfContextFree {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

// One context per thread with SHA-256 chosen once: choosing the digest by name costs more than a derivation,
// and this OpenSSL cannot copy a prepared HKDF context. Each use sets the mode, the key and the salt or info
// anew, which replaces what the previous use set.
EVP_KDF_CTX* sha256Context() {
    thread_local const std::unique_ptr<EVP_KDF_CTX, KdfContextFree> context([] {
        EVP_KDF* algorithm = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
        EVP_KDF_CTX* created = algorithm ? EVP_KDF_CTX_new(algorithm) : nullptr;
        EVP_KDF_free(algorithm);
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        if (created && EVP_KDF_CTX_set_params(created, params) != 1) {
            EVP_KDF_CTX_free(created);
            created = nullptr;
        }
        return created;
    }());
    return context.get();
}

void* mutableBytes(QByteArrayView view) {
    // OSSL_PARAM takes non-const pointers but only reads input parameters.
    return const_cast<char*>(view.data() ? view.data() : "");
}

QByteArray derive(int mode, QByteArrayView key, QByteArrayView saltOrInfo, qsizetype length) {
    EVP_KDF_CTX* context = sha256Context();
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, mutableBytes(key),
                                          static_cast<size_t>(key.size())),
        OSSL_PARAM_construct_octet_string(mode == EVP_KDF_HKDF_MODE_EXTRACT_ONLY ? OSSL_KDF_PARAM_SALT
                                                                                 : OSSL_KDF_PARAM_INFO,
                                          mutableBytes(saltOrInfo), static_cast<size_t>(saltOrInfo.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray output(length, Qt::Uninitialized);
    if (!context || EVP_KDF_derive(context, reinterpret_cast<unsigned char*>(output.data()),
                                   static_cast<size_t>(length), params) != 1)
        throw std::runtime_error("HKDF-SHA256 failed");
    return output;
}

} // namespace

QByteArray hkdfSha256Extract(QByteArrayView salt, QByteArrayView inputKeyMaterial) {
    return derive(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, inputKeyMaterial, salt, 32);
}

QByteArray hkdfSha256Expand(QByteArrayView pseudorandomKey, QByteArrayView info, qsizetype length) {
    return derive(EVP_KDF_HKDF_MODE_EXPAND_ONLY, pseudorandomKey, info, length);
}

} // namespace crypto
