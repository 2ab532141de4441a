#include "platform/updatechecker.h"
#include "platform/userdefaults.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QHttpServer>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh Ed25519 key pair; the private half never leaves the test.
struct SigningKey {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};

    SigningKey() {
        EVP_PKEY* made = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        key.reset(made);
    }

    QByteArray publicKey() const {
        QByteArray raw(32, 0);
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }

    QByteArray sign(const QByteArray& message) const {
        QByteArray signature(64, 0);
        size_t length = 64;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size()));
        return signature;
    }

    nlohmann::json entry(const QString& version, const QString& page, bool tamper = false) const {
        QByteArray signature = sign(signedUpdateText(version, "7", page));
        if (tamper)
            signature[0] = static_cast<char>(signature[0] ^ 1);
        return {{"version", version.toStdString()},
                {"build", "7"},
                {"page", page.toStdString()},
                {"signature", signature.toBase64().toStdString()}};
    }
};

QByteArray feedOf(std::initializer_list<nlohmann::json> entries) {
    return QByteArray::fromStdString(nlohmann::json{{"entries", nlohmann::json::array_t(entries)}}.dump());
}

} // namespace

TEST(UpdateFeed, OnlySignedNewerHttpsEntriesCount) {
    const SigningKey key;
    const SigningKey stranger;
    const QVersionNumber current(1, 2, 0);
    struct Case {
        const char* name;
        QByteArray feed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"newer and signed", feedOf({key.entry("1.3.0", "https://pennyloft.app/r/1.3.0")}), QString("1.3.0")},
        {"newest of several",
         feedOf({key.entry("1.3.0", "https://a.example/1"), key.entry("2.0", "https://a.example/2")}),
         QString("2.0")},
        {"same version", feedOf({key.entry("1.2.0", "https://a.example/1")}), std::nullopt},
        {"tampered signature", feedOf({key.entry("9.0", "https://a.example/9", true)}), std::nullopt},
        {"signed by another key", feedOf({stranger.entry("9.0", "https://a.example/9")}), std::nullopt},
        {"page not https", feedOf({key.entry("9.0", "http://a.example/9")}), std::nullopt},
        {"bad entry beside a good one",
         feedOf({nlohmann::json{{"version", 3}}, key.entry("1.4", "https://a.example/4")}), QString("1.4")},
        {"not json", "<html>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = newestSignedEntry(c.feed, key.publicKey(), current);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found)
            EXPECT_EQ(found->version.toString(), *c.expected);
    }
}

TEST(UpdateChecker, FetchesTheFeedAndRemembersTheAutomaticFlag) {
    TemporaryHome home;
    UserDefaults defaults(QDir(home.configPath()).filePath("defaults.json"));
    const SigningKey key;
    QByteArray feed = feedOf({key.entry("1.3.0", "https://pennyloft.app/r/1.3.0")});

    QHttpServer server;
    server.route("/feed.json", [&feed] { return feed; });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);

    QNetworkAccessManager network;
    UpdateChecker checker(QUrl(QString("http://127.0.0.1:%1/feed.json").arg(port)), key.publicKey(),
                          QVersionNumber(1, 2, 0), defaults, network);
    const UpdateCheckResult found = QCoro::waitFor(checker.checkNow());
    ASSERT_TRUE(std::holds_alternative<UpdateEntry>(found));
    EXPECT_EQ(std::get<UpdateEntry>(found).page, QUrl("https://pennyloft.app/r/1.3.0"));

    // A feed that was read and holds only a wrongly signed entry has nothing newer.
    feed = feedOf({key.entry("1.3.0", "https://pennyloft.app/r/1.3.0", true)});
    EXPECT_TRUE(std::holds_alternative<UpToDate>(QCoro::waitFor(checker.checkNow())));

    EXPECT_TRUE(checker.automaticallyChecks());
    checker.setAutomaticallyChecks(false);
    EXPECT_EQ(defaults.boolean("updates.automaticallyChecks"), false);
}

TEST(UpdateChecker, AFeedThatCouldNotBeReadIsAFailureWithItsReason) {
    TemporaryHome home;
    UserDefaults defaults(QDir(home.configPath()).filePath("defaults.json"));
    QHttpServer server;
    server.route("/error",
                 [] { return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError); });
    server.route("/huge", [] { return QByteArray((1 << 20) + 1, ' '); });
    server.route("/html", [] { return QByteArray("<html>maintenance</html>"); });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    // A port nothing listens on: bound, then closed again.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case {
        const char* name;
        QString url;
        QString reason;
    };
    const QString base = QString("http://127.0.0.1:%1").arg(port);
    const Case cases[] = {
        {"server error", base + "/error", "The update server answered with status 500."},
        {"oversized feed", base + "/huge", "The update feed is larger than it may be."},
        {"not a feed", base + "/html", "The update feed could not be read."},
        {"nothing listening", QString("http://127.0.0.1:%1/feed.json").arg(closedPort), "Connection refused"},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateChecker checker(QUrl(c.url), QByteArray(32, 1), QVersionNumber(1), defaults, network);
        const UpdateCheckResult result = QCoro::waitFor(checker.checkNow());
        ASSERT_TRUE(std::holds_alternative<UpdateCheckFailure>(result));
        EXPECT_EQ(std::get<UpdateCheckFailure>(result).reason, c.reason);
    }
}
