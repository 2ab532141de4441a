#include "platform/log.h"
#include "platform/redaction.h"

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

// No stretch of eight characters of the secret is left.
bool leaksPartOf(const QString& text, const QString& secret) {
    for (qsizetype i = 0; i + 8 <= secret.size(); ++i) {
        if (text.contains(QStringView(secret).mid(i, 8)))
            return true;
    }
    return false;
}

} // namespace

TEST(Redaction, EveryProvidersKeyShapeInEveryContext) {
    const QStringList secrets = {
        "sk_live_51H8abcDEFghiJKLmnoPQRstuVWXyz0123456789abcdEFGHijklMNOPqrstUVWXyz0123",
        "rk_test_51H8abcDEFghiJKLmno0123",
        "pk_live_51H8abcDEFghiJKL",
        "whsec_0a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P",
        "whsec_C2FVsBQIhrscChlQIMV+b5sSYspob7oD/ugh4/Ho6Dg=",
        "whsec_a+b/c=",
        "ws_9f8e7d6c5b4a+/Zz0=",
        "polar_oat_AbCdEf0123456789AbCdEf0123456789AbCd",
        "pdl_live_apikey_01gtgztp8fy0pzdb8jwcrpbq8z_xYz5Gc8zZNq1Mf3dA9tjqF_AAA",
        "pdl_ntfset_01gkpjp8bkm3tm53kdgkx6sms7_6h3qd3uFSi9YCD3OLYAShQI90XTI5vEI",
        "rzp_live_ILgsfZCZoFIKMb",
        "EnLs21M47BllR3X8PSFtjtbd",
        "shpat_0123456789abcdef0123456789abcdef",
        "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",
        "creem_test_3A9bC7dE5fG1hJ2k",
        "sk_AbCdEfGhIjKlMnOpQrStUvWx1234",
        "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9.eyJhdWQiOiI5NGQ1OWNlZi1kYmI4In0.c2lnbmF0dXJlLWJ5dGVz",
        "b2d0a1f3c4e5968778695a4b3c2d1e0f",
    };
    const QStringList contexts = {
        R"({"id":"src_1","secret":"%1","mode":"live"})",
        "Authorization: Bearer%20%1",
        "GET https://api.example.com/v1/events?limit=10&key=%1 failed",
        "Stored the signing secret %1",
        "key=%1&next=1",
    };
    for (const QString& secret : secrets) {
        for (const QString& context : contexts) {
            const QString message = context.arg(secret);
            SCOPED_TRACE(message.toStdString());
            const QString redacted = redactedLogMessage(message);
            EXPECT_FALSE(leaksPartOf(redacted, secret)) << redacted.toStdString();
        }
    }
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
