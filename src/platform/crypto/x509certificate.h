#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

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

    // The validity window in UTC; invalid date-times when the certificate's times cannot be read.
    QDateTime notBefore() const;
    QDateTime notAfter() const;

    const QByteArray& der() const { return m_der; }
    X509* handle() const { return m_certificate.get(); }

private:
    X509Certificate(std::shared_ptr<X509> certificate, QByteArray der)
        : m_certificate(std::move(certificate))
        , m_der(std::move(der)) {}

    std::shared_ptr<X509> m_certificate;
    QByteArray m_der;
};

} // namespace crypto
