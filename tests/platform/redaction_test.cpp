#include "platform/log.h"
#include "platform/redaction.h"
#include "platform/secretvalues.h"

#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>

#include <gtest/gtest.h>

TEST(Redaction, OneCasePerRule) {
    struct Case {
        const char* name;
        const char* message;
        const char* redacted;
    };
    const Case cases[] = {
        {"stripe restricted key", "key rk_live_51Habcdef123 rejected", "key [key] rejected"},
        {"webhook secret", "using whsec_abcdef", "using [key]"},
        {"paddle key before blob", "pdl_live_apikey_01h8aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "[key]"},
        {"shopify token before hex", "shpat_0123456789abcdef0123456789abcdef", "[key]"},
        {"prefix inside a word kept", "task_12345678 done", "task_12345678 done"},
        {"short key kept", "sk_12345", "sk_12345"},
        {"bearer keeps its word", "Authorization: BeArEr abcdefghijklmnopqrstuvwxyz0123456789ABCD",
         "Authorization: BeArEr [token]"},
        {"basic", "basic dXNlcjpwYXNzd29yZA==", "basic [token]"},
        {"signed token", "jwt eyJhbGciOiJFUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlMTIz ok",
         "jwt [jws] ok"},
        {"email", "sale for anna.b+shop@example.co.uk done", "sale for [email] done"},
        {"query", "GET https://api.example.com/v1/events?limit=100&key=abc#frag next",
         "GET https://api.example.com/v1/events?[query]#frag next"},
        {"sale id digest", "stored e0e8d6b3ecf5c7eb0f1d8f7d8a5c9e4b0b1c3f6fd1b07bbf9a1b7b2ab4b3bb03",
         "stored [hex]"},
        {"non-hex run", "token QWxhZGRpbjpvcGVuIHNlc2FtZQxyzXYZ1234 end", "token [blob] end"},
        {"uuid", "source 123E4567-E89B-12D3-A456-426614174000", "source [blob]"},
        {"plain text", "Ingested 3 new event(s)", "Ingested 3 new event(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redactedLogMessage(QString::fromUtf8(c.message)).toStdString(), c.redacted);
    }
}

TEST(Redaction, ALoneSurrogateDoesNotStopRedaction) {
    // Outside text can carry half a surrogate pair (a JSON "\ud800" escape); the regular expressions
    // would then match nothing at all.
    for (const char16_t half : {u'\xD800', u'\xDC00'}) {
        const QString message = QString(QChar(half)) + QStringLiteral(" key rzp_live_AbCdEfGhIjKlMn end");
        EXPECT_EQ(redactedLogMessage(message),
                  QString(QChar::ReplacementCharacter) + QStringLiteral(" key [key] end"));
    }
    const QString pair = QString::fromUtf8("\xF0\x9F\x8C\xB3 sk_live_51HfuzzAbCdEf");
    EXPECT_EQ(redactedLogMessage(pair), QString::fromUtf8("\xF0\x9F\x8C\xB3 [key]"));
}

namespace {

// A PEM body of full 64-character lines and a short last line, which alone looks like nothing special.
const QString pemBody = QStringLiteral("MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgevZzL1gdAFr88hb2\n"
                                       "OF/2NxApJCzGCEDdfSp6VQO30hyhRANCAAQRWz+jn65BtOMvdyHKcvjBeBSDZH2r\n"
                                       "1RTwjmYSi9R/zpBnuQ4EiMnCqfMPWiZqB4QdbAd0E7oH50VpuZ1P087G");

QString pem(const char* kind) {
    return QStringLiteral("-----BEGIN %1PRIVATE KEY-----\n%2\n-----END %1PRIVATE KEY-----")
        .arg(QString::fromLatin1(kind), pemBody);
}

// Undoes the encodings a line may carry a secret in: JSON escapes and percent-encoding.
QString decoded(QString text) {
    text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    static const QRegularExpression unicodeEscape(QStringLiteral(R"(\\u([0-9A-Fa-f]{4}))"));
    for (QRegularExpressionMatch m = unicodeEscape.match(text); m.hasMatch(); m = unicodeEscape.match(text))
        text.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toUShort(nullptr, 16)));
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// No stretch of eight characters of the secret is left, as written or once decoded.
bool leaksPartOf(const QString& text, const QString& secret) {
    const QString plain = decoded(text);
    for (qsizetype i = 0; i + 8 <= secret.size(); ++i) {
        const QStringView part = QStringView(secret).mid(i, 8);
        if (text.contains(part) || plain.contains(part))
            return true;
    }
    return false;
}

QString percentEncoded(const QString& secret, const QByteArray& kept = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(secret, kept));
}

// JSON text as encoders that escape the solidus and everything beyond ASCII write it.
QString jsonEscaped(const QString& secret) {
    QString escaped;
    for (const QChar c : secret) {
        if (c == u'"' || c == u'\\' || c == u'/')
            escaped += u'\\' + QString(c);
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString jsonDumped(const QString& secret) {
    return QString::fromStdString(nlohmann::json(secret.toStdString()).dump());
}

struct Context {
    const char* name;
    std::function<QString(const QString&)> message;
    bool namesAKey; // the secret stands as the value of a key, token, secret or password
};

// Twelve ways a line may carry a secret.
const QList<Context>& contexts() {
    static const QList<Context> all = {
        {"sentence", [](const QString& s) { return "Stored the signing secret " + s; }, false},
        {"bearer header", [](const QString& s) { return "Authorization: Bearer " + s; }, false},
        {"bearer percent-encoded",
         [](const QString& s) { return "Authorization: Bearer%20" + percentEncoded(s); }, false},
        {"URL query",
         [](const QString& s) {
             return "GET https://api.example.com/v1/events?limit=10&key=" + percentEncoded(s) + " failed";
         },
         true},
        {"form body", [](const QString& s) { return "key=" + percentEncoded(s) + "&next=1"; }, true},
        {"URL path",
         [](const QString& s) {
             return "POST https://relay.example/hook/" + percentEncoded(s, "/+=") + "/x";
         },
         false},
        {"JSON",
         [](const QString& s) { return R"({"id":"src_1","secret":)" + jsonDumped(s) + R"(,"mode":"live"})"; },
         true},
        {"JSON with escaped solidus",
         [](const QString& s) { return R"({"apiKey":")" + jsonEscaped(s) + R"("})"; }, true},
        {"header", [](const QString& s) { return "X-Api-Key: " + s; }, true},
        {"quoted setting", [](const QString& s) { return "password='" + s + "' rejected"; }, true},
        {"in parentheses", [](const QString& s) { return "Key check failed (" + s + ")."; }, false},
        {"between lines", [](const QString& s) { return "first line\n" + s + "\nlast line"; }, false},
    };
    return all;
}

struct Shape {
    const char* name;
    QString value;
    QString material = {}; // what must not leak, when not the whole value
};

// The keys, secrets and tokens of every provider, as their dashboards and APIs hand them out.
const QList<Shape>& providerShapes() {
    static const QList<Shape> all = {
        {"Stripe live secret key",
         "sk_live_51H8abcDEFghiJKLmnoPQRstuVWXyz0123456789abcdEFGHijklMNOPqrstUVWXyz0123"},
        {"Stripe test secret key", "sk_test_4eC39HqLyjWDarjtT1zdp7dc"},
        {"Stripe live restricted key", "rk_live_51H8abcDEFghiJKLmno0123PQRstu"},
        {"Stripe test restricted key", "rk_test_51H8abcDEFghiJKLmno0123"},
        {"Stripe publishable key", "pk_live_51H8abcDEFghiJKL"},
        {"Stripe webhook secret", "whsec_0a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P"},
        {"App Store private key", pem("EC "), pemBody},
        {"App Store private key without its BEGIN line", pemBody},
        {"RevenueCat secret key", "sk_AbCdEfGhIjKlMnOpQrStUvWx1234"},
        {"Polar organization token", "polar_oat_AbCdEf0123456789AbCdEf0123456789AbCd"},
        {"Polar personal token", "polar_pat_9f8E7d6C5b4A3f2E1d0C9b8A7f6E5d4C3b2A"},
        {"Polar webhook secret", "polar_whs_Zx9Yw8Vu7Ts6Rq5Po4Nm3Lk2Ji1Hg0Fe9Dc8Ba7"},
        {"Standard Webhooks secret in base64", "whsec_C2FVsBQIhrscChlQIMV+b5sSYspob7oD/ugh4/Ho6Dg="},
        {"short webhook secret in base64", "whsec_a+b/c="},
        {"Lemon Squeezy API key",
         "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9.eyJhdWQiOiI5NGQ1OWNlZi1kYmI4In0.c2lnbmF0dXJlLWJ5dGVz"},
        {"Paddle live API key", "pdl_live_apikey_01gtgztp8fy0pzdb8jwcrpbq8z_xYz5Gc8zZNq1Mf3dA9tjqF_AAA"},
        {"Paddle sandbox API key", "pdl_sdbx_apikey_01gtgztp8fy0pzdb8jwcrpbq8z_xYz5Gc8zZNq1Mf3dA9tjqF_AAB"},
        {"Paddle notification secret",
         "pdl_ntfset_01gkpjp8bkm3tm53kdgkx6sms7_6h3qd3uFSi9YCD3OLYAShQI90XTI5vEI"},
        {"Paddle API key ID", "apikey_01gtgztp8fy0pzdb8jwcrpbq8z"},
        {"Creem test key", "creem_test_3A9bC7dE5fG1hJ2kL4mN6pQ8"},
        {"Creem live key", "creem_3A9bC7dE5fG1hJ2kL4mN6pQ8rS0t"},
        {"Creem webhook secret", "whsec_3A9bC7dE5fG1hJ2kL4mN6pQ8rS0tU"},
        {"Dodo Payments API key", "8PqXkZ2mN4vR7tY1wB5cL9dF3gH6jK0s_Ab3Cd5Ef7Gh9Ij"},
        {"Dodo Payments webhook secret", "whsec_MfKQ9r8GKYqrTwjUPD8ILPZIo2LaLaSw"},
        {"Razorpay live key id", "rzp_live_ILgsfZCZoFIKMb"},
        {"Razorpay test key id", "rzp_test_1DP5mmOlF5G5ag"},
        {"Razorpay key secret", "EnLs21M47BllR3X8PSFtjtbd"},
        {"Shopify access token", "shpat_0123456789abcdef0123456789abcdef"},
        {"Shopify shared secret", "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"},
        {"Shopify custom app token", "shpca_0123456789abcdef0123456789abcdef"},
        {"Shopify webhook signing key", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d"},
        {"Whop webhook secret", "ws_9f8e7d6c5b4a+/Zz0=3f2e1d0c9b8a7f6e5d4c"},
        {"Whop API key", "Tk3vO2r8lN5mP1qS4tU7wX0yZ3aB6cD9eF2gH5iJ8kL"},
        {"Google service-account key", pem("RSA "), pemBody},
        {"Google private key id", "0123456789abcdef0123456789abcdef01234567"},
        {"Google access token", "ya29.a0AfB_byC1d2E3f4G5h6I7j8K9l0M1n2O3p4Q5r6S7t8U9v0W"},
        {"Google Play push token", "q1W2e3R4t5Y6u7I8o9P0a1S2d3F4g5H6j7K8l9Z0x1C"},
        {"relay device token", "dT0k3n_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789"},
        {"signed relay token", "eyJhbGciOiJFUzI1NiJ9.eyJzdWIiOiJkZXZpY2UtMSJ9.c2lnbmF0dXJlLWJ5dGVzMTIz"},
    };
    return all;
}

// The messages of every context that let part of the secret through.
QStringList leaks(const QString& secret, const QString& material, bool onlyWhereItNamesAKey = false) {
    QStringList found;
    for (const Context& context : contexts()) {
        if (onlyWhereItNamesAKey && !context.namesAKey)
            continue;
        const QString redacted = redactedLogMessage(context.message(secret));
        if (leaksPartOf(redacted, material))
            found.append(QString::fromLatin1(context.name) + ": " + redacted);
    }
    return found;
}

} // namespace

TEST(Redaction, EveryProvidersKeyShapeInEveryContext) {
    QStringList found;
    for (const Shape& shape : providerShapes()) {
        for (const QString& leak :
             leaks(shape.value, shape.material.isEmpty() ? shape.value : shape.material))
            found.append(QString::fromLatin1(shape.name) + " in " + leak);
    }
    // Letters alone look like words; they count as a secret where a key name stands before them.
    const QString letters = QStringLiteral("kQwErTyUiOpAsDfGhJkLzXcVb");
    for (const QString& leak : leaks(letters, letters, true))
        found.append("24 letters in " + leak);
    EXPECT_EQ(found.size(), 0) << found.join('\n').toStdString();
}

TEST(Redaction, EncodedWebhookTailsKeyValuesAndBareKeyBodies) {
    const struct {
        const char* name;
        QString message;
        QString redacted;
    } cases[] = {
        {"percent-encoded base64 tail",
         "secret=whsec_C2FVsBQIhrscChlQIMV%2Bb5sSYspob7oD%2Fugh4%2FHo6Dg%3D&x=1", "secret=[key]&x=1"},
        {"JSON-escaped base64 tail", R"({"s":"whsec_C2FVsBQIhrscChlQIMV+b5sSYspob7oD\/ugh4\/Ho6Dg="})",
         R"({"s":"[key]"})"},
        {"PEM body alone", "key " + pemBody + "\nloaded", "key [private key]\nloaded"},
        {"PEM body with escaped line breaks", QString("key ") + pemBody.split('\n').join("\\n") + "\", next",
         "key [private key]\", next"},
        {"one base64 line of 64 is no key body", pemBody.section('\n', 0, 0) + "\nIngested",
         "[blob]\nIngested"},
        {"24 letters after a key name", R"({"signing_secret": "kQwErTyUiOpAsDfGhJkLzXcVb"})",
         R"({"signing_secret": "[blob]"})"},
        {"24 letters after token=", "token=kQwErTyUiOpAsDfGhJkLzXcVb&x", "token=[blob]&x"},
        {"a long word elsewhere stays", "Antidisestablishmentarianism is long",
         "Antidisestablishmentarianism is long"},
        {"23 letters after a key name stay", "key: kQwErTyUiOpAsDfGhJkLzXc", "key: kQwErTyUiOpAsDfGhJkLzXc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redactedLogMessage(c.message), c.redacted);
    }
}

TEST(Redaction, SecretsTheProcessHoldsAreHiddenByValueInEveryForm) {
    // Chosen by users, so no pattern knows them: each is remembered as the keyring hands it out.
    const QStringList chosen = {
        "correct horse battery staple",
        "MyWebhookSecret",
        "s3cr3t/with+base64=chars",
        QString::fromUtf8("\xC3\x9Cn\xC3\xAF"
                          "c\xC3\xB8"
                          "de-Geheimnis"),
        "letmein!2024",
        "8charsAB",
        R"(p@ss"quote\back)",
        "Basic shared header value",
    };
    for (const QString& secret : chosen)
        SecretValues::remember("  " + secret + "\n"); // as pasted, with blanks around
    QStringList found;
    for (const QString& secret : chosen) {
        for (const QString& leak : leaks(secret, secret))
            found.append(secret + " in " + leak);
    }
    EXPECT_EQ(found.size(), 0) << found.join('\n').toStdString();

    const struct {
        const char* name;
        QString message;
        QString redacted;
    } cases[] = {
        {"plain", "header MyWebhookSecret rejected", "header [secret] rejected"},
        {"percent-encoded in either case", "q=s3cr3t%2fwith%2Bbase64%3dchars&n=1", "q=[secret]&n=1"},
        {"partly percent-encoded", "POST /hook/s3cr3t/with%2Bbase64%3Dchars", "POST /hook/[secret]"},
        {"JSON-escaped", R"({"v":"s3cr3t\/with+base64=chars"})", R"({"v":"[secret]"})"},
        {"JSON-escaped beyond ASCII", QString(R"({"v":"\u00dcn\u00efc\u00f8de-Geheimnis"})"),
         R"({"v":"[secret]"})"},
        {"quote and backslash escaped", R"({"v":"p@ss\"quote\\back"})", R"({"v":"[secret]"})"},
        {"twice in a line", "8charsAB and 8charsAB", "[secret] and [secret]"},
        {"inside a longer word", "x8charsABy", "x[secret]y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redactedLogMessage(c.message), c.redacted);
    }
}

TEST(Redaction, AWholeKeyFileIsHiddenAsItIs) {
    // Too long for a pattern per character: it is matched as written.
    QString keyFile = QStringLiteral(R"({"type":"service_account","client_id":")");
    for (int i = 0; i < 80; ++i)
        keyFile += QStringLiteral("%1-").arg(i * 7919);
    keyFile += QStringLiteral(R"("})");
    ASSERT_GT(keyFile.size(), 512);
    SecretValues::remember(keyFile);
    EXPECT_EQ(redactedLogMessage("Chosen file: " + keyFile + " read"), "Chosen file: [secret] read");
}

TEST(Redaction, ValuesShorterThanEightAreNotRemembered) {
    SecretValues::remember("abc1234");
    SecretValues::remember("   \t ");
    EXPECT_EQ(redactedLogMessage("code abc1234 sent"), "code abc1234 sent");
}

TEST(Redaction, PrivateKeysFromBeginToEnd) {
    QString escaped = pem("");
    escaped.replace(u'\n', QStringLiteral("\\n"));
    const struct {
        const char* name;
        QString message;
        QString redacted;
    } cases[] = {
        {"alone", pem(""), "[private key]"},
        {"RSA, between words", "key " + pem("RSA ") + "\nloaded", "key [private key]\nloaded"},
        {"inside a service account",
         R"({"type":"service_account","private_key":")" + escaped + R"(\n","project_id":"kite"})",
         R"({"type":"service_account","private_key":"[private key]\n","project_id":"kite"})"},
        {"cut off before its end", "key " + pem("").left(200), "key [private key]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redactedLogMessage(c.message), c.redacted);
    }
}

namespace {

QStringList forwarded;

void recordForwarded(QtMsgType, const QMessageLogContext&, const QString& message) {
    forwarded.append(message);
}

Q_LOGGING_CATEGORY(library, "qt.network.test")

// Records what the handler forwards while it lives.
struct ForwardRecorder {
    ForwardRecorder() {
        forwarded.clear();
        previous = Log::exchangeForwarder(recordForwarded);
    }
    ~ForwardRecorder() { Log::exchangeForwarder(previous); }
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST(Log, OwnLinesAreRedactedBeforeTheyLeaveAndAreKept) {
    {
        ForwardRecorder recorder;
        qCWarning(Log::relay).noquote() << "Relay said Bearer abcdefghijklmnop0123 for anna@example.com";
    }
    EXPECT_EQ(forwarded, QStringList{"Relay said Bearer [token] for [email]"});
    const QList<Log::Entry> entries = Log::recentEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.constLast().message, "Relay said Bearer [token] for [email]");
    EXPECT_EQ(entries.constLast().category, "relay");
    EXPECT_EQ(entries.constLast().level, QtWarningMsg);
}

TEST(Log, OtherCategoriesLeaveRedactedAndStayOutOfTheRing) {
    {
        ForwardRecorder recorder;
        qCWarning(library).noquote() << "Request to https://api.example.com/v1?token=abc failed";
    }
    EXPECT_EQ(forwarded, QStringList{"Request to https://api.example.com/v1?[query] failed"});
    for (const Log::Entry& entry : Log::recentEntries())
        EXPECT_NE(entry.category, "qt.network.test");
}
