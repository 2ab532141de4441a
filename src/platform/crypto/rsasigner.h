#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace crypto {

// An RSA private key that signs with RSASSA-PKCS1-v1_5 over SHA-256 (the JWT "RS256" algorithm).
class RsaSigner {
public:
    // The key from the DER of a PKCS #1 RSAPrivateKey; no value for bytes OpenSSL cannot read as an RSA
    // private key.
    static std::optional<RsaSigner> fromPkcs1DER(QByteArrayView der);

    // The signature of the message, or no value when OpenSSL refuses to sign.
    std::optional<QByteArray> signSha256(QByteArrayView message) const;

private:
    explicit RsaSigner(std::shared_ptr<EVP_PKEY> key);

    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace crypto
