#pragma once

#include "platform/crypto/x509certificate.h"
#include "platform/userfacingerror.h"
#include "providers/webhook/jsonvalue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// SHA-256 of Apple Root CA - G3 as Apple publishes it, in lower-case hexadecimal.
inline constexpr char pinnedAppleRootFingerprint[] =
    "63343abfb89a6a03ebb57e9b3f5fa7be7c4f5c756f3017b3a8c488c3653e9179";

// Checks an App Store JWS (ES256, certificate chain in "x5c") against one trusted root and nothing else.
class AppleJWSVerifier {
public:
    // Why a JWS was refused. Users only ever see the one text the App Store adapter shows for all of them.
    class Failure : public TypedError<Failure> {
    public:
        enum class Case { chain, malformed, unsupportedAlgorithm, missingMarkerOID, badSignature };

        static Failure chain(const QString& reason) { return {Case::chain, reason}; }
        static Failure malformed() { return {Case::malformed, {}}; }
        static Failure unsupportedAlgorithm() { return {Case::unsupportedAlgorithm, {}}; }
        static Failure missingMarkerOID() { return {Case::missingMarkerOID, {}}; }
        static Failure badSignature() { return {Case::badSignature, {}}; }

        Case failureCase() const { return m_case; }
        const QString& reason() const { return m_reason; }

        bool operator==(const Failure& other) const {
            return m_case == other.m_case && m_reason == other.m_reason;
        }

    private:
        Failure(Case failureCase, QString reason);

        Case m_case;
        QString m_reason;
    };

    explicit AppleJWSVerifier(QByteArray trustedRootDER)
        : m_trustedRootDER(std::move(trustedRootDER)) {}

    const QByteArray& trustedRootDER() const { return m_trustedRootDER; }

    // The signed payload. Throws Failure, or ProviderError "not JSON" for a header or payload that is not
    // JSON. Trust is judged at the payload's "signedDate" (milliseconds) when it has one, so a notification
    // signed while its leaf was valid still verifies after the leaf expires.
    JSONValue verify(QStringView jws) const;

private:
    QByteArray m_trustedRootDER;
};

// Apple's marker extensions on the certificates of the chain.
inline constexpr char appleLeafMarkerOID[] = "1.2.840.113635.100.6.11.1";
inline constexpr char appleIntermediateMarkerOID[] = "1.2.840.113635.100.6.2.1";

bool hasMarkerOID(const crypto::X509Certificate& certificate, const char* dottedOID);

// The bundled root certificate when its SHA-256 matches the pin; none when it is missing or differs.
std::optional<QByteArray> loadTrustedRoot();
std::optional<QByteArray> loadTrustedRoot(const std::optional<QByteArray>& bytes, QStringView pinnedHex);
