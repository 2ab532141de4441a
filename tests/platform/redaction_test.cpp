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
