/*
 * Follows the relay stream from its first connection attempt through retries, pauses and pings to
 * the acknowledgement of frames. The stream reports its states to a log and passes frames to a
 * handler, while the test relay refuses, drops or delivers on request. Retry and ping times come
 * from a manual scheduler and pass only when a test advances it; the sockets use the real event
 * loop, which is why tests wait for signals. Delays are drawn from a seeded generator, and a
 * second one with the same seed predicts them.
 */
#include "core/relay/relaystream.h"

#include "core/awaitfuture.h"
#include "core/freezingproxy.h"
#include "core/ingest/keychainstore.h"
#include "platform/secretmemorybackend.h"
#include "support/currentlocale.h"
#include "support/manualscheduler.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace std::chrono_literals;
using Case = RelayConnectionState::Case;

namespace {

// Collects every state the stream shows, so that a test can wait for the next one.
class StateLog : public QObject {
    Q_OBJECT
public:
    QList<RelayConnectionState> states;
    // Index of the first state that waitFor has not looked at. It only moves forward, so a state
    // that was skipped while searching for another case cannot be found later.
    qsizetype seen = 0;

    RelayStream::StateHandler handler() {
        return [this](const RelayConnectionState& state) {
            // Appended before the signal, so that a waiting test finds the state in the list when
            // it wakes.
            states.append(state);
            emit changed();
        };
    }

    // Waits for the next state of the case after the one found last.
    bool waitFor(Case wanted) {
        QSignalSpy spy(this, &StateLog::changed);
        // Looks through the states already logged before waiting, since the wanted one may have
        // arrived during an earlier wait. The 5 seconds apply to each wait, so the whole search
        // can take longer while other states keep coming.
        for (;;) {
            for (; seen < states.size(); ++seen) {
                if (states[seen].state == wanted) {
                    // Steps past the match, so that the next search for the same case needs a new
                    // state.
                    ++seen;
                    return true;
                }
            }
            if (!spy.wait(5000))
                return false;
        }
    }

signals:
    void changed();
};

class RelayStreamTest : public testing::Test {
protected:
    // Replaces the default client and stream, for a test that puts a proxy in between. It has to
    // come before connectStream, because the new stream starts without handlers.
    void makeStream(const QUrl& baseURL) {
        client = std::make_unique<RelayClient>(baseURL, keychain, network);
        stream = std::make_unique<RelayStream>(*client, keychain, scheduler, random);
    }

    void connectStream() {
        // The handler answers true for each frame, which allows the stream to acknowledge it.
        // Frames are joined into one list, and batchSizes remembers how they were divided.
        stream->connect(
            [this](QList<RelayFrame> arrived) -> QCoro::Task<QList<bool>> {
                batchSizes.append(arrived.size());
                frames.append(arrived);
                co_return QList<bool>(arrived.size(), true);
            },
            log.handler());
    }

    std::optional<QString> storedToken() {
        return awaitFuture(keychain.string(RelayClient::deviceTokenAccount));
    }

    // Delays in the order the stream draws them, from a generator seeded like its own.
    std::chrono::milliseconds expectedDelay(int attempt) {
        // Each call uses up one number of replay, so it has to be made exactly once for each retry
        // and in the same order; one call too many would shift all later predictions.
        return ReconnectBackoff::delay(attempt, [this] { return unit(replay); });
    }

    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    QNetworkAccessManager network;
    TestRelay relay;
    ManualScheduler scheduler{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    std::mt19937 generator{20261218};
    // Has the same seed as generator but a state of its own, so predicting a delay does not
    // disturb the stream's draws.
    std::mt19937 replay{20261218};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    ReconnectBackoff::UnitRandom random = [this] { return unit(generator); };
    std::unique_ptr<RelayClient> client = std::make_unique<RelayClient>(relay.baseURL(), keychain, network);
    std::unique_ptr<RelayStream> stream = std::make_unique<RelayStream>(*client, keychain, scheduler, random);
    StateLog log;
    QList<RelayFrame> frames;
    QList<qsizetype> batchSizes;
};

TEST(ReconnectBackoffTest, DelaysStayInsideTheirBands) {
    struct Band {
        int attempt;
        std::chrono::milliseconds low;
        std::chrono::milliseconds high;
    };
    // Up to attempt 5 the band starts at 2^(attempt-1) seconds and ends at twice that: attempt 3
    // gives 4 to 8 seconds. Attempt 6 would give 32 to 64 but is capped at 30 to 60, and attempt
    // 40 shows that the cap also holds where the power would be enormous.
    const Band bands[] = {{1, 1s, 2s},   {2, 2s, 4s},   {3, 4s, 8s},
                          {5, 16s, 32s}, {6, 30s, 60s}, {40, 30s, 60s}};
    for (const Band& band : bands) {
        SCOPED_TRACE(band.attempt);
        // The draws 0.0 and 1.0 pin the two ends exactly; real random draws can only be checked
        // against the limits.
        EXPECT_EQ(ReconnectBackoff::delay(band.attempt, [] { return 0.0; }), band.low);
        EXPECT_EQ(ReconnectBackoff::delay(band.attempt, [] { return 1.0; }), band.high);
        for (int i = 0; i < 50; ++i) {
            const auto drawn = ReconnectBackoff::delay(band.attempt, ReconnectBackoff::systemUnitRandom);
            EXPECT_GE(drawn, band.low);
            EXPECT_LE(drawn, band.high);
        }
    }
}

TEST(RelayConnectionStateTest, DisplayTexts) {
    // The wording of the countdown depends on the locale, so it is fixed for this test.
    CurrentLocale english("en_US");
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Times are cut down to whole units: 90 seconds left reads as 1 minute.
    const struct {
        RelayConnectionState state;
        QString text;
    } cases[] = {
        {RelayConnectionState::idle(), QStringLiteral("Idle")},
        {RelayConnectionState::connecting(), QStringLiteral("Connecting…")},
        {RelayConnectionState::connected(), QStringLiteral("Live")},
        {RelayConnectionState::paused(), QStringLiteral("Paused (sleep)")},
        {RelayConnectionState::failed(QStringLiteral("no route")), QStringLiteral("Error: no route")},
        {RelayConnectionState::retrying(now.addSecs(90), 3), QStringLiteral("Reconnecting in 1 minute")},
        {RelayConnectionState::retrying(now.addSecs(5), 1), QStringLiteral("Reconnecting in 5 seconds")},
        {RelayConnectionState::retrying(now.addSecs(7200), 7), QStringLiteral("Reconnecting in 2 hours")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        EXPECT_EQ(entry.state.displayText(now), entry.text);
    }
    // The attempt number is part of equality, even when the time is the same.
    EXPECT_NE(RelayConnectionState::retrying(now, 1), RelayConnectionState::retrying(now, 2));
    // The countdown is redrawn when its text changes, not more often.
    for (const auto& [left, msecs] : {std::pair{5, 1000}, std::pair{60, 1000}, std::pair{90, 31'000},
                                      std::pair{3'700, 101'000}, std::pair{0, 1000}}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(RelayConnectionState::retrying(now.addSecs(left), 1).msecsUntilTextChanges(now), msecs);
    }
    EXPECT_EQ(RelayConnectionState::failed(QStringLiteral("a")),
              RelayConnectionState::failed(QStringLiteral("a")));
}

TEST(RelayStreamURLTest, SchemeFollowsTheBase) {
    // The base's path is kept, and a slash is added where the base has none, as in the second
    // case.
    EXPECT_EQ(RelayStream::streamURL(QUrl(QStringLiteral("http://127.0.0.1:8/relay/"))).toString(),
              QStringLiteral("ws://127.0.0.1:8/relay/v1/stream"));
    EXPECT_EQ(RelayStream::streamURL(QUrl(QStringLiteral("https://relay.example"))).toString(),
              QStringLiteral("wss://relay.example/v1/stream"));
    // In these cases only http leads to ws; an unexpected scheme falls to the encrypted side.
    EXPECT_EQ(RelayStream::streamURL(QUrl(QStringLiteral("ftp://relay.example/"))).scheme(),
              QStringLiteral("wss"));
}

TEST_F(RelayStreamTest, ARefusingRelayIsRetriedWithGrowingDelaysUntilItAccepts) {
    relay.refuseStreamUpgrades(503);
    connectStream();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(log.waitFor(Case::retrying));
        const RelayConnectionState& retrying = log.states.last();
        EXPECT_EQ(retrying.attempt, attempt);
        // The retry time is measured from the manual clock, which stands still between advances,
        // so the delay can be compared to the millisecond.
        EXPECT_EQ(scheduler.now().msecsTo(retrying.at), expectedDelay(attempt).count());
        EXPECT_EQ(log.states[log.states.size() - 2], RelayConnectionState::connecting());
        // Lifted before the clock moves, because the advance below sets off the fourth attempt,
        // which has to succeed.
        if (attempt == 3)
            relay.refuseStreamUpgrades(503, 0);
        scheduler.advanceTo(retrying.at);
    }
    ASSERT_TRUE(log.waitFor(Case::connected));
    EXPECT_EQ(relay.refusedUpgradeCount(), 3);
    // Refusals with other statuses keep the token.
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 1);

    // A connection that delivered messages and then drops starts the count again.
    relay.dropStreamAfterFrames(1);
    const QString endpoint = waitForTask(client->createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
    relay.deliver(endpoint, "then the line drops");
    ASSERT_TRUE(log.waitFor(Case::retrying));
    // The count had reached 3, so without the restart this would be 4.
    EXPECT_EQ(log.states.last().attempt, 1);
}

TEST_F(RelayStreamTest, ARefusedTokenIsForgottenAndTheNextAttemptRegistersAgain) {
    relay.refuseStreamUpgrades(401, 1);
    connectStream();
    ASSERT_TRUE(log.waitFor(Case::retrying));
    // Taken from the relay's records, because the client has already removed its own copy when the
    // retrying state appears.
    const QString first = QString::fromUtf8(relay.accounts().first().tokens.value(0));
    EXPECT_EQ(storedToken(), std::nullopt);
    scheduler.advanceTo(log.states.last().at);
    ASSERT_TRUE(log.waitFor(Case::connected));
    // The second registration takes place in the new attempt, so the token stored afterwards is a
    // different one.
    EXPECT_EQ(relay.requestCount(QStringLiteral("POST v1/register")), 2);
    EXPECT_NE(storedToken(), first);
}

TEST_F(RelayStreamTest, PauseClosesWithGoingAwayAndResumeStartsAtAttemptZero) {
    connectStream();
    ASSERT_TRUE(log.waitFor(Case::connected));
    QSignalSpy closed(&relay, &TestRelay::streamClosed);
    stream->pause();
    // The state changes within the call itself, before the relay has seen the connection close.
    EXPECT_EQ(log.states.last(), RelayConnectionState::paused());
    ASSERT_TRUE(closed.wait(5000));
    // 1001 is the WebSocket close code for going away.
    EXPECT_EQ(relay.closeCodes(), QList<int>{1001});

    // Ten minutes would set off a retry or ping that was still scheduled, and processEvents lets
    // its effects come through. The stream has to stay paused with no second connection.
    scheduler.advance(10min);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.states.last(), RelayConnectionState::paused());
    EXPECT_EQ(relay.streamConnectionCount(), 1);
    EXPECT_FALSE(stream->isRunning());

    relay.refuseStreamUpgrades(503, 1);
    stream->resume();
    ASSERT_TRUE(log.waitFor(Case::retrying));
    EXPECT_EQ(log.states.last().attempt, 1);
    scheduler.advanceTo(log.states.last().at);
    ASSERT_TRUE(log.waitFor(Case::connected));
    // The refused attempt does not count as a connection: one came before the pause, one after it.
    EXPECT_EQ(relay.streamConnectionCount(), 2);

    // Resuming a stream that is not paused, or connecting again, starts no second one.
    stream->resume();
    connectStream();
    EXPECT_EQ(log.states.last(), RelayConnectionState::connected());
}

TEST_F(RelayStreamTest, ResumeBeforeAnyConnectDoesNothing) {
    // There are no handlers yet to report to, so neither call may start the stream or log a state.
    stream->resume();
    stream->reconnect();
    EXPECT_FALSE(stream->isRunning());
    EXPECT_TRUE(log.states.isEmpty());
}

TEST_F(RelayStreamTest, ReconnectWhileRetryingStartsAtOnce) {
    // Two refusals: one for the first attempt, one for the attempt that reconnect starts.
    relay.refuseStreamUpgrades(503, 2);
    connectStream();
    ASSERT_TRUE(log.waitFor(Case::retrying));
    const int before = log.states.size();
    stream->reconnect();
    // The new attempt begins inside the call, without any advance of the scheduler.
    EXPECT_EQ(log.states.at(before), RelayConnectionState::connecting());
    ASSERT_TRUE(log.waitFor(Case::retrying));
    // Asking by hand starts the count afresh; a continued count would give 2 here.
    EXPECT_EQ(log.states.last().attempt, 1);
}

TEST_F(RelayStreamTest, AMissingPongEndsTheConnection) {
    // The proxy can stop passing data while the connection stays open, which is the kind of
    // silence that only a missing pong reveals.
    FreezingProxy proxy(relay.baseURL());
    makeStream(proxy.url());
    connectStream();
    ASSERT_TRUE(log.waitFor(Case::connected));

    // A pong in time keeps the connection. Frames travel behind the pong, so once a later frame is
    // acknowledged the client has seen the pong.
    const QString endpoint = waitForTask(client->createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
    QSignalSpy answered(&proxy, &FreezingProxy::forwardedToClient);
    scheduler.advance(RelayStream::pingInterval);
    ASSERT_TRUE(answered.wait(5000));
    QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
    relay.deliver(endpoint, "after the pong");
    ASSERT_TRUE(acknowledged.wait(5000));
    // The deadline for the first ping passes here. As its pong has arrived, the connection has to
    // stay.
    scheduler.advance(RelayStream::pongDeadline);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.states.last(), RelayConnectionState::connected());

    proxy.setFrozen(true);
    // One pongDeadline has passed since the first ping, so the remainder of the interval brings
    // the clock to the second ping. The deadline is advanced separately, so that the ping goes out
    // before its own time limit starts to run.
    scheduler.advance(RelayStream::pingInterval - RelayStream::pongDeadline);
    scheduler.advance(RelayStream::pongDeadline);
    ASSERT_TRUE(log.waitFor(Case::retrying));
    EXPECT_EQ(log.states.last().attempt, 1);
}

TEST_F(RelayStreamTest, FramesReachTheHandlerAndAreAcknowledgedInOrder) {
    connectStream();
    ASSERT_TRUE(log.waitFor(Case::connected));
    const QString endpoint = waitForTask(client->createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
    // deliver returns the frame's ID, which is also what the relay records when the frame is
    // acknowledged.
    const QString first = relay.deliver(endpoint, "one");
    const QString second = relay.deliver(endpoint, "two");
    QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
    // Both acknowledgements may arrive during one wait, so the loop goes by the number recorded
    // and not by the number of signals.
    while (relay.acknowledgements().size() < 2)
        ASSERT_TRUE(acknowledged.wait(5000));
    EXPECT_EQ(relay.acknowledgements(), (QStringList{first, second}));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1].body, "two");
}

// Frames that waited at the relay arrive together and are handed over in batches of bounded size.
TEST_F(RelayStreamTest, ABacklogIsHandledInBoundedBatches) {
    const QString endpoint = waitForTask(client->createEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
    relay.setSealFrames(false);
    // One more than two full batches, so at least three are needed.
    const int backlog = 2 * RelayStream::maxBatchMessages + 1;
    QStringList delivered;
    // Delivered before the stream connects, so that the frames pile up at the relay.
    for (int i = 0; i < backlog; ++i)
        delivered.append(relay.deliver(endpoint, QByteArray::number(i)));
    connectStream();
    QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
    while (relay.acknowledgements().size() < backlog)
        ASSERT_TRUE(acknowledged.wait(5000)) << relay.acknowledgements().size();
    EXPECT_EQ(relay.acknowledgements(), delivered);
    ASSERT_EQ(frames.size(), backlog);
    EXPECT_EQ(frames.last().body, QByteArray::number(backlog - 1));
    EXPECT_GE(batchSizes.size(), 3);
    // Fewer than a tenth as many batches as frames means more than ten frames in a batch on
    // average, without tying the test to an exact division.
    EXPECT_LT(batchSizes.size(), backlog / 10) << "the frames went over one by one";
    EXPECT_LE(*std::max_element(batchSizes.begin(), batchSizes.end()), RelayStream::maxBatchMessages);
}

} // namespace

#include "core/relaystream_test.moc"
