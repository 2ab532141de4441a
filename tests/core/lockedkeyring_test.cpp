#include "core/ingest/keychainstore.h"
#include "core/relay/relaystream.h"
#include "livecore.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/secretservicebackend.h"
#include "platform/userdefaults.h"
#include "support/keyringcontrol.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QByteArray signingSecret = "whsec_locked";

int unacknowledged(const TestRelay& relay) {
    return static_cast<int>(std::count_if(relay.frames().begin(), relay.frames().end(),
                                          [](const TestRelay::Frame& frame) { return !frame.acknowledged; }));
}

bool waitFor(QObject* sender, const char* signal, const std::function<bool()>& done) {
    QSignalSpy spy(sender, signal);
    while (!done()) {
        if (!spy.wait(10'000))
            return false;
    }
    return true;
}

// Unlocks again whatever the test did, for the tests after it on the session's keyring.
struct UnlockAtEnd {
    KeyringControl& control;
    ~UnlockAtEnd() { control.unlock(); }
};

// The session's real keyring locked through the Secret Service while deliveries arrive, plain ones (the
// signing secret cannot be read) and sealed ones (the device key cannot be read): nothing is acknowledged or
// stored, the stream does not reconnect over a minute, and after the unlock every delivery is stored once.
TEST(LockedKeyring, DeliveriesWaitForTheUnlockAndAreStoredOnce) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the private session bus and keyring of scripts/test";
    TemporaryHome home;
    TestRelay relay;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    // A service of its own, so that nothing else on this keyring is touched.
    KeychainStore keychain(QStringLiteral("com.pennyloft.app.secrets.test-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces),
                           std::make_unique<SecretServiceBackend>());
    LiveCore core(defaults, keychain, relay.baseURL());
    const QString endpointID = core.addStripeSource(signingSecret);
    const QString probeEndpoint =
        waitForTask(core.model().createRelayEndpoint(QStringLiteral("probe"))).endpointID;
    ASSERT_TRUE(core.startAndWaitUntilLive(10'000));
    KeyringControl control;
    const UnlockAtEnd unlockAtEnd{control};

    int posted = 0;
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        relay.setSealFrames(sealed);
        ASSERT_TRUE(control.lock());
        ASSERT_TRUE(waitFor(&core.model(), SIGNAL(keyringLockedChanged()),
                            [&] { return core.model().keyringLocked(); }));
        const int connections = relay.streamConnectionCount();
        for (int i = 0; i < 5; ++i, ++posted) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const QByteArray body = stripeCheckoutBody(QStringLiteral("evt_locked_%1").arg(posted), 900, now);
            relay.deliver(endpointID, body,
                          {{QStringLiteral("Stripe-Signature"),
                            QString::fromLatin1(stripeSignatureHeader(signingSecret, body, now))}});
        }
        if (sealed) {
            // The device key cannot be read: the stream waits, saying why.
            ASSERT_TRUE(waitFor(&core.model(), SIGNAL(relayStateChanged()), [&] {
                return core.model().relayState().state == RelayConnectionState::Case::failed;
            }));
            EXPECT_EQ(core.model().relayState().displayText(), "Error: The system keyring is locked.");
        } else {
            // Frames are handled in order: once the probe behind them is settled, they were refused.
            const QString probe = relay.deliver(probeEndpoint, "{}");
            ASSERT_TRUE(waitFor(&relay, SIGNAL(acknowledged(QString)),
                                [&] { return relay.acknowledgements().contains(probe); }));
        }
        core.scheduler().advance(std::chrono::minutes(1));
        QCoreApplication::processEvents();
        EXPECT_EQ(relay.streamConnectionCount(), connections);
        EXPECT_EQ(unacknowledged(relay), 5);
        EXPECT_EQ(core.model().store().mainContext().sales().size(), size_t(posted - 5));

        ASSERT_TRUE(control.unlock());
        ASSERT_TRUE(
            waitFor(&relay, SIGNAL(acknowledged(QString)), [&] { return unacknowledged(relay) == 0; }));
        EXPECT_FALSE(core.model().keyringLocked());
        EXPECT_EQ(core.model().store().mainContext().sales().size(), size_t(posted));
    }
    EXPECT_EQ(core.announcedSales(), posted);
}

} // namespace
