#include "core/relay/relayclient.h"

#include "core/awaitfuture.h"
#include "core/ingest/keychainerror.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaywire.h"
#include "platform/secretmemorybackend.h"
#include "providers/http/networkerror.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

#include <memory>

namespace {

// A device that registered with the test relay, created an endpoint and reads the stream on a real socket.
class RelayClientStreamTest : public testing::Test {
protected:
    void SetUp() override {
        endpointID = waitForTask(client.createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        connectStream();
        ASSERT_EQ(nextMessage(), R"({"type":"hello"})");
    }

    void connectStream() {
        socket = std::make_unique<QWebSocket>();
        RelayWire::limitIncomingSize(*socket);
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [this](const QString& text) { messages.append(text.toUtf8()); });
        QNetworkRequest request(relay.streamURL());
        const QString token =
            awaitFuture(keychain.string(RelayClient::deviceTokenAccount)).value_or(QString());
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QSignalSpy connected(socket.get(), &QWebSocket::connected);
        socket->open(request);
        ASSERT_TRUE(connected.wait(5000));
    }

    QByteArray nextMessage() {
        if (messages.isEmpty()) {
            QSignalSpy received(socket.get(), &QWebSocket::textMessageReceived);
            if (!received.wait(5000))
                return {};
        }
        return messages.takeFirst();
    }

    // Hands the messages to the client with a handler that records the frames and allows those that
    // `allow` does not forbid; gives how often the handler was called.
    int handle(QList<QByteArray> messages, QList<bool> allow = {}) {
        int calls = 0;
        waitForTask(client.handleStreamMessages(
            std::move(messages), *socket,
            [this, allow, &calls](QList<RelayFrame> frames) -> QCoro::Task<QList<bool>> {
                ++calls;
                handled.append(frames);
                QList<bool> answers = allow;
                answers.resize(frames.size(), true);
                co_return answers;
            }));
        return calls;
    }

    // Reads the next message and hands it to the client alone.
    void handleNext(bool allow = true) { handle({nextMessage()}, {allow}); }

    void waitForAcknowledgements(qsizetype count) {
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        while (relay.acknowledgements().size() < count && acknowledged.wait(5000)) {
        }
    }

    // Acknowledgements travel in order on the socket: when a probe's is the first to arrive, nothing before
    // it was acknowledged.
    void expectNothingAcknowledgedBefore() {
        handle({R"({"type":"frame","id":"probe"})"});
        waitForAcknowledgements(1);
        EXPECT_EQ(relay.acknowledgements(), QStringList{QStringLiteral("probe")});
    }

    SecretMemoryBackend* backend = new SecretMemoryBackend;
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::unique_ptr<SecretBackend>(backend)};
    QNetworkAccessManager network;
    TestRelay relay;
    RelayClient client{relay.baseURL(), keychain, network};
    QString endpointID;
    std::unique_ptr<QWebSocket> socket;
    QList<QByteArray> messages;
    QList<RelayFrame> handled;
};

TEST_F(RelayClientStreamTest, DeliversWebhooksSealedOrPlainAndAcknowledgesThem) {
    for (const bool sealed : {true, false}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        relay.setSealFrames(sealed);
        QUrl hook = relay.hookURL(endpointID);
        hook.setQuery(QStringLiteral("token=abc"));
        QNetworkRequest request(hook);
        request.setRawHeader("Stripe-Signature", "t=1,v1=00");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray(R"({"id":"evt_1"})")));
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        handled.clear();
        handleNext();
        ASSERT_EQ(handled.size(), 1);
        const RelayFrame& frame = handled.first();
        EXPECT_EQ(frame.id, relay.frames().last().id);
        EXPECT_EQ(frame.endpointID, endpointID);
        EXPECT_EQ(frame.body, R"({"id":"evt_1"})");
        EXPECT_EQ(frame.query, QStringLiteral("token=abc"));
        EXPECT_EQ(frame.headers.value(QStringLiteral("stripe-signature")), QStringLiteral("t=1,v1=00"));
        EXPECT_EQ(frame.receivedAt.toMSecsSinceEpoch(), relay.frames().last().receivedAtMilliseconds);
        waitForAcknowledgements(relay.frames().size());
        EXPECT_TRUE(relay.frames().last().acknowledged);
    }
}

TEST_F(RelayClientStreamTest, AFrameTheHandlerRefusesComesBackOnTheNextConnection) {
    const QString id = relay.deliver(endpointID, "refused once");
    handleNext(false);
    ASSERT_EQ(handled.size(), 1);

    socket->close();
    connectStream();
    EXPECT_EQ(nextMessage(), R"({"type":"hello"})");
    handleNext(true);
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled.last().id, id);
    waitForAcknowledgements(1);
    EXPECT_EQ(relay.acknowledgements(), QStringList{id});
}

TEST_F(RelayClientStreamTest, UnreadableFramesAreAcknowledgedAndDropped) {
    relay.sendRawToStreams(R"({"type":"frame","id":"no-endpoint"})");
    relay.sendRawToStreams(R"({"type":"frame","endpointId":"no-id","bodyBase64":""})");
    relay.sendRawToStreams(R"({"type":"frame","id":"bad-base64","endpointId":"e","bodyBase64":"QQ"})");
    relay.sendRawToStreams("not json");
    relay.sendRawToStreams(R"({"type":"ping"})");
    // Sealed to the registered key, which this device no longer holds.
    awaitFuture(keychain.setData(crypto::X25519PrivateKey::generate().rawRepresentation(),
                                 RelayClient::devicePrivateKeyAccount));
    const QString sealedID = relay.deliver(endpointID, "for another key");
    for (int i = 0; i < 6; ++i)
        handleNext();
    // Data messages reach the client as bytes too.
    handle({R"({"type":"frame","id":"bad-binary","endpointId":"e"})"});

    EXPECT_TRUE(handled.isEmpty());
    waitForAcknowledgements(4);
    EXPECT_EQ(relay.acknowledgements(),
              (QStringList{QStringLiteral("no-endpoint"), QStringLiteral("bad-base64"), sealedID,
                           QStringLiteral("bad-binary")}));
}

// Messages that arrived together: one call of the handler, the acknowledgements in arrival order.
TEST_F(RelayClientStreamTest, MessagesThatArrivedTogetherAreHandledInOneCall) {
    const QString first = relay.deliver(endpointID, "first");
    relay.sendRawToStreams(R"({"type":"frame","id":"unreadable","endpointId":"e","bodyBase64":"QQ"})");
    const QString refused = relay.deliver(endpointID, "refused");
    relay.sendRawToStreams(R"({"type":"hello"})");
    const QString last = relay.deliver(endpointID, "last");
    QList<QByteArray> arrived;
    for (int i = 0; i < 5; ++i)
        arrived.append(nextMessage());

    EXPECT_EQ(handle(arrived, {true, false, true}), 1);
    ASSERT_EQ(handled.size(), 3);
    EXPECT_EQ(handled[0].id, first);
    EXPECT_EQ(handled[1].id, refused);
    EXPECT_EQ(handled[2].id, last);
    EXPECT_EQ(handled[2].body, "last");
    // On the wire when the call ends, ahead of whatever this thread does next.
    EXPECT_EQ(socket->bytesToWrite(), 0);
    waitForAcknowledgements(3);
    EXPECT_EQ(relay.acknowledgements(), (QStringList{first, QStringLiteral("unreadable"), last}));
}

// A frame that this device cannot open for a local reason stops the batch there: what came before it is
// handled and acknowledged, it and what follows stay at the relay.
TEST_F(RelayClientStreamTest, AKeychainFailureInsideABatchKeepsThatFrameAndTheRest) {
    relay.setSealFrames(false);
    const QString plain = relay.deliver(endpointID, "plain");
    relay.setSealFrames(true);
    relay.deliver(endpointID, "sealed");
    relay.setSealFrames(false);
    relay.deliver(endpointID, "after");
    QList<QByteArray> arrived;
    for (int i = 0; i < 3; ++i)
        arrived.append(nextMessage());
    backend->failWith(SecretBackendError(SecretBackendError::Kind::unavailable, 0, {}));
    EXPECT_THROW(handle(arrived), KeychainError);
    backend->failWith(std::nullopt);
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled[0].id, plain);
    handle({R"({"type":"frame","id":"probe"})"});
    waitForAcknowledgements(2);
    EXPECT_EQ(relay.acknowledgements(), (QStringList{plain, QStringLiteral("probe")}));
}

// The keyring is asked for the device key once; anything written to the keychain makes it ask again.
TEST_F(RelayClientStreamTest, TheDeviceKeyIsReadOnceUntilTheKeychainChanges) {
    const SecretBackendError unavailable(SecretBackendError::Kind::unavailable, 0, {});
    relay.deliver(endpointID, "first");
    handleNext();
    backend->failWith(unavailable);
    relay.deliver(endpointID, "second");
    handleNext();
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled[1].body, "second");

    backend->failWith(std::nullopt);
    awaitFuture(keychain.setString(QStringLiteral("x"), QStringLiteral("unrelated")));
    backend->failWith(unavailable);
    relay.deliver(endpointID, "third");
    EXPECT_THROW(handleNext(), KeychainError);
    backend->failWith(std::nullopt);
}

TEST_F(RelayClientStreamTest, AMissingDeviceKeyForgetsTheTokenAndKeepsTheFrame) {
    awaitFuture(keychain.deleteItem(RelayClient::devicePrivateKeyAccount));
    relay.deliver(endpointID, "sealed to the lost key");
    try {
        handleNext();
        ADD_FAILURE() << "no error";
    } catch (const RelayError& error) {
        EXPECT_EQ(error.errorCase(), RelayError::Case::notRegistered);
    }
    EXPECT_EQ(awaitFuture(keychain.data(RelayClient::devicePrivateKeyAccount)), std::nullopt)
        << "no key made";
    EXPECT_EQ(awaitFuture(keychain.string(RelayClient::deviceTokenAccount)), std::nullopt);
    EXPECT_TRUE(handled.isEmpty());
    expectNothingAcknowledgedBefore();
}

TEST_F(RelayClientStreamTest, AKeychainFailureKeepsTheFrame) {
    relay.deliver(endpointID, "sealed");
    const QByteArray message = nextMessage();
    backend->failWith(SecretBackendError(SecretBackendError::Kind::unavailable, 0, {}));
    EXPECT_THROW(handle({message}), KeychainError);
    backend->failWith(std::nullopt);
    expectNothingAcknowledgedBefore();
}

TEST_F(RelayClientStreamTest, AnAcknowledgementThatCannotBeSentEndsTheConnection) {
    relay.deliver(endpointID, "sealed");
    const QByteArray message = nextMessage();
    EXPECT_THROW(
        waitForTask(client.handleStreamMessages({message}, *socket,
                                                [this](QList<RelayFrame> frames) -> QCoro::Task<QList<bool>> {
                                                    socket->abort();
                                                    co_return QList<bool>(frames.size(), true);
                                                })),
        NetworkError);
}

TEST_F(RelayClientStreamTest, RefusedUpgradesFailTheOpening) {
    relay.refuseStreamUpgrades(401, 1);
    QWebSocket refused;
    QNetworkRequest request(relay.streamURL());
    request.setRawHeader(
        "Authorization",
        "Bearer " +
            awaitFuture(keychain.string(RelayClient::deviceTokenAccount)).value_or(QString()).toUtf8());
    QSignalSpy failed(&refused, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
    refused.open(request);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(relay.refusedUpgradeCount(), 1);
    EXPECT_EQ(relay.streamConnectionCount(), 1);
}

// The relay's stream switches that the reconnect logic is tested against.
TEST_F(RelayClientStreamTest, TheRelayStallsDuplicatesAndDropsOnDemand) {
    relay.setDuplicateFrames(true);
    const QString id = relay.deliver(endpointID, "twice");
    handleNext();
    handleNext();
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled[1].id, id);
    waitForAcknowledgements(2);
    relay.setDuplicateFrames(false);

    relay.dropStreamAfterFrames(1);
    QSignalSpy closed(socket.get(), &QWebSocket::disconnected);
    const QString dropped = relay.deliver(endpointID, "then the line drops");
    ASSERT_TRUE(closed.wait(5000));
    relay.dropStreamAfterFrames(std::nullopt);
    messages.clear();

    relay.setStreamStalled(true);
    connectStream();
    EXPECT_TRUE(messages.isEmpty()) << "a stalled relay says nothing";
    relay.setStreamStalled(false);
    EXPECT_EQ(nextMessage(), R"({"type":"hello"})");
    handleNext();
    EXPECT_EQ(handled.last().id, dropped) << "the unacknowledged frame comes again";
    EXPECT_EQ(relay.streamConnectionCount(), 2);
}

} // namespace
