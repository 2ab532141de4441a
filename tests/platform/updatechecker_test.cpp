#include "platform/updatechecker.h"
#include "platform/userdefaults.h"

#include "support/oversizedreplyserver.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QHttpServer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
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
    nlohmann::json unsignedEntry = key.entry("9.0", "https://a.example/9");
    unsignedEntry.erase("signature");
    nlohmann::json notBase64 = key.entry("9.0", "https://a.example/9");
    notBase64["signature"] = "not base64!";
    struct Case {
        const char* name;
        QByteArray feed;
        std::optional<QString> newest;
        bool badlySigned;
    };
    const Case cases[] = {
        {"newer and signed", feedOf({key.entry("1.3.0", "https://pennyloft.app/r/1.3.0")}), "1.3.0", false},
        {"newest of several",
         feedOf({key.entry("1.3.0", "https://a.example/1"), key.entry("2.0", "https://a.example/2")}), "2.0",
         false},
        {"same version", feedOf({key.entry("1.2.0", "https://a.example/1")}), std::nullopt, false},
        {"older and tampered", feedOf({key.entry("1.1", "https://a.example/1", true)}), std::nullopt, false},
        {"tampered signature", feedOf({key.entry("9.0", "https://a.example/9", true)}), std::nullopt, true},
        {"signed by another key", feedOf({stranger.entry("9.0", "https://a.example/9")}), std::nullopt, true},
        {"no signature", feedOf({unsignedEntry}), std::nullopt, true},
        {"signature not base64", feedOf({notBase64}), std::nullopt, true},
        {"tampered newest beside a signed newer one",
         feedOf({key.entry("1.3", "https://a.example/3"), key.entry("9.0", "https://a.example/9", true)}),
         "1.3", true},
        {"page not https", feedOf({key.entry("9.0", "http://a.example/9")}), std::nullopt, false},
        {"bad entry beside a good one",
         feedOf({nlohmann::json{{"version", 3}}, key.entry("1.4", "https://a.example/4")}), "1.4", false},
        {"not json", "<html>", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NewerEntries found = newestSignedEntry(c.feed, key.publicKey(), current);
        ASSERT_EQ(found.newest.has_value(), c.newest.has_value());
        if (found.newest)
            EXPECT_EQ(found.newest->version.toString(), *c.newest);
        EXPECT_EQ(found.badlySigned, c.badlySigned);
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

    feed = feedOf({key.entry("1.2.0", "https://pennyloft.app/r/1.2.0")});
    EXPECT_TRUE(std::holds_alternative<UpToDate>(QCoro::waitFor(checker.checkNow())));

    // A newer release the feed cannot prove is no proof that there is none.
    feed = feedOf({key.entry("1.3.0", "https://pennyloft.app/r/1.3.0", true)});
    const UpdateCheckResult unproven = QCoro::waitFor(checker.checkNow());
    ASSERT_TRUE(std::holds_alternative<UpdateCheckFailure>(unproven));
    EXPECT_EQ(std::get<UpdateCheckFailure>(unproven).reason,
              "The update feed names a newer version whose signature does not verify.");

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
    server.route("/huge", [] { return QByteArray(2 << 20, ' '); });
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
        {"2 MiB feed sent whole", base + "/huge", "The update feed is larger than it may be."},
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

TEST(UpdateChecker, TheFeedIsReadNoFurtherThanItsCap) {
    TemporaryHome home;
    UserDefaults defaults(QDir(home.configPath()).filePath("defaults.json"));
    QNetworkAccessManager network;
    constexpr qint64 twoMiB = 2 << 20;
    struct Case {
        const char* name;
        OversizedReplyServer::Reply reply;
    };
    // Each server holds its connection open before its reply ends, so a reader that waited for the end
    // would still be waiting, and only the reader can close it.
    const Case cases[] = {
        {"2 MiB announced, nothing sent yet", {.announced = twoMiB, .sent = 0}},
        {"2 MiB sent without a length", {.announced = std::nullopt, .sent = twoMiB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OversizedReplyServer server(c.reply);
        UpdateChecker checker(server.url("/feed.json"), QByteArray(32, 1), QVersionNumber(1), defaults,
                              network);
        const UpdateCheckResult result = QCoro::waitFor(checker.checkNow());
        ASSERT_TRUE(std::holds_alternative<UpdateCheckFailure>(result));
        EXPECT_EQ(std::get<UpdateCheckFailure>(result).reason, "The update feed is larger than it may be.");
        QSignalSpy closed(&server, &OversizedReplyServer::clientClosed);
        EXPECT_TRUE(server.closedByClient() == 1 || closed.wait(5000));
    }
}
