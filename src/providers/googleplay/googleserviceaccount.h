#pragma once

#include "platform/crypto/rsasigner.h"
#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

// The Google service account of a Play source, read from the JSON key file the user picked.
class GoogleServiceAccount {
public:
    class Failure : public TypedError<Failure> {
    public:
        enum class Case { notAServiceAccount, badPrivateKey, signingFailed };

        explicit Failure(Case errorCase);

        Case errorCase() const { return m_case; }
        bool operator==(const Failure& other) const { return m_case == other.m_case; }

    private:
        Case m_case;
    };

    // Throws Failure::notAServiceAccount for anything but a "service_account" key with text
    // "client_email" and "private_key".
    explicit GoogleServiceAccount(const QString& json);

    // An RS256 JWT for the scope, issued at the date's whole second and valid for an hour.
    // Throws Failure::badPrivateKey or Failure::signingFailed.
    QString signedAssertion(const QString& scope, const QDateTime& date) const;

    QString clientEmail;
    QString privateKeyPEM;
    // Always Google's endpoint: a key file's own "token_uri" would let the file pick where the signed
    // assertion goes.
    QUrl tokenURL;

    static QUrl googleTokenEndpoint();
    static QString androidPublisherScope();
};

// Reading through the DER of a key; every read throws Failure::badPrivateKey when the bytes do not hold
// what is expected.
struct DERCursor {
    const QByteArray& bytes;
    qsizetype position = 0;
};

// The content of the element at the cursor, which must carry the tag; the cursor moves behind it.
QByteArray readDERElement(quint8 expectedTag, DERCursor& cursor);
// The PKCS #1 RSAPrivateKey inside a PKCS #8 PrivateKeyInfo.
QByteArray unwrapPKCS8(const QByteArray& der);
// A PKCS #1 or PKCS #8 RSA private key in PEM form.
crypto::RsaSigner privateKeyFromPEM(const QString& pem);
// Base64url without padding of the object's compact JSON with sorted keys.
QString jwtSegment(const nlohmann::json& object);
