#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

// A fresh Ed25519 key pair for signing test data; the private half never leaves the test process.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // 32 raw bytes.
    QByteArray publicKey() const;
    // 64 bytes.
    QByteArray sign(QByteArrayView message) const;

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_key;
};
