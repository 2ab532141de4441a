/*
 * Checks the signature test first on its own and then through the adapter. Expected signatures
 * come from pythonHmacHex over the timestamp text, a dot and the body, so a case controls exactly
 * which bytes were signed. The time is passed in, which lets the tests stand on the edge of the
 * tolerance. Refusals are compared by their full text, because the text shows which check spoke
 * first.
 */
#include "providers/stripe/stripesignature.h"

#include "providers/providererror.h"
#include "providers/stripe/stripeadapter.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

namespace {

const QByteArray secret = "whsec_test_5ZyUQWcA3lmdqw9Vj1Xf";
const QByteArray body = R"({"id":"evt_1","type":"charge.succeeded","data":{"object":{}}})";
constexpr qint64 signedAt = 1767225600;
const std::string invalid = "Webhook signature is invalid.";
const std::string stale = "Webhook timestamp is outside the 5-minute tolerance.";

// Takes the timestamp as text rather than a number, so that a test can sign an unusual spelling of
// the same time.
QString code(const QString& timestamp, const QByteArray& key = secret) {
    return QString::fromLatin1(pythonHmacHex(key, timestamp.toUtf8() + '.' + body));
}

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Gives "ok" or the text of the refusal. The tolerance of 300 is in seconds, the five minutes that
// the stale message names.
std::string outcome(const QString& header, qint64 now, const QByteArray& key = secret) {
    try {
        verifyStripeSignature(header, body, key, 300, at(now));
        return "ok";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

TEST(VerifyStripeSignature, SignatureBeforeWindow) {
    const QString t = QString::number(signedAt);
    const QString good = code(t);
    // As long as a real SHA-256 digest in hex, so it is refused for its value and not for its
    // length.
    const QString wrong = QString(64, u'0');
    const struct {
        const char* name;
        QString header;
        qint64 now;
        std::string outcome;
    } cases[] = {
        {"one v1", "t=" + t + ",v1=" + good, signedAt, "ok"},
        {"blanks after commas and around equals", "t = " + t + ",\t v1 =\t" + good + " ", signedAt, "ok"},
        {"upper-case hex", "t=" + t + ",v1=" + good.toUpper(), signedAt, "ok"},
        {"second of two v1 is right", "t=" + t + ",v1=" + wrong + ",v1=" + good, signedAt, "ok"},
        {"unknown keys ignored", "t=" + t + ",v0=" + wrong + ",scheme=x,v1=" + good, signedAt, "ok"},
        {"a later t replaces an earlier", "t=1,t=" + t + ",v1=" + good, signedAt, "ok"},
        {"empty entries dropped", ",,t=" + t + ",,v1=" + good + ",", signedAt, "ok"},
        {"exactly 300 s old", "t=" + t + ",v1=" + good, signedAt + 300, "ok"},
        {"301 s old", "t=" + t + ",v1=" + good, signedAt + 301, stale},
        {"301 s ahead", "t=" + t + ",v1=" + good, signedAt - 301, stale},
        {"wrong and stale", "t=" + t + ",v1=" + wrong, signedAt + 3600, invalid},
        {"no t", "v1=" + good, signedAt, invalid},
        {"t not a number", "t=" + t + "s,v1=" + good, signedAt, invalid},
        {"only v1 has odd hex", "t=" + t + ",v1=" + good.chopped(1), signedAt, invalid},
        {"v1 truncated to 31 bytes", "t=" + t + ",v1=" + good.chopped(2), signedAt, invalid},
        {"v0 only", "t=" + t + ",v0=" + good, signedAt, invalid},
        {"empty header", "", signedAt, invalid},
    };
    // The window includes its edge and holds in both directions: 300 s of age passes, 301 s fails,
    // and so does a timestamp 301 s ahead. A header both wrong and stale must report the
    // signature, so the window is judged last. Chopping one digit leaves 63, which is no whole
    // number of bytes; chopping two leaves 62, a well-formed digest of 31 bytes that still must
    // not match as a prefix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.header, c.now), c.outcome);
    }
}

TEST(VerifyStripeSignature, SignsTheTimestampAsWritten) {
    // "+1767225600" reads as the same time, but the signed content carries the text with its sign.
    const QString written = "+" + QString::number(signedAt);
    EXPECT_EQ(outcome("t=" + written + ",v1=" + code(written), signedAt), "ok");
    // The same header with a signature over the bare digits is refused, so the verifier must not
    // rebuild the signed text from the parsed number.
    EXPECT_EQ(outcome("t=" + written + ",v1=" + code(QString::number(signedAt)), signedAt), invalid);
}

// The secret's exact bytes are the key: a stored trailing newline is part of it.
TEST(StripeWebhookVerification, KeyIsTheSecretAsStored) {
    const auto now = [] { return at(signedAt); };
    const StripeAdapter adapter(ReadOnlyHTTPClient(), now);
    const QString t = QString::number(signedAt);
    const QByteArray storedWithNewline = secret + '\n';
    const HttpHeaders signedWithTrimmed{{"Stripe-Signature", "t=" + t + ",v1=" + code(t)}};
    // Spells the header name in lower case, unlike the one above, so the lookup has to ignore case
    // too.
    const HttpHeaders signedWithStored{{"stripe-signature", "t=" + t + ",v1=" + code(t, storedWithNewline)}};

    EXPECT_NO_THROW(adapter.verifyAndParse(signedWithTrimmed, body, secret));
    EXPECT_NO_THROW(adapter.verifyAndParse(signedWithStored, body, storedWithNewline));
    // This header passed with the trimmed secret two lines up; one more byte in the key is enough
    // to refuse it. Trimming the secret before use would break this.
    EXPECT_THROW(adapter.verifyAndParse(signedWithTrimmed, body, storedWithNewline), ProviderError);
}

// The first case lacks both secret and header and expects the complaint about the secret, so that
// check comes before the header is looked up.
TEST(StripeWebhookVerification, RefusalsInOrder) {
    const auto now = [] { return at(signedAt); };
    const StripeAdapter adapter(ReadOnlyHTTPClient(), now);
    const QString t = QString::number(signedAt);
    // Signs whatever content a case sends, so the malformed bodies get past the signature and are
    // refused for what they contain.
    const auto signedFor = [&](const QByteArray& content) {
        return HttpHeaders{
            {"Stripe-Signature",
             "t=" + t + ",v1=" + QString::fromLatin1(pythonHmacHex(secret, t.toUtf8() + '.' + content))}};
    };
    const struct {
        const char* name;
        HttpHeaders headers;
        QByteArray body;
        // Absent, empty and blank are different values here, yet all three must count as not
        // configured. Blankness is only a test; a usable secret keeps its whitespace.
        std::optional<QByteArray> secret;
        std::string error;
    } cases[] = {
        {"no secret, no header", {}, body, std::nullopt, "No signing secret configured for this source."},
        {"empty secret", signedFor(body), body, QByteArray(),
         "No signing secret configured for this source."},
        {"blank secret", signedFor(body), body, QByteArray(" \n"),
         "No signing secret configured for this source."},
        {"no header",
         {{"Content-Type", "application/json"}},
         body,
         secret,
         "Missing header Stripe-Signature."},
        {"signed bare number", signedFor("42"), "42", secret, "Malformed payload: not JSON"},
        {"signed text", signedFor(R"("evt")"), R"("evt")", secret, "Malformed payload: not JSON"},
        {"signed garbage", signedFor("{"), "{", secret, "Malformed payload: not JSON"},
        {"signed event without type", signedFor(R"({"id":"evt_1"})"), R"({"id":"evt_1"})", secret,
         "Malformed payload: missing id/type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            adapter.verifyAndParse(c.headers, c.body, c.secret);
            // Without this, a case that throws nothing would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error.text().toStdString(), c.error);
        }
    }
}

} // namespace
