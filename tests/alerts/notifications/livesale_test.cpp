/*
 * Sends signed Stripe checkouts over HTTP to a test relay and follows them through a running
 * AppModel to its outlets. SetUp stores a goal, a relay endpoint, a source and its signing secret,
 * then starts the model and waits until the relay is connected. Each test delivers one checkout
 * and then looks at the island, the recorded celebrations, the sound counter and the fake
 * notification server. The model owns the outlets, so the fixture watches them through raw
 * pointers and through lists and counters that it keeps itself.
 */
#include "alerts/islandcontroller.h"
#include "alerts/notifications/notificationservice.h"
#include "core/appmodel.h"
#include "core/awaitfuture.h"
#include "core/fanout/celebration.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/widgetfeed/widgetcenter.h"
#include "islandfixtures.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/preferences.h"
#include "model/revenuegoal.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/desktopnotifications.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "sourcefixtures.h"
#include "support/currentlocale.h"
#include "support/fakenotificationserver.h"
#include "support/fakerateserver.h"
#include "support/manualscheduler.h"
#include "support/privatebus.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <qcoronetworkreply.h>

namespace {

struct RecordingCelebration : CelebrationPresenter {
    // Refers to the fixture's list, because the presenter itself is moved into the model and out
    // of the test's reach.
    QList<Celebration>& shown;
    explicit RecordingCelebration(QList<Celebration>& shown)
        : shown(shown) {}
    void show(const Celebration& celebration) override { shown.append(celebration); }
};

struct RecordingSound : SaleSoundPlayer {
    // A reference to the fixture's counter, which must outlive the player.
    int& played;
    explicit RecordingSound(int& played)
        : played(played) {}
    void play(SaleSound, bool) override { ++played; }
};

struct SilentWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

const QString secret = QStringLiteral("whsec_live");

// A Stripe sale as it arrives through the relay and the whole core, into the island, a notification on a
// fake server, the sound and the celebration.
class LiveSaleTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
        ASSERT_TRUE(server.start());
        rates.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        registerDefaultPreferences(defaults);
        defaults.set("relayBaseURL", relay.baseURL().toString());
        auto island = std::make_unique<IslandController>(
            scheduler,
            [] {
                // The second rectangle starts 32 lower and ends at the same bottom edge: 32 + 1168
                // = 1200.
                return islandGeometry({0, 0, 1920, 1200}, {0, 32, 1920, 1168}, std::nullopt);
            },
            [this](IslandController&) { return std::make_unique<RecordingWindow>(islandLog); });
        // Taken before the move below, which leaves the unique_ptr empty. The pointer is good for
        // as long as the model lives.
        islandController = island.get();
        auto notifier = std::make_unique<NotificationService>(notifications, defaults);
        service = notifier.get();
        model = std::make_unique<AppModel>(
            defaults,
            AppModel::LiveServices{
                keychain, fx, network, scheduler, Clock::system(),
                SaleFanOut::Outlets{std::move(island), std::make_unique<RecordingCelebration>(celebrations),
                                    std::move(notifier), std::make_unique<RecordingSound>(sounds),
                                    std::make_unique<SilentWidgets>()},
                bus.connect("app")});
        context().insert(app);
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        goal.setPeriod(GoalPeriod::day);
        // 1000 minor units are $10.00, so a single checkout of 1500, or $15.00, crosses the goal
        // from zero.
        goal.targetMinor = 1000;
        goal.currency = "USD";
        // Dated a day back, so that the goal is older than the sale that is to reach it.
        goal.createdAt = QDateTime::currentDateTimeUtc().addDays(-1);
        context().insert(goal);
        // The relay hands out the identifier, which both the source below and the hook address in
        // deliverCheckout need.
        endpointID = waitForTask(model->createRelayEndpoint("Focus · Stripe")).endpointID;
        const Source source = fixtureSource(app.id, ProviderKind::stripe, endpointID);
        context().insert(source);
        // The account name comes from the source's own keychain reference. The value has to be the
        // secret that deliverCheckout signs with, or the signature would not match.
        awaitFuture(
            keychain.setString(secret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
        waitForTask(model->start());
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        // The state is tested before each wait, so a connection made during start needs no further
        // signal. Changes to other states just go round the loop again, each with its own five
        // seconds.
        while (model->relayState().state != RelayConnectionState::Case::connected)
            ASSERT_TRUE(changed.wait(5000));
    }

    // Usable only once SetUp has built the model.
    StoreContext& context() { return model->store().mainContext(); }

    // Posts a signed checkout to the relay and waits until the app has acknowledged it.
    void deliverCheckout(const QString& eventID, const QByteArray& body) {
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The signature covers these exact bytes, so a test that alters the body has to do so
        // before calling this helper.
        request.setRawHeader("Stripe-Signature",
                             stripeSignatureHeader(secret.toUtf8(), body, QDateTime::currentDateTimeUtc()));
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        // Wraps the reply in a task that waitForTask can run. The pointer goes in as a parameter,
        // which is kept in the coroutine's frame, whereas a capture would live in the lambda
        // object.
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << qPrintable(eventID);
        // Takes the newest frame for the one just posted, which holds while checkouts are
        // delivered one at a time.
        const QString frameID = relay.frames().last().id;
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        // The acknowledgement may already be there, so the list is looked at before waiting.
        while (!relay.acknowledgements().contains(frameID))
            ASSERT_TRUE(acknowledged.wait(5000));
    }

    CurrentLocale english{"en_US"};
    PrivateBus bus;
    // "icon-static" is what makes the service attach the card image that the goal test measures.
    FakeNotificationServer server{bus.connect("server"), {"actions", "body", "icon-static"}};
    DesktopNotifications notifications{bus.connect("notifications")};
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    KeychainStore keychain{"com.pennyloft.app.secrets", std::make_unique<SecretMemoryBackend>()};
    FakeRateServer rates;
    FXService fx{defaults, Clock::system(), rates.baseURL()};
    QNetworkAccessManager network;
    TestRelay relay;
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    QStringList islandLog;
    QList<Celebration> celebrations;
    int sounds = 0;
    IslandController* islandController = nullptr;
    NotificationService* service = nullptr;
    // Declared after the bus, servers, network, scheduler and recording lists, so it is destroyed
    // before them and never outlives what it refers to.
    std::unique_ptr<AppModel> model;
    TrackedApp app = fixtureApp("Focus", 0, "USD");
    QString endpointID;
};

TEST_F(LiveSaleTest, ASaleCrossingAGoalReachesEveryOutlet) {
    QSignalSpy notified(&server, &FakeNotificationServer::notified);
    deliverCheckout("evt_goal", stripeCheckoutBody("evt_goal", 1'500, QDateTime::currentDateTimeUtc()));
    // The acknowledgement alone does not show that the notification has arrived, hence a wait of
    // its own.
    ASSERT_TRUE(notified.wait(5000));

    ASSERT_TRUE(islandController->current());
    const std::optional<Milestone>& milestone = islandController->current()->milestone;
    ASSERT_TRUE(milestone);
    EXPECT_TRUE(std::holds_alternative<Milestone::Goal>(milestone->value));
    EXPECT_TRUE(islandLog.contains("front"));
    ASSERT_EQ(celebrations.size(), 1);
    EXPECT_EQ(sounds, 1);
    ASSERT_EQ(server.posted().size(), 1);
    EXPECT_EQ(server.posted().constFirst().summary, "+$15.00 · Focus");
    // The body opens with the title of the same milestone that the island holds, so both outlets
    // are shown to agree.
    EXPECT_TRUE(server.posted().constFirst().body.startsWith(milestoneTitle(*milestone) + " · New purchase"))
        << server.posted().constFirst().body.toStdString();
    ASSERT_TRUE(server.posted().constFirst().image);
    EXPECT_EQ(server.posted().constFirst().image->height, 256) << "a milestone card";
}

// Sets no preference itself: it relies on the defaults that SetUp registers.
TEST_F(LiveSaleTest, ASandboxSaleWithSandboxAlertsOffReachesNone) {
    QByteArray body = stripeCheckoutBody("evt_test", 1'500, QDateTime::currentDateTimeUtc());
    body.replace(R"("livemode":true)", R"("livemode":false)");
    // QByteArray::replace does nothing when the pattern is absent. Without this check, a change in
    // the fixture's spelling would send a live sale instead.
    ASSERT_TRUE(body.contains(R"("livemode":false)"));
    deliverCheckout("evt_test", body);
    // The sale is stored all the same. This shows that it came through, so the silence checked
    // below is not that of a lost event.
    ASSERT_EQ(context().sales().size(), 1u);
    // Lets events that are already queued run before the test claims that nothing happened.
    QCoreApplication::processEvents();
    EXPECT_FALSE(islandController->current());
    EXPECT_TRUE(celebrations.isEmpty());
    EXPECT_EQ(sounds, 0);
    EXPECT_TRUE(server.posted().isEmpty());
}

} // namespace
