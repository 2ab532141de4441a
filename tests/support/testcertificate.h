#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and localhost, made
// with OpenSSL when first asked for and valid for a day. Trusting it changes only this test process.
class TestCertificate {
public:
    static const TestCertificate& shared();

    const QSslCertificate& authority() const { return m_authority; }
    const QSslCertificate& certificate() const { return m_certificate; }
    const QSslKey& key() const { return m_key; }

    // What a loopback https server presents.
    QSslConfiguration serverConfiguration() const;
    // Adds the authority to the process's default trust, so clients verify the loopback servers normally.
    void trustInThisProcess() const;

private:
    TestCertificate();

    QSslCertificate m_authority;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
