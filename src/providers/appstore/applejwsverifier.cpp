/*
 * Verifies an App Store JWS and returns its payload as a JSONValue, throwing at the first stage
 * that fails. Control runs from decoding the segments through the algorithm, the certificate
 * chain, trust and the marker extensions to the signature over the original text. Certificates and
 * trust evaluations go through one X509TrustMemo fetched in verify(). Loading the root is
 * separate: the caller gets the bytes from loadTrustedRoot() and builds the verifier with them.
 */
#include "providers/appstore/applejwsverifier.h"

#include "platform/crypto/ecdsap256.h"
#include "platform/crypto/sha256.h"
#include "platform/crypto/x509trustmemo.h"
#include "providers/providererror.h"
#include "providers/webhook/webhookhelpers.h"

#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString rootResource = QStringLiteral(":/certificates/AppleRootCA-G3.cer");

std::optional<QByteArray> decodeBase64URL(QStringView segment) {
    QByteArray text = segment.toLatin1();
    // Characters outside Latin-1 are replaced during the conversion, so a segment that holds one
    // no longer equals its source and is refused.
    if (QString::fromLatin1(text) != segment)
        return std::nullopt;
    text.replace('-', '+').replace('_', '/');
    // JWS segments usually come without padding: 7 characters get one "=" so that the length is a
    // multiple of four again.
    while (text.size() % 4 != 0)
        text.append('=');
    return decodeStrictBase64(text);
}

JSONValue parseJSON(const QByteArray& bytes) {
    std::optional<JSONValue> json = JSONValue::parse(bytes);
    // This is a ProviderError, not a Failure, so callers of verify() have two exception types to
    // handle.
    if (!json)
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return std::move(*json);
}

// The moment trust is judged at: the payload's signedDate when it has one, in whole seconds.
QDateTime evaluationTime(const JSONValue& payload) {
    const std::optional<double> milliseconds = payload["signedDate"].doubleValue();
    // Without a usable date, trust is judged at the current time, so the result for such a payload
    // can change as certificates expire.
    if (!milliseconds || !std::isfinite(*milliseconds))
        return QDateTime::currentDateTimeUtc();
    constexpr double earliest = -62135596800.0;
    constexpr double latest = 253402300799.0;
    // Floor, then clamp, then cast: 1999 milliseconds become 1 second, and a huge value is cut to
    // the limit before it is cast to qint64.
    const double seconds = std::clamp(std::floor(*milliseconds / 1000.0), earliest, latest);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
}

using Failure = AppleJWSVerifier::Failure;

} // namespace

AppleJWSVerifier::Failure::Failure(Case failureCase, QString reason)
    : TypedError(QStringLiteral("Webhook signature is invalid."))
    , m_case(failureCase)
    , m_reason(std::move(reason)) {}

JSONValue AppleJWSVerifier::verify(QStringView jws) const {
    const QList<QStringView> segments = jws.split(u'.');
    if (segments.size() != 3)
        throw Failure::malformed();
    const std::optional<QByteArray> headerBytes = decodeBase64URL(segments[0]);
    const std::optional<QByteArray> payloadBytes = decodeBase64URL(segments[1]);
    const std::optional<QByteArray> signature = decodeBase64URL(segments[2]);
    if (!headerBytes || !payloadBytes || !signature)
        throw Failure::malformed();

    const JSONValue header = parseJSON(*headerBytes);
    // A missing or non-text "alg" yields no string, and an empty optional never equals "ES256", so
    // both are refused here.
    if (header["alg"].string() != u"ES256")
        throw Failure::unsupportedAlgorithm();

    QList<QByteArray> chainTexts;
    for (const JSONValue& element : header["x5c"].array()) {
        if (const std::optional<QString> text = element.string())
            chainTexts.append(text->toUtf8());
    }
    // At least a leaf and an intermediate are needed; chain[0] and chain[1] are read below without
    // another size check.
    if (chainTexts.size() < 2)
        throw Failure::chain(QStringLiteral("x5c chain too short"));
    crypto::X509TrustMemo& memo = crypto::X509TrustMemo::forThisThread();
    QList<crypto::X509Certificate> chain;
    for (const QByteArray& text : chainTexts) {
        const std::optional<QByteArray> der = decodeStrictBase64(text);
        // Text that fails to decode gives no certificate, so bad Base64 and bad DER end in the
        // same failure.
        std::optional<crypto::X509Certificate> certificate = der ? memo.certificate(*der) : std::nullopt;
        if (!certificate)
            throw Failure::chain(QStringLiteral("bad certificate"));
        chain.append(std::move(*certificate));
    }

    // Parsed ahead of the signature check because evaluationTime() needs signedDate. Until the end
    // of the method nothing else is read from it.
    JSONValue payload = parseJSON(*payloadBytes);

    // The root is parsed on each call from the bytes given to the constructor; bytes that are no
    // certificate surface only here, as a chain failure.
    const std::optional<crypto::X509Certificate> root = memo.certificate(m_trustedRootDER);
    if (!root)
        throw Failure::chain(QStringLiteral("bad trusted root"));
    const crypto::TrustEvaluation trust =
        memo.evaluateTrust(chain[0], {chain[1]}, *root, evaluationTime(payload));
    switch (trust.outcome) {
    case crypto::TrustEvaluation::Outcome::notCreated:
        throw Failure::chain(QStringLiteral("couldn't create trust"));
    case crypto::TrustEvaluation::Outcome::untrusted:
        throw Failure::chain(trust.failure.isEmpty() ? QStringLiteral("untrusted") : trust.failure);
    case crypto::TrustEvaluation::Outcome::trusted:
        break;
    }

    // A chain that leads to the root is not enough: each of the two certificates also has to carry
    // its own marker extension.
    if (!hasMarkerOID(chain[0], appleLeafMarkerOID) || !hasMarkerOID(chain[1], appleIntermediateMarkerOID))
        throw Failure::missingMarkerOID();

    // The key is taken from the leaf. If there is no point, or it is no P-256 key, that is
    // reported as a bad signature too.
    const std::optional<QByteArray> point = chain[0].ecPublicPoint();
    const std::optional<crypto::EcdsaP256PublicKey> key =
        point ? crypto::EcdsaP256PublicKey::fromX963(*point) : std::nullopt;
    const qsizetype signedLength = segments[0].size() + 1 + segments[1].size();
    // The bytes checked are the received text up to the second dot, so the JSON is never written
    // out again, which could change its spacing or member order.
    if (!key || !key->verify(jws.left(signedLength).toLatin1(), *signature))
        throw Failure::badSignature();
    return payload;
}

bool hasMarkerOID(const crypto::X509Certificate& certificate, const char* dottedOID) {
    return certificate.hasExtension(dottedOID);
}

std::optional<QByteArray> loadTrustedRoot() {
    QFile file(rootResource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return loadTrustedRoot(file.readAll(), QString::fromLatin1(pinnedAppleRootFingerprint));
}

std::optional<QByteArray> loadTrustedRoot(const std::optional<QByteArray>& bytes, QStringView pinnedHex) {
    // No bytes and bytes with another hash both give none. The digest is in lower-case hexadecimal
    // and is compared exactly with pinnedHex.
    if (!bytes || QString::fromLatin1(crypto::sha256(*bytes).toHex()) != pinnedHex)
        return std::nullopt;
    return bytes;
}
