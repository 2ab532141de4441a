#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <openssl/types.h>

#include <memory>
#include <optional>

namespace crypto {

// One parsed X.509 certificate. Copies share the immutable certificate.
class X509Certificate {
public:
    // Exactly one DER certificate; trailing bytes make it none.
    static std::optional<X509Certificate> fromDER(QByteArrayView der);

    // Whether an extension with this dotted object identifier is present, critical or not.
    bool hasExtension(const char* dottedOID) const;

    // The subject key as an uncompressed X9.63 point; none when it is not an elliptic-curve key.
    std::optional<QByteArray> ecPublicPoint() const;

    X509* handle() const { return m_certificate.get(); }

private:
    explicit X509Certificate(std::shared_ptr<X509> certificate)
        : m_certificate(std::move(certificate)) {}

    std::shared_ptr<X509> m_certificate;
};

} // namespace crypto
