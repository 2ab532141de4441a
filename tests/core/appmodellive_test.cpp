/*
 * Runs a live AppModel against a test relay, a fake rate server and a replaceable secret backend,
 * and follows a webhook from the relay's ingress to a stored sale, a reaction and an
 * acknowledgement. SetUp leaves a test with one source, a connected stream and fetched exchange
 * rates. The tests then post deliveries, wait for the relay's or the model's signals, and read the
 * store and the counters. Timers run on a manual scheduler, while signatures use the real time.
 * Two tests also send sleep and wake signals over the session bus, and skip themselves where there
 * is none.
 */
#include "core/appmodel.h"

#include "core/awaitfuture.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/keychainstore.h"
#include "core/ingest/pollingservice.h"
#include "core/relay/relayclient.h"
#include "core/relay/relaysourceoperations.h"
#include "core/relay/relaystream.h"
#include "core/widgetfeed/widgetcenter.h"
#include "core/widgetfeed/widgetsnapshotbuilder.h"
#include "model/calendar.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/secretmemorybackend.h"
#include "platform/sleepwatcher.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "sourcefixtures.h"
#include "support/fakerateserver.h"
#include "support/manualscheduler.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

namespace {

// How many times each live reaction was asked for.
struct Reactions {
    int island = 0;
    int notifications = 0;
};

// The model takes ownership of its outlets, so the count is kept in a struct that belongs to the
// fixture and is reached here by reference.
struct CountingIsland : IslandPresenter {
    Reactions& r;
    explicit CountingIsland(Reactions& r)
        : r(r) {}
    void enqueue(const IslandItem&) override { ++r.island; }
};
struct CountingNotifier : SaleNotifier {
    Reactions& r;
    explicit CountingNotifier(Reactions& r)
        : r(r) {}
    void post(const IslandItem&) override { ++r.notifications; }
};
// This outlet and the two after it do nothing, so a sale arriving in a test shows no celebration,
// plays no sound and reloads no widget.
struct SilentCelebration : CelebrationPresenter {
    void show(const Celebration&) override {}
};
struct SilentSound : SaleSoundPlayer {
    void play(SaleSound, bool) override {}
};
struct SilentWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

// Used on both sides: the fixture files it in the keyring for the model and signs its own
// deliveries with it, so the two match unless a test signs with something else.
const QString secret = QStringLiteral("whsec_live");

// The application core without a window, against the test relay on 127.0.0.1.
class AppModelLiveTest : public testing::Test {
protected:
    void SetUp() override {
        // The answer has to be ready before start(), which fetches the rates at once. The last
        // test expects this day and the 1.25 back from the model.
        rates.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        // Points the model at the test relay; written before the model is built on the same
        // preferences.
        defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
        model = std::make_unique<AppModel>(
            defaults,
            AppModel::LiveServices{keychain, fx, network, scheduler, Clock::system(),
                                   SaleFanOut::Outlets{std::make_unique<CountingIsland>(reactions),
                                                       std::make_unique<SilentCelebration>(),
                                                       std::make_unique<CountingNotifier>(reactions),
                                                       std::make_unique<SilentSound>(),
                                                       std::make_unique<SilentWidgets>()},
                                   QDBusConnection::sessionBus()});
        context().insert(app);
        // The endpoint comes first because the source stores its id, and the signing secret is
        // filed under the source's keychainRef. All of it is in place before start() opens the
        // stream, so that no frame can arrive ahead of its source or secret.
        endpointID = waitForTask(model->createRelayEndpoint(QStringLiteral("Focus · Stripe"))).endpointID;
        source = fixtureSource(app.id, ProviderKind::stripe, endpointID);
        context().insert(source);
        awaitFuture(
            keychain.setString(secret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
        // Created before start() because the rates may arrive while the calls below are still
        // waiting. The final check accepts a signal already recorded and otherwise waits up to
        // five seconds for one.
        QSignalSpy ratesChanged(model.get(), &AppModel::fxRatesChanged);
        waitForTask(model->start());
        ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));
        // The first exchange-rate fetch runs at once.
        ASSERT_TRUE(!ratesChanged.isEmpty() || ratesChanged.wait(5000));
    }

    StoreContext& context() { return model->store().mainContext(); }

    // Loops because a change may lead to some state on the way to the wanted one; the five seconds
    // apply to each change, not to the whole wait. If the model is already in the wanted state it
    // returns at once, so it cannot by itself prove that a reconnect took place.
    bool waitForState(RelayConnectionState::Case wanted) {
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        while (model->relayState().state != wanted) {
            if (!changed.wait(5000))
                return false;
        }
        return true;
    }

    // POSTs a webhook to the relay's ingress as the provider would; gives the relay's frame id.
    QString postWebhook(const QByteArray& body, const QByteArray& signature) {
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Stripe-Signature", signature);
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        // The reply is passed as a parameter, which is copied into the coroutine's frame, rather
        // than captured in the lambda object. The unique_ptr keeps ownership while the task is
        // awaited.
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        // The relay answers 200 to a wrongly signed body as well, as the forged delivery further
        // down shows; judging the signature is left to the model.
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Relies on posts not overlapping: the newest frame is taken to be the one this call
        // caused.
        return relay.frames().last().id;
    }

    // Two calls with the same event id give two frames with different frame ids for one and the
    // same event, which is how a provider's repeat is played.
    QString postSignedCheckout(const QString& eventID) {
        const QByteArray body = stripeCheckoutBody(eventID, 1'500, QDateTime::currentDateTimeUtc());
        return postWebhook(body,
                           stripeSignatureHeader(secret.toUtf8(), body, QDateTime::currentDateTimeUtc()));
    }

    // Looks at the relay's accumulated list before waiting, so an acknowledgement that came before
    // this call counts too.
    bool waitForAcknowledgement(const QString& frameID) {
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        while (!relay.acknowledgements().contains(frameID)) {
            if (!acknowledged.wait(5000))
                return false;
        }
        return true;
    }

    // Acknowledgements arrive in order: once a later frame's has come, an earlier one left out was refused.
    void expectSettledWithout(const QString& frameID) {
        // An unsigned "{}" is rejected and still acknowledged, so the probe needs no sale to be
        // stored and works even while the sale table is renamed away.
        const QString probe = relay.deliver(endpointID, "{}");
        ASSERT_TRUE(waitForAcknowledgement(probe));
        EXPECT_FALSE(relay.acknowledgements().contains(frameID));
    }

    // Makes the model's own reads and writes of a table fail by renaming it through a second
    // connection to the same file. OPEN_READWRITE without the create flag makes a wrong path throw
    // instead of starting an empty database. The caller has to rename the table back.
    void renameTable(const char* from, const char* to) {
        SQLite::Database raw(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                             SQLite::OPEN_READWRITE);
        raw.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
    }

    // The order of the members matters: preferences, keyring, servers and scheduler stand above
    // the model that is given them, so they are built before it and destroyed after it.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    FakeRateServer rates;
    FXService fx{defaults, Clock::system(), rates.baseURL()};
    QNetworkAccessManager network;
    TestRelay relay;
    // Starts at the real time and then moves when a test tells it to, so timed work in the model
    // does not run merely because a test is slow.
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    // Stands above the model because the model's outlets hold references to it.
    Reactions reactions;
    std::unique_ptr<AppModel> model;
    TrackedApp app = fixtureApp(QStringLiteral("Focus"), 0, QStringLiteral("USD"));
    QString endpointID;
    Source source;
};

TEST_F(AppModelLiveTest, AWebhookBecomesOneSaleOneAlertAndOneAcknowledgement) {
    const QString first = postSignedCheckout(QStringLiteral("evt_live_1"));
    ASSERT_TRUE(waitForAcknowledgement(first));
    ASSERT_EQ(context().sales().size(), 1u);
    EXPECT_EQ(context().sales().front().amountMinor, 1'500);
    EXPECT_EQ(context().sales().front().sourceID, source.id);
    EXPECT_EQ(reactions.island, 1);
    EXPECT_EQ(relay.acknowledgements(), QStringList{first});

    // The provider sends the same event again: acknowledged, nothing new.
    const QString again = postSignedCheckout(QStringLiteral("evt_live_1"));
    ASSERT_TRUE(waitForAcknowledgement(again));
    EXPECT_EQ(context().sales().size(), 1u);
    EXPECT_EQ(reactions.island, 1);
    // The repeat has a frame id of its own, so there are two acknowledgements although one sale is
    // stored and one alert was raised.
    EXPECT_EQ(relay.acknowledgements(), (QStringList{first, again}));
}

TEST_F(AppModelLiveTest, TheWidgetSnapshotAfterEachBatchIsTheOneTheStoreGives) {
    for (const QString& eventID : {QStringLiteral("evt_snap_1"), QStringLiteral("evt_snap_2")})
        ASSERT_TRUE(waitForAcknowledgement(postSignedCheckout(eventID)));
    // An acknowledgement does not promise that the snapshot has been rebuilt, so the test waits
    // until both sales are counted in it.
    QSignalSpy changed(&model->fanOut(), &SaleFanOut::snapshotChanged);
    while (model->fanOut().snapshot().todaySalesCount < 2)
        ASSERT_TRUE(changed.wait(5000));
    // The expected snapshot is built afresh from the store with the same rates and preferences.
    // The scheduler's time stands still here, which keeps the moment from making a difference.
    EXPECT_EQ(model->fanOut().snapshot(),
              buildWidgetSnapshot(context(), model->fxRates(), scheduler.now(), Calendar::current(),
                                  {.defaults = defaults, .thumbnail = {}}));
}

TEST_F(AppModelLiveTest, AFailedIngestLeavesTheFrameForItsRedelivery) {
    // With its table gone the sale cannot be stored, and the frame must then stay unacknowledged,
    // or the relay would have no reason to send it again.
    renameTable("sale_event", "sale_event_away");
    const QString frame = postSignedCheckout(QStringLiteral("evt_live_2"));
    expectSettledWithout(frame);
    renameTable("sale_event_away", "sale_event");

    // The table is back by now. Opening the stream anew makes the relay send the unacknowledged
    // frame again, and this time it yields one sale and exactly one acknowledgement.
    model->relayStream().reconnect();
    ASSERT_TRUE(waitForAcknowledgement(frame));
    EXPECT_EQ(context().sales().size(), 1u);
    EXPECT_EQ(relay.acknowledgements().count(frame), 1);
}

TEST_F(AppModelLiveTest, UnknownEndpointsAndRejectedDeliveriesAreAcknowledgedAndDropped) {
    // Known to the relay, but no source in the store names this endpoint.
    const QString orphan = waitForTask(model->relay().createEndpoint(QStringLiteral("nobody"))).endpointID;
    const QString stray = relay.deliver(orphan, "{}");
    ASSERT_TRUE(waitForAcknowledgement(stray));

    const QByteArray body =
        stripeCheckoutBody(QStringLiteral("evt_forged"), 1'500, QDateTime::currentDateTimeUtc());
    const QString forged =
        postWebhook(body, stripeSignatureHeader("wrong", body, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(waitForAcknowledgement(forged));
    EXPECT_TRUE(context().sales().empty());
    EXPECT_EQ(reactions.island, 0);
    // Read from the store again, because the fixture's own source is a copy made before the
    // delivery and does not show the new status.
    const Source stored = *context().source(source.id);
    EXPECT_EQ(stored.status().status, SourceStatus::Case::error);
    EXPECT_FALSE(stored.statusMessage.value_or(QString()).isEmpty());
}

// The login manager on the test's session bus: only its own signal counts, so a connection takes its name.
class FakeLoginManager {
public:
    // Opens a named connection of its own, apart from the sessionBus() connection the model was
    // given, so that the signals come from the owner of the login service's name.
    FakeLoginManager()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1"))) {
        // Fails if another process already owns the name, which is why tests check registered()
        // before they rely on the signals.
        m_registered = m_bus.registerService(SleepWatcher::loginService);
    }
    ~FakeLoginManager() {
        m_bus.unregisterService(SleepWatcher::loginService);
        QDBusConnection::disconnectFromBus(QStringLiteral("login1"));
    }
    bool registered() const { return m_registered; }
    // True announces that the system is about to sleep, false that it has woken. Sending does not
    // wait for a receiver, so callers have to wait for the effect.
    void prepareForSleep(bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            SleepWatcher::loginPath, SleepWatcher::loginInterface, QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

TEST_F(AppModelLiveTest, SleepPausesTheStreamAndWakeReconnects) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    FakeLoginManager login;
    ASSERT_TRUE(login.registered());

    QSignalSpy closed(&relay, &TestRelay::streamClosed);
    login.prepareForSleep(true);
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::paused));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(relay.closeCodes(), QList<int>{1001});

    login.prepareForSleep(false);
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));
    // One connection from SetUp and one from waking. The count proves the reconnect, which the
    // state alone would not.
    EXPECT_EQ(relay.streamConnectionCount(), 2);
}

// A night's suspend stops the monotonic clock: the minutely poll pass, due during the night, runs on waking
// rather than a minute later; a call due after the night waits only for what is left of it.
TEST_F(AppModelLiveTest, AWakeRunsWhatFellDueDuringTheSleep) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    FakeLoginManager login;
    ASSERT_TRUE(login.registered());
    scheduler.advance(std::chrono::hours(1));
    bool lateCallRan = false;
    // Due ten hours from here. Eight of them pass in the sleep below, so two are left on waking:
    // the call must not have run after 1:59:59.999 and must run one millisecond later.
    scheduler.after(std::chrono::hours(10), model.get(), [&] { lateCallRan = true; });

    login.prepareForSleep(true);
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::paused));
    scheduler.sleep(std::chrono::hours(8));
    // The scheduler is not advanced between waking and this wait, so a finished pass can be put
    // down to the wake itself. The spy exists before the signal is sent, so a quick pass is not
    // missed.
    QSignalSpy passes(&model->poller(), &PollingService::passFinished);
    login.prepareForSleep(false);
    ASSERT_TRUE(passes.wait(5000));
    EXPECT_FALSE(lateCallRan);
    // The stream's own timers would judge the connection on the moved clock: it has done its part.
    ASSERT_TRUE(waitForState(RelayConnectionState::Case::connected));
    model->relayStream().stop();

    scheduler.advance(std::chrono::hours(2) - std::chrono::milliseconds(1));
    EXPECT_FALSE(lateCallRan);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(lateCallRan);
}

TEST_F(AppModelLiveTest, StartFetchesExchangeRatesOnceAndKeepsOneStream) {
    EXPECT_EQ(model->fxRates().day, QStringLiteral("2026-03-01"));
    EXPECT_EQ(model->fxRates().rates.at(QStringLiteral("USD")), 1.25);
    EXPECT_EQ(model->fanOut().rates(), model->fxRates());

    // SetUp has already started the model. A second start() must neither open another stream nor
    // fetch the rates again, so both counts stay at one.
    waitForTask(model->start());
    EXPECT_EQ(relay.streamConnectionCount(), 1);
    EXPECT_EQ(rates.requests().size(), 1);
}

} // namespace
