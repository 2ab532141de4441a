/*
 * Starts the core on store files it cannot use and checks what the in-memory fallback leaves
 * alone: deliveries queued at the relay, the damaged file and the widget snapshot. Each test
 * damages the file, runs a core in an inner block so that it is gone before the results are read,
 * then starts another core on a usable file. The defaults and the keychain outlive the cores, so a
 * later run still has the source that an earlier one added.
 */
#include "core/ingest/keychainstore.h"
#include "livecore.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/secretmemorybackend.h"
#include "platform/userdefaults.h"
#include "shared/widget/widgetsnapshot.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray signingSecret = "whsec_fallback";

QString storePath() {
    return QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Counts over all frames the relay has recorded, so the result adds up across the rounds of a
// test.
int unacknowledged(const TestRelay& relay) {
    return static_cast<int>(std::count_if(relay.frames().begin(), relay.frames().end(),
                                          [](const TestRelay::Frame& frame) { return !frame.acknowledged; }));
}

// While the store runs in memory the core neither connects nor polls: what the relay queued meanwhile is
// still there after quitting, and the next start on a working file stores each delivery once.
TEST(StoreFallback, DeliveriesWaitAtTheRelayUntilTheFileIsBack) {
    TemporaryHome home;
    TestRelay relay;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    QString endpointID;
    {
        // The first run creates the store file and the endpoint. Its core is destroyed before the
        // file is copied as the good state.
        LiveCore core(defaults, keychain, relay.baseURL());
        endpointID = core.addStripeSource(signingSecret);
    }
    const QByteArray good = readFile(storePath());
    ASSERT_FALSE(good.isEmpty());

    // Three ways to be unusable: bytes that are no SQLite file, a file cut to a third of its
    // length, and an intact database whose schema version is far too new.
    const std::function<QByteArray()> damaged[] = {
        [] { return QByteArray(8192, '\x5a'); },
        [&] { return good.left(good.size() / 3); },
        [&] {
            // Bytes 18 and 19 are the write and read versions of the file format, where 1 means no
            // write-ahead log. The version below is 0x0001869f: 65536 + 134 * 256 + 159 = 99999.
            QByteArray newer = good;
            // user_version at offset 60, big-endian; 18 and 19 back to the rollback journal.
            newer[18] = newer[19] = 1;
            newer[60] = 0, newer[61] = 1, newer[62] = char(0x86), newer[63] = char(0x9f); // 99999
            return newer;
        },
    };
    // Runs on through the rounds, so event ids never repeat: evt_wait_0 to 4, then 5 to 9, then 10
    // to 14. It is also the number of deliveries the relay should hold.
    int posted = 0;
    for (const auto& make : damaged) {
        SCOPED_TRACE(posted);
        const QByteArray bytes = make();
        writeFile(storePath(), bytes);
        const int requestsBefore = static_cast<int>(relay.requests().size());
        {
            LiveCore core(defaults, keychain, relay.baseURL());
            ASSERT_TRUE(core.model().store().isInMemory());
            QSignalSpy ratesChanged(&core.model(), &AppModel::fxRatesChanged);
            waitForTask(core.model().start());
            // Rates still come; the first fetch has to be over before the core goes.
            ASSERT_TRUE(!ratesChanged.isEmpty() || ratesChanged.wait(5000));
            for (int i = 0; i < 5; ++i, ++posted) {
                const QByteArray body = stripeCheckoutBody(QStringLiteral("evt_wait_%1").arg(posted), 1'000,
                                                           QDateTime::currentDateTimeUtc());
                relay.deliver(endpointID, body,
                              {{QStringLiteral("Stripe-Signature"),
                                QString::fromLatin1(stripeSignatureHeader(
                                    signingSecret, body, QDateTime::currentDateTimeUtc()))}});
            }
            // Lets work queued by the deliveries run first, so that a connection attempt would
            // show in the state.
            QCoreApplication::processEvents();
            EXPECT_EQ(core.model().relayState().state, RelayConnectionState::Case::idle);
        }
        EXPECT_EQ(relay.streamConnectionCount(), 0);
        // Compared with the count from before this round, because adding the source may have made
        // requests of its own.
        EXPECT_EQ(relay.requests().size(), requestsBefore);
        // Nothing is acknowledged between rounds, so this is 5, then 10, then 15.
        EXPECT_EQ(unacknowledged(relay), posted);
        // The fallback must leave the unusable file byte for byte as it was, so that its contents
        // can still be recovered.
        EXPECT_EQ(readFile(storePath()), bytes);
    }

    writeFile(storePath(), good);
    LiveCore core(defaults, keychain, relay.baseURL());
    ASSERT_FALSE(core.model().store().isInMemory());
    ASSERT_TRUE(core.startAndWaitUntilLive(10'000));
    QSignalSpy acknowledged(&relay, &TestRelay::acknowledged);
    // The count is taken anew after each signal, and the five seconds apply to each wait, not to
    // the whole catch-up.
    while (unacknowledged(relay) > 0)
        ASSERT_TRUE(acknowledged.wait(5000));
    EXPECT_EQ(core.model().store().mainContext().sales().size(), size_t(posted));
    // Fifteen stored and fifteen announced: a delivery handled twice or stored silently would make
    // one of the two differ.
    EXPECT_EQ(core.announcedSales(), posted);
}

// The desktop widgets read the snapshot file, not the store: the empty fallback must not tell them $0.
TEST(StoreFallback, TheWidgetSnapshotOnDiskIsLeftAsItIs) {
    TemporaryHome home;
    TestRelay relay;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    const QString snapshotPath = *WidgetSnapshot::fileURL();
    // No core has run in this home yet, so the directory for the store file is made here.
    QDir().mkpath(AppGroup::containerPath());
    // Text that no snapshot would contain, so a rewrite of the file shows as a difference.
    const QByteArray earlier = R"({"written":"by the last run on the file store"})";
    writeFile(snapshotPath, earlier);
    writeFile(storePath(), QByteArray(8192, '\x5a'));
    {
        LiveCore core(defaults, keychain, relay.baseURL());
        ASSERT_TRUE(core.model().store().isInMemory());
        QSignalSpy ratesChanged(&core.model(), &AppModel::fxRatesChanged);
        // Asks for the snapshot directly; the start and the rate change below are further
        // occasions to write it.
        core.model().refreshWidgetSnapshot();
        waitForTask(core.model().start());
        // A rate change rebuilds the snapshot too.
        ASSERT_TRUE(!ratesChanged.isEmpty() || ratesChanged.wait(5000));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(readFile(snapshotPath).toStdString(), earlier.toStdString());

    // With the damaged file gone, the core creates a new one. The same refresh call now has to
    // replace the marker, which proves that the earlier check did not pass merely because the call
    // does nothing.
    QFile::remove(storePath());
    LiveCore core(defaults, keychain, relay.baseURL());
    ASSERT_FALSE(core.model().store().isInMemory());
    core.model().refreshWidgetSnapshot();
    EXPECT_NE(readFile(snapshotPath), earlier);
}

} // namespace
