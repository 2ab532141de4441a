/*
 * Runs the operations on relay-backed sources against a local test relay and checks that relay,
 * store and keychain agree afterwards. Saving forward URLs validates first, then asks the relay,
 * and writes to the store only once the relay has accepted. Deleting a source clears its secrets,
 * its relay endpoint and its stored row; deleting an app does so for each of its sources and
 * removes its goals and sales too. Failures surface as typed errors, whose texts the tests
 * compare, and a counter records how often the operations ask for a refresh.
 */
#include "core/relay/relaysourceoperations.h"

#include "core/awaitfuture.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/forwardurl.h"
#include "core/relay/relayclient.h"
#include "core/relay/relayunavailable.h"
#include "core/salefixtures.h"
#include "core/sourcefixtures.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// A URL on 127.0.0.1 where nothing listens.
QUrl closedPort() {
    // With no port given, the system picks a free one. The server closes when the function
    // returns, so a connection to that port is refused at once instead of running into a timeout.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
}

class RelaySourceOperationsTest : public testing::Test {
protected:
    // The endpoint is made at the relay before the source, because the source carries its ID. It
    // is therefore the first of the relay's endpoints in the tests below.
    void SetUp() override {
        context.insert(app);
        endpointID = waitForTask(relay.createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        source = fixtureSource(app.id, ProviderKind::appStore, endpointID);
        context.insert(source);
    }

    // Runs the task to its end and returns the text of the expected error type. An exception of
    // another type passes through and fails the test, and a task that succeeds yields a marker
    // text that no expectation matches.
    template <typename Error> QString errorText(QCoro::Task<> task) {
        try {
            waitForTask(std::move(task));
        } catch (const Error& error) {
            return error.text();
        }
        return QStringLiteral("(no error)");
    }

    std::optional<QString> secret(const QString& account) { return awaitFuture(keychain.string(account)); }

    // Both account names derive from keychainRef, so a copy of the source leads to the same
    // secrets.
    void storeSecrets(const Source& owner) {
        awaitFuture(keychain.setString("sk_test", RelaySourceOperations::apiKeyAccount(owner.keychainRef)));
        awaitFuture(
            keychain.setString("whsec", RelaySourceOperations::signingSecretAccount(owner.keychainRef)));
    }

    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<Store> store = Store::makeSharedContainer(true);
    StoreContext& context = store->mainContext();
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    QNetworkAccessManager network;
    // Has to exist before relay, which takes its base URL while being built.
    TestRelay testRelay;
    RelayClient relay{testRelay.baseURL(), keychain, network};
    int refreshes = 0;
    RelaySourceOperations operations{relay, keychain, context, defaults, [this] { ++refreshes; }};
    TrackedApp app = fixtureApp(QStringLiteral("Focus"), 0);
    QString endpointID;
    // Filled in SetUp, since the endpoint ID is known only after the relay has answered.
    Source source;
};

TEST_F(RelaySourceOperationsTest, CreatesEndpointsAndNamesOfflineFailures) {
    const RelayEndpoint endpoint =
        waitForTask(operations.createRelayEndpoint(QStringLiteral("Focus · App Store")));
    EXPECT_EQ(testRelay.endpoints().last().label, QStringLiteral("Focus · App Store"));
    EXPECT_EQ(endpoint.url, testRelay.hookURL(endpoint.endpointID));

    testRelay.answerNext(QStringLiteral("POST v1/endpoints"), {500, R"({"message":"down"})"});
    // The wrapper coroutine turns a task with a result into the plain task that errorText takes.
    // Its captures live in the temporary lambda, which lasts until the end of this full
    // expression; errorText finishes waiting before then. A task kept for later would outlive
    // them.
    EXPECT_EQ(errorText<RelayError>(
                  [&]() -> QCoro::Task<> { co_await operations.createRelayEndpoint(QStringLiteral("x")); }()),
              QStringLiteral("Relay returned HTTP 500: {\"message\":\"down\"}"));

    // When no connection can be made at all, the error has a type of its own, RelayUnavailable,
    // whereas an HTTP 500 gives a RelayError that quotes the raw body.
    RelayClient offline(closedPort(), keychain, network);
    RelaySourceOperations unreachable{offline, keychain, context, defaults, [] {}};
    EXPECT_EQ(
        errorText<RelayUnavailable>(
            [&]() -> QCoro::Task<> { co_await unreachable.createRelayEndpoint(QStringLiteral("x")); }()),
        QStringLiteral("Can't reach the Pennyloft relay. Check your internet connection and try again."));
}

TEST_F(RelaySourceOperationsTest, ForwardURLsReachTheSourceOnlyAfterTheRelayTookThem) {
    // SetUp has already talked to the relay, so the check below compares with this count and not
    // with zero.
    const int requestsBefore = testRelay.requests().size();
    Source withoutEndpoint = fixtureSource(app.id, ProviderKind::appStore, std::nullopt);
    context.insert(withoutEndpoint);
    // Both rows use a source without an endpoint. The second reports the URL and not the missing
    // endpoint, which shows that the URL is checked first.
    const struct {
        const char* name;
        Source target;
        QString production;
        QString expected;
    } refusals[] = {
        {"no endpoint", withoutEndpoint, "https://api.example.com/apple",
         "This source has no relay URL yet."},
        {"bad URL before the endpoint check", withoutEndpoint, "http://api.example.com/apple",
         "Use a full https:// URL, like https://api.example.com/apple/notifications."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(errorText<ForwardURL::Problem>(
                      operations.saveForwardURLs(refusal.target, refusal.production, {})),
                  refusal.expected);
    }
    EXPECT_EQ(testRelay.requests().size(), requestsBefore);

    // A 422 carries a message meant for the user: the message field alone is shown, without the
    // status or the JSON around it. The store keeps its old value, so it holds no address that the
    // relay refused.
    testRelay.answerNext(QStringLiteral("PUT v1/endpoints/forward"),
                         {422, R"({"message":"Not allowed here"})"});
    EXPECT_EQ(errorText<ForwardURL::Problem>(
                  operations.saveForwardURLs(source, QStringLiteral("https://api.example.com/apple"), {})),
              QStringLiteral("Not allowed here"));
    EXPECT_EQ(context.source(source.id)->forwardURL, std::nullopt);

    // The spaces around the production URL are trimmed before it goes to the relay and to the
    // store.
    waitForTask(operations.saveForwardURLs(source, QStringLiteral(" https://api.example.com/apple "),
                                           QStringLiteral("https://sandbox.example.com/apple")));
    EXPECT_EQ(testRelay.endpoints().first().production, QStringLiteral("https://api.example.com/apple"));
    EXPECT_EQ(context.source(source.id)->forwardURL, QStringLiteral("https://api.example.com/apple"));
    EXPECT_EQ(context.source(source.id)->forwardSandboxURL,
              QStringLiteral("https://sandbox.example.com/apple"));

    // Two blanks stop forwarding on both sides.
    waitForTask(operations.saveForwardURLs(source, QString(), QStringLiteral("  ")));
    // The two sides express this differently: the relay holds empty strings, the store holds
    // nullopt.
    EXPECT_EQ(testRelay.endpoints().first().production, QString());
    EXPECT_EQ(testRelay.endpoints().first().sandbox, QString());
    EXPECT_EQ(context.source(source.id)->forwardURL, std::nullopt);
    EXPECT_EQ(context.source(source.id)->forwardSandboxURL, std::nullopt);

    // Here an unreachable relay is reported as a ForwardURL::Problem with RelayUnavailable's text,
    // so this operation's callers can handle it together with bad URLs.
    RelayClient offline(closedPort(), keychain, network);
    RelaySourceOperations unreachable{offline, keychain, context, defaults, [] {}};
    EXPECT_EQ(errorText<ForwardURL::Problem>(
                  unreachable.saveForwardURLs(source, QStringLiteral("https://api.example.com/apple"), {})),
              RelayUnavailable::unreachableText);
}

TEST_F(RelaySourceOperationsTest, DeletingASourceRemovesItsSecretsAndEndpoint) {
    storeSecrets(source);
    Source local = fixtureSource(app.id, ProviderKind::stripe, QStringLiteral("dev-local"));
    Source bare = fixtureSource(app.id, ProviderKind::stripe, std::nullopt);
    context.insert(local);
    context.insert(bare);
    context.insert(fixtureSale("sale-1", app.id, QDateTime::currentDateTimeUtc(), 500));

    waitForTask(operations.deleteSource(source));
    EXPECT_EQ(context.source(source.id), std::nullopt);
    EXPECT_EQ(secret(RelaySourceOperations::apiKeyAccount(source.keychainRef)), std::nullopt);
    EXPECT_EQ(secret(RelaySourceOperations::signingSecretAccount(source.keychainRef)), std::nullopt);
    EXPECT_TRUE(testRelay.endpoints().first().deleted);
    EXPECT_EQ(refreshes, 1);
    // The sale belongs to the app, not to the source, so it outlives the source.
    EXPECT_TRUE(context.sale(QStringLiteral("sale-1")));

    // No relay request for a local endpoint or none; missing secrets are no failure.
    const int deletes = testRelay.requestCount(QStringLiteral("DELETE v1/endpoints"));
    waitForTask(operations.deleteSource(local));
    waitForTask(operations.deleteSource(bare));
    EXPECT_EQ(testRelay.requestCount(QStringLiteral("DELETE v1/endpoints")), deletes);
    EXPECT_TRUE(context.sources(app.id).empty());
    // One refresh for each of the three deletions, even where the relay was not involved.
    EXPECT_EQ(refreshes, 3);
}

TEST_F(RelaySourceOperationsTest, DeletingAnAppTakesItsSourcesGoalsAndSales) {
    std::vector<Source> sources{source};
    // Two further sources with endpoints of their own make three, so that stopping after the first
    // one would be noticed.
    for (int i = 0; i < 2; ++i) {
        const QString id = waitForTask(relay.createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        sources.push_back(fixtureSource(app.id, ProviderKind::stripe, id));
        context.insert(sources.back());
    }
    for (const Source& each : sources)
        storeSecrets(each);
    RevenueGoal own{QUuid::createUuid(), app.id, "month", 10'000, "USD", QDateTime::currentDateTimeUtc()};
    // A goal without an app ID covers every app, so it has to survive the deletion of one.
    RevenueGoal everyApp{
        QUuid::createUuid(), std::nullopt, "month", 10'000, "USD", QDateTime::currentDateTimeUtc()};
    context.insert(own);
    context.insert(everyApp);
    context.insert(fixtureSale("sale-1", app.id, QDateTime::currentDateTimeUtc(), 500));

    waitForTask(operations.deleteApp(app));
    EXPECT_EQ(context.app(app.id), std::nullopt);
    EXPECT_FALSE(context.sale(QStringLiteral("sale-1")));
    ASSERT_EQ(context.goals().size(), 1u);
    EXPECT_EQ(context.goals().front().id, everyApp.id);
    for (const TestRelay::Endpoint& endpoint : testRelay.endpoints())
        EXPECT_TRUE(endpoint.deleted) << endpoint.id.toStdString();
    // Only names containing "source." are looked at, because the relay client keeps its device
    // token in the same keychain.
    EXPECT_TRUE(awaitFuture(keychain.allAccounts()).filter(QStringLiteral("source.")).isEmpty());
    // Three sources and the app itself account for the four.
    EXPECT_EQ(refreshes, 4);
}

} // namespace
