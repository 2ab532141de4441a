/*
 * Checks P-256 ECDSA signatures with OpenSSL. fromX963() yields a key only for bytes that OpenSSL
 * imports as a point. verify() first rewrites the raw signature through ecdsaRawSignatureToDer(),
 * because OpenSSL's verify call takes DER, then hashes and checks the message in one call.
 * Malformed input and OpenSSL failures give no value or false.
 */
#include "platform/crypto/ecdsap256.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace crypto {

namespace {

constexpr qsizetype scalarBytes = 32;
constexpr qsizetype pointBytes = 1 + 2 * scalarBytes;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

} // namespace

std::optional<EcdsaP256PublicKey> EcdsaP256PublicKey::fromX963(QByteArrayView point) {
    // The size check comes first because front() needs a non-empty view. Compressed points, 33
    // bytes starting with 0x02 or 0x03, are refused here.
    if (point.size() != pointBytes || point.front() != 0x04)
        return std::nullopt;
    OpenSslHandle<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> builder{OSSL_PARAM_BLD_new()};
    if (!builder ||
        OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                         static_cast<size_t>(point.size())) != 1) {
        return std::nullopt;
    }
    // The builder holds only pointers to the pushed values until this call copies them, so the
    // point's bytes must stay alive up to here.
    OpenSslHandle<OSSL_PARAM, OSSL_PARAM_free> params{OSSL_PARAM_BLD_to_param(builder.get())};
    OpenSslHandle<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context{
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)};
    EVP_PKEY* key = nullptr;
    // Importing decodes the point, which rejects coordinates that are not on the curve.
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return std::nullopt;
    }
    return EcdsaP256PublicKey{std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free)};
}

bool EcdsaP256PublicKey::verify(QByteArrayView message, QByteArrayView rawSignature) const {
    const std::optional<QByteArray> der = ecdsaRawSignatureToDer(rawSignature);
    if (!der)
        return false;
    OpenSslHandle<EVP_MD_CTX, EVP_MD_CTX_free> context{EVP_MD_CTX_new()};
    // Only 1 means a valid signature: OpenSSL can also return negative values for errors, which a
    // plain truth test would accept.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) == 1 &&
           EVP_DigestVerify(context.get(), bytes(*der), static_cast<size_t>(der->size()), bytes(message),
                            static_cast<size_t>(message.size())) == 1;
}

std::optional<QByteArray> ecdsaRawSignatureToDer(QByteArrayView rawSignature) {
    if (rawSignature.size() != 2 * scalarBytes)
        return std::nullopt;
    OpenSslHandle<ECDSA_SIG, ECDSA_SIG_free> signature{ECDSA_SIG_new()};
    BIGNUM* r = BN_bin2bn(bytes(rawSignature), scalarBytes, nullptr);
    BIGNUM* s = BN_bin2bn(bytes(rawSignature.sliced(scalarBytes)), scalarBytes, nullptr);
    // ECDSA_SIG_set0() takes ownership of r and s only when it succeeds, so on failure both are
    // freed here; BN_free() accepts null.
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return std::nullopt;
    }
    // Without a buffer the call only measures. The length varies, as DER drops leading zero bytes
    // and adds one when the top bit is set: two full values with that bit set take 2 + 2 * (2 +
    // 33) = 72 bytes.
    const int length = i2d_ECDSA_SIG(signature.get(), nullptr);
    if (length <= 0)
        return std::nullopt;
    QByteArray der(length, Qt::Uninitialized);
    // i2d_ECDSA_SIG() moves this pointer past what it writes, so it has to be a separate variable.
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_ECDSA_SIG(signature.get(), &out) != length)
        return std::nullopt;
    return der;
}

} // namespace crypto
