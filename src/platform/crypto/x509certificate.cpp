/*
 * Reads X.509 certificates through OpenSSL. fromDER parses the bytes and keeps the resulting
 * object together with its exact encoding; the other methods query that shared object without
 * changing it. Failure shows as an empty optional, false or an invalid date-time, not as an
 * exception.
 */
#include "platform/crypto/x509certificate.h"

#include "platform/crypto/opensslhandle.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

namespace crypto {

namespace {

QDateTime utcDateTime(const ASN1_TIME* time) {
    struct tm parts {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // A tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

} // namespace

std::optional<X509Certificate> X509Certificate::fromDER(QByteArrayView der) {
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    // d2i_X509 moves cursor past the bytes it consumed, which lets the check below detect trailing
    // data.
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    if (!certificate)
        return std::nullopt;
    // Owned before the trailing-byte check, so that its early return frees the object too.
    std::shared_ptr<X509> owned(certificate, X509_free);
    if (cursor != reinterpret_cast<const unsigned char*>(der.data() + der.size()))
        return std::nullopt;
    return X509Certificate{std::move(owned), der.toByteArray()};
}

bool X509Certificate::hasExtension(const char* dottedOID) const {
    // Numerical form only, so a name can never stand in for an identifier.
    OpenSslHandle<ASN1_OBJECT, ASN1_OBJECT_free> object{OBJ_txt2obj(dottedOID, 1)};
    // The search starts after index -1, at the first extension, and yields an index: 0 is a hit, a
    // negative value means absent.
    return object && X509_get_ext_by_OBJ(m_certificate.get(), object.get(), -1) >= 0;
}

std::optional<QByteArray> X509Certificate::ecPublicPoint() const {
    EVP_PKEY* key = X509_get0_pubkey(m_certificate.get());
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return std::nullopt;
    // A copy, so that asking for the uncompressed form never changes the shared certificate's key.
    OpenSslHandle<EVP_PKEY, EVP_PKEY_free> copy{EVP_PKEY_dup(key)};
    if (!copy || EVP_PKEY_set_utf8_string_param(copy.get(), OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT,
                                                OSSL_PKEY_EC_POINT_CONVERSION_FORMAT_UNCOMPRESSED) != 1) {
        return std::nullopt;
    }
    size_t length = 0;
    // With a null buffer the call only reports the size, for example 65 bytes for a P-256 point:
    // one format byte and two 32-byte coordinates.
    if (EVP_PKEY_get_octet_string_param(copy.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, nullptr, 0,
                                        &length) != 1 ||
        length == 0) {
        return std::nullopt;
    }
    QByteArray point(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (EVP_PKEY_get_octet_string_param(copy.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                        reinterpret_cast<unsigned char*>(point.data()), length,
                                        &length) != 1) {
        return std::nullopt;
    }
    point.truncate(static_cast<qsizetype>(length));
    return point;
}

QDateTime X509Certificate::notBefore() const {
    return utcDateTime(X509_get0_notBefore(m_certificate.get()));
}

QDateTime X509Certificate::notAfter() const {
    return utcDateTime(X509_get0_notAfter(m_certificate.get()));
}

} // namespace crypto
