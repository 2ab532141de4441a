#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <openssl/types.h>

#include <memory>
#include <optional>

namespace crypto {

// A P-256 public key that checks ECDSA signatures over SHA-256. Copies share the immutable key.
class EcdsaP256PublicKey {
public:
    // From the uncompressed X9.63 point (0x04, X, Y); none when the bytes are not a point on the curve.
    static std::optional<EcdsaP256PublicKey> fromX963(QByteArrayView point);

    // The signature is raw r followed by s, 32 bytes each; any other length does not verify.
    bool verify(QByteArrayView message, QByteArrayView rawSignature) const;

private:
    explicit EcdsaP256PublicKey(std::shared_ptr<EVP_PKEY> key)
        : m_key(std::move(key)) {}

    std::shared_ptr<EVP_PKEY> m_key;
};

// The DER ECDSA-Sig-Value of a raw 64-byte r-then-s signature; none for any other length.
std::optional<QByteArray> ecdsaRawSignatureToDer(QByteArrayView rawSignature);

} // namespace crypto
