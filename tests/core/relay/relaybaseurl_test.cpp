#include "core/relay/relaybaseurl.h"

#include "core/relay/relayurl.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <gtest/gtest.h>

namespace {

TEST(RelayBaseURL, HonoursTheSettingOnlyWhereTheTokenStaysPrivate) {
    TemporaryHome home;
    UserDefaults defaults(home.configPath() + QStringLiteral("/defaults.json"));
    const QString builtIn = QStringLiteral("https://relay.pennyloft.app/");
    EXPECT_EQ(defaultRelayBaseURL(defaults).toString(), builtIn);

    struct Case {
        const char* stored;
        QString expected;
    } cases[] = {
        {"https://relay.example.com/base/", QStringLiteral("https://relay.example.com/base/")},
        {"http://127.0.0.1:8080/", QStringLiteral("http://127.0.0.1:8080/")},
        {"http://localhost:9000", QStringLiteral("http://localhost:9000")},
        {"http://[::1]:9000/", QStringLiteral("http://[::1]:9000/")},
        {"http://relay.example.com/", builtIn},
        {"http://192.168.1.5/", builtIn},
        {"ftp://relay.example.com/", builtIn},
        {"not a url", builtIn},
        {"https://", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        defaults.set(QStringLiteral("relayBaseURL"), QString::fromUtf8(c.stored));
        EXPECT_EQ(defaultRelayBaseURL(defaults).toString(), c.expected);
    }
}

TEST(RelayRequestURL, KeepsTheBasePathWithExactlyOneSlash) {
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"https://relay.example.com", "v1/register", "https://relay.example.com/v1/register"},
        {"https://relay.example.com/", "v1/register", "https://relay.example.com/v1/register"},
        {"https://relay.example.com/relay", "v1/register", "https://relay.example.com/relay/v1/register"},
        {"https://relay.example.com/relay/", "v1/register", "https://relay.example.com/relay/v1/register"},
        {"https://relay.example.com/a/b//", "/v1/stream", "https://relay.example.com/a/b/v1/stream"},
        {"http://127.0.0.1:8080/r/", "v1/endpoints/a%2Fb/forward",
         "http://127.0.0.1:8080/r/v1/endpoints/a%2Fb/forward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(relayRequestURL(QUrl(QString::fromLatin1(c.base)), QString::fromLatin1(c.path)).toEncoded(),
                  QByteArray(c.expected));
    }
    EXPECT_EQ(endpointPathSegment(QStringLiteral("ep 1/?#")), QStringLiteral("ep%201%2F%3F%23"));
    for (const char* refused : {"", ".", ".."})
        EXPECT_EQ(endpointPathSegment(QString::fromLatin1(refused)), std::nullopt) << refused;
}

} // namespace
