#include "core/relay/relayclient.h"

#include "core/awaitfuture.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relayjsonerror.h"
#include "platform/secretmemorybackend.h"
#include "providers/http/networkerror.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Answer = TestRelay::Answer;

class RelayClientHttpTest : public testing::Test {
protected:
    std::optional<QString> stored(const QString& account) { return awaitFuture(keychain.string(account)); }

    RelayError relayErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const RelayError& error) {
            return error;
        }
        ADD_FAILURE() << "no RelayError";
        return RelayError::notRegistered();
    }

    RelayEndpoint createEndpoint(const QString& label = QStringLiteral("Focus · Stripe")) {
        return waitForTask(client.createEndpoint(label));
    }

    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    QNetworkAccessManager network;
    TestRelay relay;
    RelayClient client{relay.baseURL(), keychain, network};
};

TEST_F(RelayClientHttpTest, RegistersOnceAndCreatesEndpoints) {
    const RelayEndpoint first = createEndpoint();
    // Built at run time, as the endpoint labels of real apps are: a literal's static text would hide a
    // label freed too early.
    const QString appName = QStringLiteral("Focus");
    const RelayEndpoint second = createEndpoint(appName + QStringLiteral(" · Paddle"));

    ASSERT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 1);
    const TestRelay::Request& registration = relay.requests().first();
    EXPECT_FALSE(registration.headers.contains("authorization"));
    EXPECT_EQ(registration.headers.value("content-type"), "application/json");
    const auto body = nlohmann::json::parse(registration.body.toStdString());
    const std::string publicKey = body.at("devicePublicKey").get<std::string>();
    EXPECT_EQ(publicKey.size(), 44u);
    EXPECT_EQ(publicKey.back(), '=');
    EXPECT_EQ(QByteArray::fromStdString(publicKey), relay.accounts().first().publicKey.toBase64());

    const QString token = stored(RelayClient::deviceTokenAccount).value_or(QString());
    EXPECT_EQ(stored(RelayClient::accountIDAccount), relay.accounts().first().id);
    for (const TestRelay::Request& request : relay.requests()) {
        if (request.route == QLatin1String("POST v1/endpoints")) {
            EXPECT_EQ(request.headers.value("authorization"), "Bearer " + token.toUtf8());
        }
    }
    EXPECT_EQ(relay.endpoints().size(), 2);
    EXPECT_EQ(relay.endpoints().first().label, QStringLiteral("Focus · Stripe"));
    EXPECT_EQ(first, (RelayEndpoint{relay.endpoints()[0].id, relay.hookURL(relay.endpoints()[0].id), true}));
    EXPECT_NE(first.endpointID, second.endpointID);
}

TEST_F(RelayClientHttpTest, ConcurrentCallersShareOneRegistration) {
    auto both = [this]() -> QCoro::Task<QStringList> {
        QCoro::Task<QString> a = client.registerDevice();
        QCoro::Task<QString> b = client.registerDevice();
        const QString first = co_await std::move(a);
        const QString second = co_await std::move(b);
        co_return QStringList{first, second};
    };
    const QStringList tokens = waitForTask(both());
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 1);
    EXPECT_EQ(tokens[0], tokens[1]);
    EXPECT_EQ(stored(RelayClient::deviceTokenAccount), tokens[0]);
}

TEST_F(RelayClientHttpTest, KeepsOneDeviceKey) {
    const QByteArray key = waitForTask(client.loadOrCreateDeviceKey()).rawRepresentation();
    EXPECT_EQ(waitForTask(client.loadOrCreateDeviceKey()).rawRepresentation(), key);
    EXPECT_EQ(awaitFuture(keychain.data(RelayClient::devicePrivateKeyAccount)), key);
    awaitFuture(keychain.setData("short", RelayClient::devicePrivateKeyAccount));
    EXPECT_THROW(waitForTask(client.loadOrCreateDeviceKey()), crypto::X25519Error);
}

TEST_F(RelayClientHttpTest, RenewsTheTokenOnceAfterA401) {
    createEndpoint();
    const QString firstToken = stored(RelayClient::deviceTokenAccount).value_or(QString());

    relay.answerNext(QStringLiteral("POST v1/endpoints"), {401, R"({"message":"expired"})"});
    createEndpoint();
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 2);
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/endpoints")), 3);
    const QString renewed = stored(RelayClient::deviceTokenAccount).value_or(QString());
    EXPECT_NE(renewed, firstToken);
    EXPECT_EQ(relay.requests().last().headers.value("authorization"), "Bearer " + renewed.toUtf8());

    relay.answerNext(QStringLiteral("POST v1/endpoints"), {401, {}});
    relay.answerNext(QStringLiteral("POST v1/endpoints"), {401, {}});
    const RelayError error = relayErrorOf([&] { createEndpoint(); });
    EXPECT_TRUE(error.isHttpStatus(401));
    EXPECT_EQ(error.text(), QStringLiteral("Relay returned HTTP 401"));
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 3);
}

TEST_F(RelayClientHttpTest, A403IsThrownAtOnceAndTheTokenStays) {
    createEndpoint();
    const std::optional<QString> token = stored(RelayClient::deviceTokenAccount);
    relay.answerNext(QStringLiteral("POST v1/endpoints"), {403, "forbidden", "text/plain"});
    EXPECT_EQ(relayErrorOf([&] { createEndpoint(); }).text(),
              QStringLiteral("Relay returned HTTP 403: forbidden"));
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 1);
    EXPECT_EQ(stored(RelayClient::deviceTokenAccount), token);
}

TEST_F(RelayClientHttpTest, UnusableAnswersAreRefused) {
    const QByteArray longBody = QByteArray(199, 'x') + "\xc3\xa9" + QByteArray(99, 'y');
    struct Case {
        const char* name;
        QString route;
        Answer answer;
        QString expectedText;
    } cases[] = {
        {"registration without accountId",
         QStringLiteral("POST v1/register"),
         {200, R"({"deviceToken":"t"})"},
         QStringLiteral("Unexpected answer from the relay.")},
        {"array answer",
         QStringLiteral("POST v1/endpoints"),
         {200, "[1,2]"},
         QStringLiteral("Unexpected answer from the relay.")},
        {"url that does not parse",
         QStringLiteral("POST v1/endpoints"),
         {200, R"({"endpointId":"ep-9","url":"http://exa mple/"})"},
         QStringLiteral("Unexpected answer from the relay.")},
        {"endpoint id that is a dot segment",
         QStringLiteral("POST v1/endpoints"),
         {200, R"({"endpointId":"..","url":"https://relay.example/hook/x"})"},
         QStringLiteral("Unexpected answer from the relay.")},
        {"404 with a short body",
         QStringLiteral("POST v1/endpoints"),
         {404, "no such thing", "text/plain"},
         QStringLiteral("Relay returned HTTP 404: no such thing")},
        {"404 with an empty body",
         QStringLiteral("POST v1/endpoints"),
         {404, {}},
         QStringLiteral("Relay returned HTTP 404")},
        {"502 page of HTML: its first line",
         QStringLiteral("POST v1/endpoints"),
         {502, "<html>\r\n<head><title>502 Bad Gateway</title></head>\n<body>…</body></html>", "text/html"},
         QStringLiteral("Relay returned HTTP 502: <html>")},
        {"500 cut at 200 bytes inside a character",
         QStringLiteral("POST v1/endpoints"),
         {500, longBody, "text/plain"},
         QStringLiteral("Relay returned HTTP 500: ") + QString(199, QLatin1Char('x')) + QChar(0xFFFD)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        awaitFuture(keychain.deleteAll({}));
        relay.answerNext(c.route, c.answer);
        EXPECT_EQ(relayErrorOf([&] { createEndpoint(); }).text(), c.expectedText);
        if (c.route == QLatin1String("POST v1/register")) {
            EXPECT_EQ(stored(RelayClient::deviceTokenAccount), std::nullopt);
        }
    }
}

TEST_F(RelayClientHttpTest, ASuccessThatIsNotJsonThrowsTheParserError) {
    relay.answerNext(QStringLiteral("POST v1/endpoints"), {200, "<html>", "text/html"});
    EXPECT_THROW(createEndpoint(), RelayJsonError);
}

TEST_F(RelayClientHttpTest, SetsForwardURLs) {
    const RelayEndpoint endpoint = createEndpoint();
    const QString token = stored(RelayClient::deviceTokenAccount).value_or(QString());
    waitForTask(client.setForwardURLs(
        endpoint.endpointID, QUrl(QStringLiteral("https://api.example.com/apple")), std::nullopt, token));
    EXPECT_EQ(relay.endpoints().first().production, QStringLiteral("https://api.example.com/apple"));
    EXPECT_EQ(relay.endpoints().first().sandbox, QString());
    const auto body = nlohmann::json::parse(relay.requests().last().body.toStdString());
    EXPECT_EQ(body, (nlohmann::json{{"production", "https://api.example.com/apple"}, {"sandbox", ""}}));

    struct Case {
        const char* name;
        Answer answer;
        QString expectedBody;
    } cases[] = {
        {"message member",
         {400, R"({"message":"Forward URL rejected"})"},
         QStringLiteral("Forward URL rejected")},
        {"message that is not text", {400, R"({"message":7})"}, QStringLiteral(R"({"message":7})")},
        {"plain text of 300 bytes",
         {400, QByteArray(300, 'z'), "text/plain"},
         QString(200, QLatin1Char('z'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relay.answerNext(QStringLiteral("PUT v1/endpoints/forward"), c.answer);
        const RelayError error = relayErrorOf([&] {
            waitForTask(client.setForwardURLs(endpoint.endpointID, std::nullopt, std::nullopt, token));
        });
        EXPECT_TRUE(error.isHttpStatus(400));
        EXPECT_EQ(error.body(), c.expectedBody);
    }

    // The message stays whole in the error; its text shows the first 200 characters.
    relay.answerNext(QStringLiteral("PUT v1/endpoints/forward"),
                     {400, "{\"message\":\"" + QByteArray(300, 'm') + "\"}"});
    const RelayError longMessage = relayErrorOf(
        [&] { waitForTask(client.setForwardURLs(endpoint.endpointID, std::nullopt, std::nullopt, token)); });
    EXPECT_EQ(longMessage.body().size(), 300);
    EXPECT_EQ(longMessage.text(),
              QStringLiteral("Relay returned HTTP 400: ") + QString(200, QLatin1Char('m')));
}

TEST_F(RelayClientHttpTest, EndpointIDsTravelAsOnePathSegment) {
    createEndpoint();
    const QString token = stored(RelayClient::deviceTokenAccount).value_or(QString());
    const RelayError unknown = relayErrorOf([&] {
        waitForTask(client.setForwardURLs(QStringLiteral("a/b c?#"), std::nullopt, std::nullopt, token));
    });
    EXPECT_EQ(unknown.text(), QStringLiteral("Relay returned HTTP 404: No such endpoint"));
    EXPECT_EQ(relay.requests().last().rawPath, "/v1/endpoints/a%2Fb%20c%3F%23/forward");

    waitForTask(client.deleteEndpoint(QStringLiteral("../register")));
    EXPECT_EQ(relay.requests().last().rawPath, "/v1/endpoints/..%2Fregister");

    const qsizetype before = relay.requests().size();
    EXPECT_EQ(relayErrorOf([&] {
                  waitForTask(client.setForwardURLs(QStringLiteral(".."), std::nullopt, std::nullopt, token));
              }).errorCase(),
              RelayError::Case::badResponse);
    waitForTask(client.deleteEndpoint(QStringLiteral("..")));
    EXPECT_EQ(relay.requests().size(), before) << "dot segments are never sent";
}

TEST_F(RelayClientHttpTest, DeletesEndpointsWithoutEverFailing) {
    waitForTask(client.deleteEndpoint(QStringLiteral("ep-1")));
    EXPECT_EQ(relay.requestCount(QStringLiteral("DELETE v1/endpoints")), 0) << "no token, no request";

    const RelayEndpoint endpoint = createEndpoint();
    waitForTask(client.deleteEndpoint(QStringLiteral("dev-local")));
    EXPECT_EQ(relay.requestCount(QStringLiteral("DELETE v1/endpoints")), 0) << "dev- ids stay local";

    waitForTask(client.deleteEndpoint(endpoint.endpointID));
    EXPECT_TRUE(relay.endpoints().first().deleted);
    EXPECT_EQ(relay.requests().last().headers.value("authorization"),
              "Bearer " + stored(RelayClient::deviceTokenAccount).value_or(QString()).toUtf8());

    relay.answerNext(QStringLiteral("DELETE v1/endpoints"), {500, "boom", "text/plain"});
    EXPECT_NO_THROW(waitForTask(client.deleteEndpoint(QStringLiteral("ep-404"))));
    EXPECT_EQ(relay.requestCount(QStringLiteral("DELETE v1/endpoints")), 2);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    RelayClient unreachable(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), keychain, network);
    EXPECT_NO_THROW(waitForTask(unreachable.deleteEndpoint(endpoint.endpointID)));
}

TEST_F(RelayClientHttpTest, NoAnswerIsANetworkError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    RelayClient unreachable(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), keychain, network);
    try {
        waitForTask(unreachable.createEndpoint(QStringLiteral("x")));
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.errorCase(), NetworkError::Case::cannotConnect);
    }
}

TEST_F(RelayClientHttpTest, ForgetsTheDevice) {
    EXPECT_NO_THROW(waitForTask(client.forgetDevice()));
    createEndpoint();
    awaitFuture(keychain.setString(QStringLiteral("s"), QStringLiteral("source.a.apiKey")));
    waitForTask(client.forgetDevice());
    EXPECT_EQ(awaitFuture(keychain.allAccounts()), QStringList{QStringLiteral("source.a.apiKey")});
}

TEST(RelayClientBasePath, KeepsTheBasePathOfTheRelay) {
    KeychainStore keychain(QStringLiteral("s"), std::make_unique<SecretMemoryBackend>());
    QNetworkAccessManager network;
    TestRelay relay(QStringLiteral("/relay/"));
    QUrl base = relay.baseURL();
    base.setPath(QStringLiteral("/relay"));
    RelayClient client(base, keychain, network);
    const RelayEndpoint endpoint = waitForTask(client.createEndpoint(QStringLiteral("x")));
    ASSERT_EQ(relay.endpoints().size(), 1);
    EXPECT_EQ(endpoint.endpointID, relay.endpoints().first().id);
    EXPECT_EQ(relay.requests().first().rawPath, "/relay/v1/register");
}

} // namespace
