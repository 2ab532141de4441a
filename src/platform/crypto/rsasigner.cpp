/*
 * Reads an RSA private key from DER and signs messages with it through OpenSSL. fromPkcs1DER()
 * gives a signer only when decoding produced an RSA key, and signSha256() then works with a fresh
 * digest context per call. Failures in either give no value.
 */
#include "platform/crypto/rsasigner.h"

#include <openssl/decoder.h>
#include <openssl/evp.h>

namespace crypto {

namespace {

struct DecoderContextFree {
    void operator()(OSSL_DECODER_CTX* context) const { OSSL_DECODER_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

RsaSigner::RsaSigner(std::shared_ptr<EVP_PKEY> key)
    : m_key(std::move(key)) {}

std::optional<RsaSigner> RsaSigner::fromPkcs1DER(QByteArrayView der) {
    // Private keys only: a public key would decode too but cannot sign.
    EVP_PKEY* decoded = nullptr;
    // The decoder keeps the address of the key pointer and fills it in only when
    // OSSL_DECODER_from_data() runs.
    std::unique_ptr<OSSL_DECODER_CTX, DecoderContextFree> decoder(OSSL_DECODER_CTX_new_for_pkey(
        &decoded, "DER", "type-specific", "RSA", EVP_PKEY_KEYPAIR, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    auto data = reinterpret_cast<const unsigned char*>(der.data());
    auto remaining = static_cast<size_t>(der.size());
    if (OSSL_DECODER_from_data(decoder.get(), &data, &remaining) != 1 || decoded == nullptr) {
        // EVP_PKEY_free() accepts null, so this covers both a failed decode and one that left no
        // key.
        EVP_PKEY_free(decoded);
        return std::nullopt;
    }
    std::shared_ptr<EVP_PKEY> key(decoded, EVP_PKEY_free);
    // RSA-PSS keys have an id of their own and are turned away, as they cannot make PKCS #1 v1.5
    // signatures.
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        return std::nullopt;
    }
    return RsaSigner(std::move(key));
}

std::optional<QByteArray> RsaSigner::signSha256(QByteArrayView message) const {
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // PKCS #1 v1.5 is the default padding of an RSA key's signing context.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1) {
        return std::nullopt;
    }
    auto input = reinterpret_cast<const unsigned char*>(message.data());
    auto inputLength = static_cast<size_t>(message.size());
    size_t length = 0;
    // Without a buffer the call only reports the largest possible size, 256 bytes for a 2048-bit
    // key.
    if (EVP_DigestSign(context.get(), nullptr, &length, input, inputLength) != 1) {
        return std::nullopt;
    }
    QByteArray signature(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, input,
                       inputLength) != 1) {
        return std::nullopt;
    }
    // The second call stores the length it really wrote, which may be below the reported maximum.
    signature.resize(static_cast<qsizetype>(length));
    return signature;
}

} // namespace crypto
