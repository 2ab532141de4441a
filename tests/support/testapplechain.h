#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

// A freshly made root, intermediate and P-256 leaf shaped like the App Store's signing chain, and a signer
// of compact ES256 JWS with that leaf. Every instance has its own keys, so two chains never trust each other.
class TestAppleChain {
public:
    struct Options {
        bool leafMarker = true;
        bool intermediateMarker = true;
        QDateTime leafNotBefore = QDateTime::currentDateTimeUtc().addDays(-1);
        QDateTime leafNotAfter = QDateTime::currentDateTimeUtc().addYears(1);
        const char* leafCurve = "P-256";
    };

    TestAppleChain();
    explicit TestAppleChain(const Options& options);
    // Key generation is the slow part: tests that need some valid chain share this one.
    static const TestAppleChain& shared();
    ~TestAppleChain();
    TestAppleChain(TestAppleChain&&) noexcept;
    TestAppleChain& operator=(TestAppleChain&&) noexcept;

    const QByteArray& rootDER() const;
    const QByteArray& intermediateDER() const;
    const QByteArray& leafDER() const;

    // {"alg": "ES256", "x5c": [leaf, intermediate, root]} with the certificates in standard Base64.
    nlohmann::json header() const;

    QString sign(const nlohmann::json& payload) const;
    // Signs exactly these bytes, for headers and payloads that are not what a well-behaved signer sends.
    QString sign(const nlohmann::json& header, QByteArrayView payloadBytes) const;

    static QByteArray base64URL(QByteArrayView bytes);

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};
