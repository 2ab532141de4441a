/*
 * Follows what DesktopStatus reports about the relay connection, the keyring and notifications
 * while a live AppModel runs against local test servers. The fixture wires the model to a
 * memory-backed keychain that can be told to fail, and the tests then build a DesktopStatus over
 * that model and keychain. State changes arrive through the event loop, so waitUntil checks a
 * condition again after each changed signal.
 */
#include "app/desktopstatus.h"

#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaystream.h"
#include "core/systemscheduler.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "platform/secretbackend.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "support/fakerateserver.h"
#include "support/quietalertoutlets.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The live core against the test relay, with a keyring that can be taken away.
class DesktopStatusTest : public testing::Test {
protected:
    // The relay address and the rate answer are in place before the model is built. The raw
    // backend pointer is taken before the move, because KeychainStore owns the backend afterwards;
    // it stays valid as long as the keychain does.
    DesktopStatusTest() {
        defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
        rateServer.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
        auto backend = std::make_unique<SecretMemoryBackend>();
        secrets = backend.get();
        keychain = std::make_unique<KeychainStore>("com.pennyloft.app.secrets", std::move(backend));
        model = std::make_unique<AppModel>(
            defaults, AppModel::LiveServices{*keychain, rates, network, scheduler, Clock::system(),
                                             quietAlertOutlets(), QDBusConnection::sessionBus()});
    }

    // Returns at once if the condition already holds. The 5000 ms apply to each signal and not to
    // the whole wait, and a condition that comes true without a changed signal goes unnoticed
    // until the next one.
    bool waitUntil(DesktopStatus& status, const std::function<bool()>& done) {
        QSignalSpy changed(&status, &DesktopStatus::changed);
        while (!done()) {
            if (!changed.wait(5000))
                return false;
        }
        return true;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse. The
    // defaults file lies in the temporary home, rates needs the server's address, and the model
    // comes last so that it goes before the services it refers to.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("defaults.json")};
    TestRelay relay;
    SecretMemoryBackend* secrets = nullptr;
    std::unique_ptr<KeychainStore> keychain;
    FakeRateServer rateServer;
    FXService rates{defaults, Clock::system(), rateServer.baseURL()};
    QNetworkAccessManager network;
    SystemScheduler scheduler;
    std::unique_ptr<AppModel> model;
};

} // namespace

TEST_F(DesktopStatusTest, WithoutAKeyringTheRelayRetriesAndTheWindowSaysWhy) {
    // The failure is set before start(), so the relay's first attempt already finds no keyring.
    secrets->failWith(SecretBackendError(SecretBackendError::Kind::unavailable, 2, "no keyring"));
    DesktopStatus status(*model, *keychain, QDBusConnection::sessionBus());
    // Watching starts before the model does, since the rates may arrive while waitForTask is still
    // running.
    QSignalSpy ratesChanged(model.get(), &AppModel::fxRatesChanged);
    waitForTask(model->start());
    // The first rate fetch runs at once; it has to be over before the model goes.
    ASSERT_TRUE(!ratesChanged.isEmpty() || ratesChanged.wait(5000));

    ASSERT_TRUE(waitUntil(status, [&] { return status.keyringMissing(); }));
    EXPECT_EQ(status.relayState(), "retrying");
    EXPECT_TRUE(status.relayText().startsWith("Reconnecting")) << status.relayText().toStdString();
    // Why the last attempt failed is told under the countdown, not only in the log.
    EXPECT_FALSE(status.relayFailure().isEmpty());
    QSignalSpy ticks(&status, &DesktopStatus::changed);
    status.refreshCountdown();
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(status.missing().contains(DesktopStatus::noKeyringText));
    EXPECT_TRUE(relay.requests().isEmpty()) << "nothing may reach the relay without the keyring";

    // The keyring comes up: the next connection goes live and the line goes away.
    secrets->failWith(std::nullopt);
    // Asks for a new attempt now, so the test need not sit out the countdown.
    model->relayStream().reconnect();
    ASSERT_TRUE(waitUntil(status, [&] { return status.relayState() == "connected"; }));
    EXPECT_FALSE(status.keyringMissing());
    EXPECT_FALSE(status.missing().contains(DesktopStatus::noKeyringText));
    EXPECT_EQ(status.relayText(), "Live");
    EXPECT_TRUE(status.relayFailure().isEmpty());
    // Nothing counts down while connected.
    ticks.clear();
    status.refreshCountdown();
    EXPECT_EQ(ticks.count(), 0);
}

TEST_F(DesktopStatusTest, WithoutASessionBusNotificationsAreMissing) {
    // A QDBusConnection made from a name nobody connected is a disconnected one. The model is not
    // started, hence "idle", and comparing the whole list also shows that the keyring is not
    // reported missing.
    const DesktopStatus status(*model, *keychain, QDBusConnection(QStringLiteral("never connected")));
    EXPECT_EQ(status.missing(), QStringList({DesktopStatus::noNotificationsText}));
    EXPECT_EQ(status.relayState(), "idle");
}
