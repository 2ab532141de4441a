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

    // Reads the next message and hands it to the client with a handler that records frames.
    void handleNext(bool allow = true) {
        waitForTask(client.handleStreamMessage(nextMessage(), *socket,
                                               [this, allow](RelayFrame frame) -> QCoro::Task<bool> {
                                                   handled.append(frame);
                                                   co_return allow;
                                               }));
    }

    void waitForAcknowledgements(qsizetype count) {
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        while (relay.acknowledgements().size() < count && acknowledged.wait(5000)) {
        }
    }

    // Acknowledgements travel in order on the socket: when a probe's is the first to arrive, nothing before
    // it was acknowledged.
    void expectNothingAcknowledgedBefore() {
        waitForTask(client.handleStreamMessage(R"({"type":"frame","id":"probe"})", *socket,
                                               [](RelayFrame) -> QCoro::Task<bool> { co_return true; }));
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
    waitForTask(client.handleStreamMessage(R"({"type":"frame","id":"bad-binary","endpointId":"e"})", *socket,
                                           [](RelayFrame) -> QCoro::Task<bool> { co_return true; }));

    EXPECT_TRUE(handled.isEmpty());
    waitForAcknowledgements(4);
    EXPECT_EQ(relay.acknowledgements(),
              (QStringList{QStringLiteral("no-endpoint"), QStringLiteral("bad-base64"), sealedID,
                           QStringLiteral("bad-binary")}));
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
    EXPECT_THROW(waitForTask(client.handleStreamMessage(
                     message, *socket, [](RelayFrame) -> QCoro::Task<bool> { co_return true; })),
                 KeychainError);
    backend->failWith(std::nullopt);
    expectNothingAcknowledgedBefore();
}

TEST_F(RelayClientStreamTest, AnAcknowledgementThatCannotBeSentEndsTheConnection) {
    relay.deliver(endpointID, "sealed");
    const QByteArray message = nextMessage();
    EXPECT_THROW(waitForTask(client.handleStreamMessage(message, *socket,
                                                        [this](RelayFrame) -> QCoro::Task<bool> {
                                                            socket->abort();
                                                            co_return true;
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
