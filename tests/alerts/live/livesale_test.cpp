/*
 * Sends signed webhooks through a test relay into a complete AppModel and checks what comes out at
 * each outlet. SetUp builds the model on fake servers and a private bus, stores an app, a goal and
 * a source, and returns once the relay is connected. deliverCheckout then posts a body and waits
 * for the acknowledgement, after which the tests step the manual scheduler to let the island
 * start. Network, bus and sound run in real time and are waited for with timeouts. The controllers
 * and the sound player belong to the model; the fixture only keeps pointers to look inside them.
 */
#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationpanel.h"
#include "alerts/celebration/desktopcelebration.h"
#include "alerts/desktopisland.h"
#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"
#include "alerts/notifications/notificationservice.h"
#include "alerts/sounds/soundplayer.h"
#include "core/appmodel.h"
#include "core/awaitfuture.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/widgetfeed/widgetcenter.h"
#include "design/motion.h"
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
#include "support/nullsinkserver.h"
#include "support/privatebus.h"
#include "support/qmlmessages.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"
#include "tray/trayitem.h"

#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>
#include <iostream>
#include <qcoronetworkreply.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DashboardsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_TrayPlugin)

namespace {

// Fills the widget outlet, which the model requires, without doing anything.
struct SilentWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

// Used on both sides: stored in the keychain for the source and used to sign the posted bodies.
// The two must match for a delivery to be accepted.
const QString secret = QStringLiteral("whsec_live");

// A Stripe sale as it arrives through the relay and the whole core, into the application's own island and
// celebration windows on the test display, a notification on a fake server, a sound into a null sink and
// the tray item.
class LiveSaleTest : public testing::Test {
protected:
    // Once for the suite: Qt connects to the sound server it first finds and keeps it.
    static void SetUpTestSuite() {
        // A sink that fails to start is not an error. Its reason is kept, the environment variable
        // stays as it was, and the test leaves out the check of the sound stream.
        sink = std::make_unique<NullSinkServer>();
        sinkProblem = sink->startProblem();
        if (sinkProblem.isEmpty())
            qputenv("PULSE_SERVER", sink->server().toUtf8());
    }
    static void TearDownTestSuite() { sink.reset(); }

    void SetUp() override {
        // Skipping here also skips the test's body, so no test runs on a half-built fixture.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon did not start";
        Motion::setReduced(false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ASSERT_TRUE(server.start());
        rates.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        registerDefaultPreferences(defaults);
        // Set before the model is built and started, so that it connects to the test relay and not
        // to a default address.
        defaults.set("relayBaseURL", relay.baseURL().toString());
        auto island = makeDesktopIsland(scheduler, engine, std::nullopt);
        // The pointer is taken before ownership moves into the model below. It is valid only as
        // long as the model lives; the same goes for the celebration and the player.
        islandController = island.get();
        auto celebration = makeDesktopCelebration(scheduler, engine);
        celebrationController = celebration.get();
        auto player = std::make_unique<SoundPlayer>();
        soundPlayer = player.get();
        model = std::make_unique<AppModel>(
            defaults, AppModel::LiveServices{
                          keychain, fx, network, scheduler, Clock::system(),
                          SaleFanOut::Outlets{std::move(island), std::move(celebration),
                                              std::make_unique<NotificationService>(notifications, defaults),
                                              std::move(player), std::make_unique<SilentWidgets>()},
                          bus.connect("app")});
        // The tray item refers to the model, so it is made after it and, by the order of the
        // members, destroyed before it.
        trayItem = std::make_unique<TrayItem>(tray, engine, *model);
        context().insert(app);
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        goal.setPeriod(GoalPeriod::day);
        // Ten dollars in cents. A sale of 1,500 cents crosses it in one step, from 0 to $15.00.
        goal.targetMinor = 1000;
        goal.currency = "USD";
        // Dated a day back, so the goal is older than the sale that is to reach it.
        goal.createdAt = QDateTime::currentDateTimeUtc().addDays(-1);
        context().insert(goal);
        // The endpoint comes first because the source stores its ID, which is how a delivery to
        // that hook finds its source.
        endpointID = waitForTask(model->createRelayEndpoint("Focus · Stripe")).endpointID;
        const Source source = fixtureSource(app.id, ProviderKind::stripe, endpointID);
        context().insert(source);
        // The account name is derived from the source's own keychain reference. The secret is
        // stored before the model starts, so it is there for the first delivery.
        awaitFuture(
            keychain.setString(secret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
        waitForTask(model->start());
        // The spy exists before the state is first read, so a change in between is not lost. The
        // loop passes over intermediate states and does not wait at all when the relay is already
        // connected.
        QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
        while (model->relayState().state != RelayConnectionState::Case::connected)
            ASSERT_TRUE(changed.wait(5000));
    }

    StoreContext& context() { return model->store().mainContext(); }

    // Posts a signed checkout to the relay and waits until the app has acknowledged it.
    void deliverCheckout(const QString& eventID, const QByteArray& body) {
        // A failed assertion in here returns only from this helper, and the calling test carries
        // on.
        QNetworkRequest request(relay.hookURL(endpointID));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The signature covers the exact bytes of the body and the present time, so a test must
        // finish changing the body before it calls this.
        request.setRawHeader("Stripe-Signature",
                             stripeSignatureHeader(secret.toUtf8(), body, QDateTime::currentDateTimeUtc()));
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        // The reply is a parameter and not a capture: parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda if the coroutine outlived it.
        waitForTask([](QNetworkReply* pending) -> QCoro::Task<> { co_await pending; }(reply.get()));
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << qPrintable(eventID);
        // One delivery is made at a time, so the relay's last frame is the one just posted.
        const QString frameID = relay.frames().last().id;
        QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
        // The acknowledgement may have arrived while the reply was awaited, so the list is checked
        // before each wait.
        while (!relay.acknowledgements().contains(frameID))
            ASSERT_TRUE(acknowledged.wait(5000));
    }

    CurrentLocale english{"en_US"};
    // Ahead of everything that connects to it, so the bus is the last of them to go.
    PrivateBus bus;
    // Buttons need "actions" and the card's image needs an icon capability; without them the
    // notification would be refused or sent without a picture.
    FakeNotificationServer server{bus.connect("server"), {"actions", "body", "icon-static"}};
    DesktopNotifications notifications{bus.connect("notifications")};
    TemporaryHome home;
    // The path comes from the temporary home, which must therefore be declared first. The rate
    // server and the FX service follow the same rule.
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    KeychainStore keychain{"com.pennyloft.app.secrets", std::make_unique<SecretMemoryBackend>()};
    FakeRateServer rates;
    FXService fx{defaults, Clock::system(), rates.baseURL()};
    QNetworkAccessManager network;
    TestRelay relay;
    // Starts at the real time because the webhook bodies and signatures are stamped with it.
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    QmlMessages messages;
    // Before the model, whose island and celebration load their views in it.
    QQmlEngine engine;
    IslandController* islandController = nullptr;
    CelebrationController* celebrationController = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    std::unique_ptr<AppModel> model;
    QSystemTrayIcon tray;
    std::unique_ptr<TrayItem> trayItem;
    TrackedApp app = fixtureApp("Focus", 0, "USD");
    QString endpointID;

    static inline std::unique_ptr<NullSinkServer> sink;
    static inline QString sinkProblem;
};

TEST_F(LiveSaleTest, ASaleCrossingAGoalReachesEveryOutlet) {
    // The notification can be posted as soon as the sale has been taken in, so the spy is set up
    // before the delivery.
    QSignalSpy notified(&server, &FakeNotificationServer::notified);
    QSignalSpy trayChanged(trayItem.get(), &TrayItem::labelChanged);
    deliverCheckout("evt_goal", stripeCheckoutBody("evt_goal", 1'500, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(notified.wait(5000));

    // The island's panel is up on the display, its card the goal's: the runner starts on the turn after
    // the batch was handed over, on the test's clock.
    scheduler.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(islandController->current());
    const std::optional<Milestone>& milestone = islandController->current()->milestone;
    ASSERT_TRUE(milestone);
    EXPECT_TRUE(std::holds_alternative<Milestone::Goal>(milestone->value));
    auto* islandPanel = dynamic_cast<IslandPanel*>(islandController->panel());
    ASSERT_NE(islandPanel, nullptr);
    EXPECT_TRUE(islandPanel->isVisible());

    // The celebration covers the screen.
    ASSERT_TRUE(celebrationController->current());
    EXPECT_TRUE(std::holds_alternative<Milestone::Goal>(celebrationController->current()->milestone.value));
    ASSERT_NE(celebrationController->panel(), nullptr);
    IslandPanel& celebrationPanel = static_cast<CelebrationPanel*>(celebrationController->panel())->window();
    EXPECT_TRUE(celebrationPanel.isVisible());
    // The celebration takes the screen's whole geometry, not just the area left beside panels.
    EXPECT_EQ(celebrationPanel.size(), QGuiApplication::primaryScreen()->geometry().size());

    ASSERT_EQ(server.posted().size(), 1);
    // 1,500 cents, followed by the app's name. The milestone goes into the body, ahead of the
    // plain purchase text.
    EXPECT_EQ(server.posted().constFirst().summary, "+$15.00 · Focus");
    EXPECT_TRUE(server.posted().constFirst().body.startsWith(milestoneTitle(*milestone) + " · New purchase"))
        << server.posted().constFirst().body.toStdString();
    ASSERT_TRUE(server.posted().constFirst().image);
    EXPECT_EQ(server.posted().constFirst().image->height, 256) << "a milestone card";

    // One sound, and with a sound server it plays into the sink.
    EXPECT_TRUE(soundPlayer->lastPlayed());
    if (sinkProblem.isEmpty()) {
        // The sale and the goal it reaches share one voice. Without a sound server only the choice
        // of a sound is checked.
        ASSERT_EQ(soundPlayer->voices().size(), 1u);
        EXPECT_TRUE(QTest::qWaitFor([] { return sink->hasStream(); }, 5000)) << "no stream reached the sink";
    } else {
        std::cerr << "The sound's output is not checked: " << sinkProblem.toStdString() << "\n";
    }

    // The tray flashes the sale.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.toolTip() == "+$15.00"; }, 5000))
        << tray.toolTip().toStdString();
    EXPECT_EQ(trayItem->label().tone, MenuBarLabel::Tone::sale);
    EXPECT_EQ(messages.warnings(), QStringList()) << "the views loaded cleanly";
}

TEST_F(LiveSaleTest, ASandboxSaleWithSandboxAlertsOffReachesNone) {
    QByteArray body = stripeCheckoutBody("evt_test", 1'500, QDateTime::currentDateTimeUtc());
    // Changed before signing, so the signature still fits.
    body.replace(R"("livemode":true)", R"("livemode":false)");
    // replace() does nothing when the text is not found. Without this check, a differently spaced
    // body would go out as a live sale.
    ASSERT_TRUE(body.contains(R"("livemode":false)"));
    deliverCheckout("evt_test", body);
    // The sale is stored all the same, so the silence checked below is a decision about alerts and
    // not a lost delivery.
    ASSERT_EQ(context().sales().size(), 1u);
    // Gives the outlets the same chance to act as in the test above; otherwise "nothing happened"
    // could just mean "not yet".
    QCoreApplication::processEvents();
    scheduler.advance(std::chrono::milliseconds(0));
    EXPECT_FALSE(islandController->current());
    // No panel exists at all: it is made when there is something to show.
    EXPECT_EQ(islandController->panel(), nullptr);
    EXPECT_FALSE(celebrationController->current());
    EXPECT_FALSE(soundPlayer->lastPlayed());
    EXPECT_TRUE(server.posted().isEmpty());
    EXPECT_FALSE(model->fanOut().flashingSale());
    EXPECT_NE(trayItem->label().tone, MenuBarLabel::Tone::sale);
}

} // namespace
