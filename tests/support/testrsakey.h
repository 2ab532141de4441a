#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throwaway 2048-bit RSA key made by the OpenSSL command line when the test runs, so no private key is
// ever committed. Verification goes through the command line too: a second code path beside ours.
class TestRsaKey {
public:
    TestRsaKey();

    QString pkcs8PEM() const { return m_pkcs8PEM; }
    QString pkcs1PEM() const { return m_pkcs1PEM; }
    // The DER bytes of the PKCS #8 PrivateKeyInfo.
    QByteArray pkcs8DER() const;

    // True when OpenSSL accepts the RS256 signature of the message under the public half.
    bool verifies(const QByteArray& message, const QByteArray& signature) const;

    // A Google service-account key file around the PEM.
    static QString serviceAccountJSON(const QString& clientEmail, const QString& privateKeyPEM);

private:
    QByteArray runOpenSSL(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QString m_pkcs8PEM;
    QString m_pkcs1PEM;
};
