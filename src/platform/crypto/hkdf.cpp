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

EVP_KDF* hkdf() {
    // Fetched once; the algorithm object is immutable and shared between threads.
    static EVP_KDF* const algorithm = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    return algorithm;
}

void* mutableBytes(QByteArrayView view) {
    // OSSL_PARAM takes non-const pointers but only reads input parameters.
    return const_cast<char*>(view.data() ? view.data() : "");
}

QByteArray derive(int mode, QByteArrayView key, QByteArrayView saltOrInfo, qsizetype length) {
    const std::unique_ptr<EVP_KDF_CTX, KdfContextFree> context(hkdf() ? EVP_KDF_CTX_new(hkdf()) : nullptr);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, mutableBytes(key),
                                          static_cast<size_t>(key.size())),
        OSSL_PARAM_construct_octet_string(mode == EVP_KDF_HKDF_MODE_EXTRACT_ONLY ? OSSL_KDF_PARAM_SALT
                                                                                 : OSSL_KDF_PARAM_INFO,
                                          mutableBytes(saltOrInfo), static_cast<size_t>(saltOrInfo.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray output(length, Qt::Uninitialized);
    if (!context || EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(output.data()),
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
