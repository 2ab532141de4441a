/*
 * Checks a compact JWS in stages and hands back its payload only when all of them pass. The three
 * segments are decoded, the header has to name ES256 and carry a certificate chain, the chain is
 * judged against the configured root, the first two certificates need their marker extensions, and
 * the key of the first one has to match the signature. The payload is parsed before trust is
 * judged, because its signedDate sets the moment of that judgement. The root itself comes from a
 * bundled resource whose hash is compared with a pin.
 */
#include "providers/applejwsverifier.h"

#include "platform/crypto/ecdsap256.h"
#include "platform/crypto/sha256.h"
#include "platform/crypto/x509trust.h"
#include "providers/providererror.h"

#include <QFile>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace {

const QString rootResource = QStringLiteral(":/certificates/AppleRootCA-G3.cer");

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard Base64 with its padding and nothing else: no white space, "=" only at the end.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text) {
    // Empty text passes this test and decodes to an empty array, not to a failure.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // At most two "=" count as padding. A third one falls into the range checked below and is
    // refused there, since "=" is not in the alphabet.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i]))
            return std::nullopt;
    }
    auto decoded =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QByteArray> decodeBase64URL(QStringView segment) {
    // toLatin1() puts a substitute in place of characters outside Latin-1, so the text is
    // converted back and compared to catch them.
    QByteArray text = segment.toLatin1();
    if (QString::fromLatin1(text) != segment)
        return std::nullopt;
    text.replace('-', '+').replace('_', '/');
    // Restores the padding that the URL form leaves out: 6 characters get two "=". A length of 5
    // would need three, which the strict decoder refuses, so impossible lengths fail there.
    while (text.size() % 4 != 0)
        text.append('=');
    return decodeStrictBase64(text);
}

nlohmann::json parseJSON(const QByteArray& bytes) {
    // The last argument turns exceptions off; bad input gives a discarded value, which becomes a
    // ProviderError here and not a Failure.
    nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded())
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return json;
}

// A JSON number (a boolean counts as 1 or 0), or a text that is wholly a floating-point literal.
std::optional<double> numberValue(const nlohmann::json& json) {
    if (json.is_boolean())
        return json.get<bool>() ? 1.0 : 0.0;
    if (json.is_number())
        return json.get<double>();
    if (!json.is_string())
        return std::nullopt;
    const std::string& text = json.get_ref<const std::string&>();
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes no leading "+", so the sign is skipped here and applied again at the
    // end: "-2.5" is read as 2.5 and returned as -2.5.
    if (first != last && (*first == '+' || *first == '-'))
        ++first;
    // Asking for a digit or a dot refuses a second sign as well as "inf" and "nan", which
    // std::from_chars would accept.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text has to be used up, so "12abc" gives no value; neither does a number out of
    // range for a double.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return text.front() == '-' ? -value : value;
}

// The moment trust is judged at: the payload's signedDate when it has one, in whole seconds.
QDateTime evaluationTime(const nlohmann::json& payload) {
    const auto member = payload.is_object() ? payload.find("signedDate") : payload.end();
    const std::optional<double> milliseconds =
        member != payload.end() ? numberValue(*member) : std::optional<double>();
    // A payload that is no object, or whose date is absent, not numeric or not finite, is judged
    // at the current time.
    if (!milliseconds || !std::isfinite(*milliseconds))
        return QDateTime::currentDateTimeUtc();
    constexpr double earliest = -62135596800.0;
    constexpr double latest = 253402300799.0;
    // Rounds down to whole seconds, so 1700000000999 becomes 1700000000. The clamp comes before
    // the cast because converting a double that qint64 can't hold is undefined.
    const double seconds = std::clamp(std::floor(*milliseconds / 1000.0), earliest, latest);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), QTimeZone::utc());
}

using Failure = AppleJWSVerifier::Failure;

} // namespace

// The message is the same for each case; what sets failures apart is m_case and, for chain
// failures, the reason text.
AppleJWSVerifier::Failure::Failure(Case failureCase, QString reason)
    : TypedError(QStringLiteral("Webhook signature is invalid."))
    , m_case(failureCase)
    , m_reason(std::move(reason)) {}

nlohmann::json AppleJWSVerifier::verify(QStringView jws) const {
    const QList<QStringView> segments = jws.split(u'.');
    // split() keeps empty parts, so "a..b" still counts as three segments; the empty one decodes
    // to no bytes and then fails as JSON.
    if (segments.size() != 3)
        throw Failure::malformed();
    const std::optional<QByteArray> headerBytes = decodeBase64URL(segments[0]);
    const std::optional<QByteArray> payloadBytes = decodeBase64URL(segments[1]);
    const std::optional<QByteArray> signature = decodeBase64URL(segments[2]);
    if (!headerBytes || !payloadBytes || !signature)
        throw Failure::malformed();

    const nlohmann::json header = parseJSON(*headerBytes);
    const auto alg = header.is_object() ? header.find("alg") : header.end();
    // The algorithm is fixed here, not chosen by the header: a missing, non-text or different
    // value ends the check before any certificate is read.
    if (alg == header.end() || !alg->is_string() || alg->get_ref<const std::string&>() != "ES256")
        throw Failure::unsupportedAlgorithm();

    QList<QByteArray> chainTexts;
    if (const auto x5c = header.find("x5c"); x5c != header.end() && x5c->is_array()) {
        for (const nlohmann::json& element : *x5c) {
            // Entries that are not text are skipped, so the length test below counts only text
            // entries.
            if (element.is_string())
                chainTexts.append(QByteArray::fromStdString(element.get_ref<const std::string&>()));
        }
    }
    if (chainTexts.size() < 2)
        throw Failure::chain(QStringLiteral("x5c chain too short"));
    QList<crypto::X509Certificate> chain;
    // Every entry has to decode and parse, even though only the first two are used further down; a
    // broken third certificate refuses the whole JWS.
    for (const QByteArray& text : chainTexts) {
        const std::optional<QByteArray> der = decodeStrictBase64(text);
        std::optional<crypto::X509Certificate> certificate =
            der ? crypto::X509Certificate::fromDER(*der) : std::nullopt;
        if (!certificate)
            throw Failure::chain(QStringLiteral("bad certificate"));
        chain.append(std::move(*certificate));
    }

    nlohmann::json payload = parseJSON(*payloadBytes);

    const std::optional<crypto::X509Certificate> root = crypto::X509Certificate::fromDER(m_trustedRootDER);
    if (!root)
        throw Failure::chain(QStringLiteral("bad trusted root"));
    // The order matters: chain[0] is the leaf that signed, chain[1] its intermediate. The root is
    // the configured one, so a root sent along in x5c plays no part.
    const crypto::TrustEvaluation trust =
        crypto::evaluateTrust(chain[0], {chain[1]}, *root, evaluationTime(payload));
    switch (trust.outcome) {
    case crypto::TrustEvaluation::Outcome::notCreated:
        throw Failure::chain(QStringLiteral("couldn't create trust"));
    case crypto::TrustEvaluation::Outcome::untrusted:
        throw Failure::chain(trust.failure.isEmpty() ? QStringLiteral("untrusted") : trust.failure);
    case crypto::TrustEvaluation::Outcome::trusted:
        break;
    }

    if (!hasMarkerOID(chain[0], appleLeafMarkerOID) || !hasMarkerOID(chain[1], appleIntermediateMarkerOID))
        throw Failure::missingMarkerOID();

    const std::optional<QByteArray> point = chain[0].ecPublicPoint();
    const std::optional<crypto::EcdsaP256PublicKey> key =
        point ? crypto::EcdsaP256PublicKey::fromX963(*point) : std::nullopt;
    // The signature covers the encoded text "header.payload" with its dot, not the decoded bytes.
    // Segments of 3 and 4 characters give 3 + 1 + 4 = 8. Both passed the Latin-1 comparison
    // earlier, so the conversion below loses nothing.
    const qsizetype signedLength = segments[0].size() + 1 + segments[1].size();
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
    // toHex() writes lower case and the comparison is exact, so a pin in upper case would never
    // match.
    if (!bytes || QString::fromLatin1(crypto::sha256(*bytes).toHex()) != pinnedHex)
        return std::nullopt;
    return bytes;
}
