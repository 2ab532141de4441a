/*
 * Checks that signed App Store tokens are accepted or refused for the right reason, and that the
 * trusted root is loaded only when it matches its pin. The helpers take a token signed by a
 * TestAppleChain, change one header member or one segment, and turn the thrown Failure into a
 * value that the tables can compare. A verifier trusts the root it was built with, so tokens of
 * the shared chain pass under verifier() and those of foreignChain() don't. Several cases carry
 * two faults at once, which fixes the order of the checks as well as their results.
 */
#include "providers/appstore/applejwsverifier.h"

#include "platform/crypto/sha256.h"
#include "providers/providererror.h"
#include "support/testapplechain.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Failure = AppleJWSVerifier::Failure;
using json = nlohmann::json;

// A second chain with a root of its own, built on first use and kept for the whole run. Its tokens
// are well formed, so verifier() refuses them for their root and not for their shape.
const TestAppleChain& foreignChain() {
    static const TestAppleChain chain;
    return chain;
}

AppleJWSVerifier verifier() {
    return AppleJWSVerifier(TestAppleChain::shared().rootDER());
}

// Signed now, while the shared chains are valid.
const json samplePayload = {{"notificationType", "DID_RENEW"},
                            {"signedDate", QDateTime::currentMSecsSinceEpoch()}};

// A refusal is not caught here: the exception leaves the test body and fails the test.
json verified(const AppleJWSVerifier& verifier, const QString& jws) {
    return *verifier.verify(jws).raw();
}

// Gives nullopt when the token was accepted. Exceptions of another type pass through, so
// unparseable JSON can't be mistaken for a Failure.
std::optional<Failure> failureOf(const AppleJWSVerifier& verifier, const QString& jws) {
    try {
        verifier.verify(jws);
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// The header is taken by value, so the caller's copy stays intact and can serve the next case. A
// member that exists already is replaced.
json withMember(json header, const char* name, json value) {
    header[name] = std::move(value);
    return header;
}

// The result is meant to be signed again by the caller. The signature then covers the altered
// header, and only the certificate list is at fault.
json withX5c(json header, json x5c) {
    return withMember(std::move(header), "x5c", std::move(x5c));
}

// Index 0 is the header, 1 the payload and 2 the signature, so replacing 1 in "a.b.c" with "x"
// gives "a.x.c". Nothing is signed again, and the index must exist.
QString replaceSegment(const QString& jws, int index, const QString& segment) {
    QStringList segments = jws.split(u'.');
    segments[index] = segment;
    return segments.join(u'.');
}

} // namespace

TEST(AppleJWSVerifier, ReturnsThePayloadOfAWellSignedJWS) {
    EXPECT_EQ(verified(verifier(), TestAppleChain::shared().sign(samplePayload)), samplePayload);
}

TEST(AppleJWSVerifier, RefusesWhatIsNotATrustedES256Signature) {
    const TestAppleChain& chain = TestAppleChain::shared();
    const json header = chain.header();
    const QString good = chain.sign(samplePayload);
    const std::string leaf = chain.leafDER().toBase64().toStdString();
    const std::string intermediate = chain.intermediateDER().toBase64().toStdString();
    const QString goodPayloadSegment = good.split(u'.')[1];
    // The same JSON written with a blank: a different signing input.
    const QString reencoded = replaceSegment(
        good, 1,
        QString::fromLatin1(TestAppleChain::base64URL(QByteArray::fromStdString(samplePayload.dump(1)))));

    struct Case {
        const char* name;
        QString jws;
        Failure expected;
    };
    // A length of 4n+1, as in "abcde", can't be Base64url, so that signature is malformed. Cutting
    // four characters removes three bytes and leaves a decodable text, so that one is a bad
    // signature instead. In the chain cases the number 7 is dropped, which leaves one certificate
    // and a chain too short, while "AAAA" decodes well but holds no certificate. Payloads of "{}"
    // or "not json" show that algorithm and chain are judged first.
    const Case cases[] = {
        {"two segments", good.section(u'.', 0, 1), Failure::malformed()},
        {"four segments", good + u'.' + goodPayloadSegment, Failure::malformed()},
        {"header outside the alphabet", replaceSegment(good, 0, u'*' + good.section(u'.', 0, 0)),
         Failure::malformed()},
        {"signature of impossible length", replaceSegment(good, 2, QStringLiteral("abcde")),
         Failure::malformed()},
        {"another algorithm", chain.sign(withMember(header, "alg", "RS256"), samplePayload.dump().c_str()),
         Failure::unsupportedAlgorithm()},
        {"alg checked before any certificate",
         chain.sign(json{{"alg", "none"}, {"x5c", json::array()}}, "{}"), Failure::unsupportedAlgorithm()},
        {"no alg", chain.sign(json{{"x5c", header["x5c"]}}, "{}"), Failure::unsupportedAlgorithm()},
        {"one certificate", chain.sign(withX5c(header, {leaf}), "{}"),
         Failure::chain(QStringLiteral("x5c chain too short"))},
        {"no x5c", chain.sign(json{{"alg", "ES256"}}, "{}"),
         Failure::chain(QStringLiteral("x5c chain too short"))},
        {"two certificates but one not text", chain.sign(withX5c(header, {leaf, 7}), "{}"),
         Failure::chain(QStringLiteral("x5c chain too short"))},
        {"certificate in Base64url", chain.sign(withX5c(header, {leaf, "-_-_"}), "{}"),
         Failure::chain(QStringLiteral("bad certificate"))},
        {"certificate that is not DER", chain.sign(withX5c(header, {leaf, "AAAA"}), "{}"),
         Failure::chain(QStringLiteral("bad certificate"))},
        {"bad certificate found before the payload is read",
         chain.sign(withX5c(header, {leaf, "AAAA"}), "not json"),
         Failure::chain(QStringLiteral("bad certificate"))},
        {"chain of another root", foreignChain().sign(samplePayload),
         Failure::chain(QStringLiteral("unable to get local issuer certificate"))},
        {"leaf of another chain with our intermediate",
         chain.sign(withX5c(header, {foreignChain().leafDER().toBase64().toStdString(), intermediate}),
                    samplePayload.dump().c_str()),
         Failure::chain(QStringLiteral("unable to get local issuer certificate"))},
        {"payload changed after signing", replaceSegment(good, 1, reencoded.section(u'.', 1, 1)),
         Failure::badSignature()},
        {"signature of another key",
         replaceSegment(good, 2, foreignChain().sign(samplePayload).section(u'.', 2, 2)),
         Failure::badSignature()},
        {"signature cut short", replaceSegment(good, 2, good.section(u'.', 2, 2).chopped(4)),
         Failure::badSignature()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Failure> failure = failureOf(verifier(), c.jws);
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failureCase(), c.expected.failureCase());
        EXPECT_EQ(failure->reason(), c.expected.reason());
        // The public text is the same for each case; only failureCase() and reason() tell them
        // apart.
        EXPECT_STREQ(failure->what(), "Webhook signature is invalid.");
    }
}

TEST(AppleJWSVerifier, NonTextChainElementsAreSkipped) {
    const TestAppleChain& chain = TestAppleChain::shared();
    const json header = chain.header();
    // Without the null and the number, the leaf and the intermediate remain in their order, which
    // makes a full chain.
    const json x5c = {nullptr, header["x5c"][0], 42, header["x5c"][1]};
    EXPECT_EQ(verified(verifier(), chain.sign(withX5c(header, x5c), samplePayload.dump().c_str())),
              samplePayload);
}

TEST(AppleJWSVerifier, PayloadThatIsNotJSONFailsAfterTheCertificateChecks) {
    try {
        // Header, chain and signature are all good here, so the payload text is the one thing left
        // to fail, and it does so as a ProviderError.
        verifier().verify(TestAppleChain::shared().sign(TestAppleChain::shared().header(), "not json"));
        FAIL() << "verified";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload(QStringLiteral("not JSON")));
    }
    try {
        // "{alg" decodes from Base64url but doesn't parse. The swap also spoils the signature, yet
        // the JSON error is expected, so the header is parsed before the signature is judged.
        verifier().verify(replaceSegment(TestAppleChain::shared().sign(samplePayload), 0,
                                         QString::fromLatin1(TestAppleChain::base64URL("{alg"))));
        FAIL() << "verified";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload(QStringLiteral("not JSON")));
    }
}

TEST(AppleJWSVerifier, TrustIsJudgedAtTheSignedDate) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The leaf was valid from 24 to 12 months ago. A signing date 18 months back falls inside that
    // span; 6 and 36 months back fall outside it.
    const TestAppleChain expired({.leafNotBefore = now.addYears(-2), .leafNotAfter = now.addYears(-1)});
    // One instance serves the accepted token and all the refused ones, so trust gained at one date
    // must not carry over to another.
    const AppleJWSVerifier verifier(expired.rootDER());
    const json signedWhileValid = {{"signedDate", now.addMonths(-18).toMSecsSinceEpoch()}};
    EXPECT_EQ(verified(verifier, expired.sign(signedWhileValid)), signedWhileValid);

    // The same chain, already trusted once on this thread, at moments outside its validity.
    struct Case {
        const char* name;
        json payload;
    };
    // Without signedDate the present moment counts, and the leaf expired a year ago. 1e300 doesn't
    // fit a 64-bit integer and must still end as a chain failure.
    const Case refused[] = {
        {"no signedDate: judged now", json{{"notificationType", "TEST"}}},
        {"signed after expiry", json{{"signedDate", now.addMonths(-6).toMSecsSinceEpoch()}}},
        {"signed before the leaf existed", json{{"signedDate", now.addYears(-3).toMSecsSinceEpoch()}}},
        {"signedDate far beyond any certificate", json{{"signedDate", 1e300}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const std::optional<Failure> failure = failureOf(verifier, expired.sign(c.payload));
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failureCase(), Failure::Case::chain);
    }
}

TEST(AppleJWSVerifier, BothMarkersAndAP256LeafAreRequired) {
    struct Case {
        const char* name;
        // Members not named keep their defaults, so each chain differs from a good one in a single
        // property.
        TestAppleChain::Options options;
        Failure::Case expected;
    };
    const Case cases[] = {
        {"leaf without its marker", {.leafMarker = false}, Failure::Case::missingMarkerOID},
        {"intermediate without its marker", {.intermediateMarker = false}, Failure::Case::missingMarkerOID},
        {"P-384 leaf", {.leafCurve = "P-384"}, Failure::Case::badSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestAppleChain chain(c.options);
        // Each chain is checked against its own root; with the shared root every case would fail
        // for its issuer before reaching the property under test.
        const std::optional<Failure> failure =
            failureOf(AppleJWSVerifier(chain.rootDER()), chain.sign(samplePayload));
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->failureCase(), c.expected);
    }
}

TEST(AppleJWSVerifier, TrustedRootMustBeACertificate) {
    // The verifier is built outside the try block of failureOf, so its constructor has to accept
    // any bytes and leave the complaint to verify().
    const std::optional<Failure> failure = failureOf(AppleJWSVerifier(QByteArray("not a certificate")),
                                                     TestAppleChain::shared().sign(samplePayload));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, Failure::chain(QStringLiteral("bad trusted root")));
}

TEST(LoadTrustedRoot, AcceptsOnlyBytesThatMatchThePin) {
    const QByteArray root = TestAppleChain::shared().rootDER();
    // toHex() writes lower case and the pin is compared exactly, which is why the upper-case pin
    // below is refused.
    const QString pin = QString::fromLatin1(crypto::sha256(root).toHex());
    EXPECT_EQ(loadTrustedRoot(root, pin), root);

    QByteArray changed = root;
    // One flipped bit keeps the size but changes the hash.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
    EXPECT_EQ(loadTrustedRoot(changed, pin), std::nullopt);
    EXPECT_EQ(loadTrustedRoot(root, pin.toUpper()), std::nullopt);
    EXPECT_EQ(loadTrustedRoot(std::nullopt, pin), std::nullopt);
}

TEST(LoadTrustedRoot, BundledRootPassesThePin) {
    // The build bundles the certificate when it finds it beside the repository, as every normal build does.
    const QString configured =
        qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") + QStringLiteral("/../shared/certs/AppleRootCA-G3.cer");
    // With no certificate to bundle, an absent root is the correct result and there is nothing
    // more to compare.
    if (!QFile::exists(configured)) {
        EXPECT_EQ(loadTrustedRoot(), std::nullopt);
        return;
    }
    const std::optional<QByteArray> root = loadTrustedRoot();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(crypto::sha256(*root).toHex(), QByteArray(pinnedAppleRootFingerprint));
    EXPECT_TRUE(crypto::X509Certificate::fromDER(*root).has_value());
}
