/*
 * Posts signed webhooks to a TestRelay and compares the relay's record of frames and
 * acknowledgements with the rows in the SQLite file. One test runs LiveCore in this process; the
 * other two run it through CoreProcess, whose `killed` signal leads to a check of the file, a new
 * child and the next planned kill. That child runs the last test below, which an environment
 * variable switches on, and reports its endpoint on stdout. The rule checked throughout is that a
 * sale is in the file before its frame is acknowledged.
 */
#include "awaitfuture.h"
#include "core/ingest/keychainstore.h"
#include "coreprocess.h"
#include "livecore.h"
#include "model/providerkind.h"
#include "model/saleidentity.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/secretmemorybackend.h"
#include "platform/secretservicebackend.h"
#include "platform/userdefaults.h"
#include "shared/widget/widgetsnapshot.h"
#include "support/stripewebhook.h"
#include "support/temporaryhome.h"
#include "support/testrelay.h"
#include "support/waitfortask.h"
#include "webhookflood.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <sys/prctl.h>

// Thousands of webhooks through a relay that drops the stream and repeats frames, first to a core in this
// process, then to a core in a child process that is killed at random moments and started again on the same
// store and keyring.
namespace {

constexpr int webhookCount = 2000;
// 2000 frames hold 13 full runs of 150, and 13 is the least number of stream connections the
// in-process test accepts.
constexpr int dropEveryFrames = 150;
constexpr int duplicateEveryNthFrame = 50;
constexpr int unacknowledgedWindow = 20;
constexpr int plannedKills = 12;
// A fixed seed repeats the same draws in each run, though the moment a kill lands still depends on
// timing.
constexpr unsigned killSeed = 20261218;
// Signs the webhooks and is also given to the source, in this process or in the child, so both
// sides agree without passing it across.
const QByteArray signingSecret = "whsec_reliability";

void injectFaults(TestRelay& relay) {
    relay.dropStreamAfterFrames(dropEveryFrames);
    relay.duplicateEveryNthFrame(duplicateEveryNthFrame);
}

QString storePath() {
    return QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite"));
}

// The store file as another program reads it.
struct StoreFile {
    // First row of SQLite's integrity check, which is "ok" when it finds no damage.
    std::string integrity;
    QSet<QString> saleIDs;
    // Counts keys found in more than one row, not the surplus rows: a purchase stored three times
    // adds one.
    int purchasesStoredTwice = 0;

    // Uses a read-only connection of its own, so it sees only committed rows and throws on a
    // missing file instead of creating it. The three queries share no transaction; the child tests
    // therefore read while no child is running.
    static StoreFile read() {
        SQLite::Database database(storePath().toStdString(), SQLite::OPEN_READONLY);
        StoreFile file;
        file.integrity = database.execAndGet("PRAGMA integrity_check").getString();
        SQLite::Statement ids(database, "SELECT id FROM sale_event");
        while (ids.executeStep())
            file.saleIDs.insert(QString::fromStdString(ids.getColumn(0).getString()));
        file.purchasesStoredTwice = database
                                        .execAndGet("SELECT COUNT(*) FROM (SELECT dedupe_key FROM sale_event "
                                                    "GROUP BY dedupe_key HAVING COUNT(*) > 1)")
                                        .getInt();
        return file;
    }
};

// Derives the ID from the event's own id, so a repeated event leads to the same sale.
QString saleIDOfFrame(const TestRelay::Frame& frame) {
    const nlohmann::json event = nlohmann::json::parse(frame.body.toStdString());
    return saleEventID(ProviderKind::stripe, QString::fromStdString(event.at("id").get<std::string>()));
}

// Every acknowledged frame has its sale in the file, and the file holds nothing but posted sales, each once.
void expectNothingLostOrDoubled(const TestRelay& relay, const StoreFile& file) {
    EXPECT_EQ(file.integrity, "ok");
    EXPECT_EQ(file.purchasesStoredTwice, 0);
    QSet<QString> posted;
    int lost = 0;
    for (const TestRelay::Frame& frame : relay.frames()) {
        const QString saleID = saleIDOfFrame(frame);
        posted.insert(saleID);
        // Only this direction counts as loss. A sale stored without an acknowledgement is allowed,
        // because the core can be killed between the two steps, and the relay's repeat must then
        // not store it again.
        if (frame.acknowledged && !file.saleIDs.contains(saleID))
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "acknowledged frames whose sale is not stored";
    // subtract changes the set it is called on, hence the copy of the const file's IDs.
    EXPECT_TRUE(QSet<QString>(file.saleIDs).subtract(posted).isEmpty()) << "sales that were never posted";
}

// Holds only once the run is finished. Repeats don't count as frames of their own, so 2000 frames
// and 2000 distinct stored IDs, all of them posted, mean one sale per webhook.
void expectEverySaleStoredOnceAndAcknowledged(const TestRelay& relay, const StoreFile& file) {
    expectNothingLostOrDoubled(relay, file);
    EXPECT_EQ(relay.frames().size(), webhookCount);
    EXPECT_EQ(file.saleIDs.size(), webhookCount);
    const auto unacknowledged = std::count_if(relay.frames().begin(), relay.frames().end(),
                                              [](const TestRelay::Frame& f) { return !f.acknowledged; });
    EXPECT_EQ(unacknowledged, 0);
}

QString progress(const TestRelay& relay) {
    return QStringLiteral("%1 frames, %2 acknowledgements, %3 stream connections")
        .arg(relay.frames().size())
        .arg(relay.acknowledgements().size())
        .arg(relay.streamConnectionCount());
}

// The pipeline's line per batch would fill the test log thousands of times over.
struct QuietPipelineLog {
    QuietPipelineLog() { QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false")); }
    // Setting rules replaces the earlier ones, so the empty text removes this rule and any others
    // set the same way.
    ~QuietPipelineLog() { QLoggingCategory::setFilterRules(QString()); }
};

// Runs the event loop until the flood is done, `stop` is set or the time is up; false unless done.
bool runUntilDone(WebhookFlood& flood, const bool& stop, int timeoutMilliseconds) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&flood, &WebhookFlood::done, &loop, &QEventLoop::quit);
    QTimer watch;
    // A plain bool sends no signal, so the loop polls it every 100 ms. It is held by reference
    // because a handler changes it while the loop runs.
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (stop)
            loop.quit();
    });
    deadline.start(timeoutMilliseconds);
    watch.start(100);
    flood.start();
    // If start() already finished the flood, `done` came before the loop ran and its quit had no
    // effect; entering the loop would then wait for the deadline.
    if (!flood.isDone())
        loop.exec();
    return flood.isDone();
}

// A relay and the core in a child process, on a keyring service of their own.
struct ChildCoreRun {
    // Members are built in this order and destroyed in reverse: the core needs the home's path,
    // the relay's URL and the service name, and must go before them.
    TemporaryHome home;
    TestRelay relay;
    // The random part keeps the run away from other secrets in the keyring. The name stays the
    // same across restarts, so a new child finds what the first one saved.
    QString service = QStringLiteral("com.pennyloft.app.secrets.test-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainStore keychain{service, std::make_unique<SecretServiceBackend>()};
    CoreProcess core{relay.baseURL(), service, QDir(home.path()).filePath(QStringLiteral("core.log"))};

    // Runs before the members are destroyed, and waits so that the deletion has ended while the
    // keychain still exists.
    ~ChildCoreRun() { awaitFuture(keychain.deleteAll({})); }

    // Starts the first child and waits until it has set up its source; false when it did not.
    bool spawnFirst() {
        // The endpoint report, an early exit and the 60-second limit all quit the same loop, so
        // the endpoint ID, not the signal, tells whether set-up worked.
        QEventLoop setup;
        QObject::connect(&core, &CoreProcess::endpointReported, &setup, &QEventLoop::quit);
        QObject::connect(&core, &CoreProcess::endedByItself, &setup, &QEventLoop::quit);
        QTimer::singleShot(60'000, &setup, &QEventLoop::quit);
        core.spawn();
        setup.exec();
        return !core.endpointID().isEmpty();
    }

    void killAndWait() {
        // Without a running child no `killed` signal would come, and the loop below would never
        // end.
        if (!core.isRunning())
            return;
        QEventLoop last;
        QObject::connect(&core, &CoreProcess::killed, &last, &QEventLoop::quit);
        core.kill();
        last.exec();
    }
};

TEST(ReliabilityRun, DroppedAndRepeatedFramesStoreEverySaleOnce) {
    TemporaryHome home;
    QuietPipelineLog quiet;
    TestRelay relay;
    injectFaults(relay);
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain{QStringLiteral("com.pennyloft.app.secrets"),
                           std::make_unique<SecretMemoryBackend>()};
    LiveCore core(defaults, keychain, relay.baseURL());
    // The source has to exist before the core starts, since the flood posts to its endpoint.
    const QString endpointID = core.addStripeSource(signingSecret);
    ASSERT_TRUE(core.startAndWaitUntilLive(10'000));

    WebhookFlood flood(relay, endpointID, signingSecret, webhookCount, unacknowledgedWindow);
    // No child process can end early here, so only the flood or the deadline stops the wait.
    const bool never = false;
    ASSERT_TRUE(runUntilDone(flood, never, 300'000)) << progress(relay).toStdString();
    EXPECT_EQ(flood.refusedPosts(), 0);

    expectEverySaleStoredOnceAndAcknowledged(relay, StoreFile::read());
    // Repeated frames must not be announced again either, so the count is exact.
    EXPECT_EQ(core.announcedSales(), webhookCount);
    // The faults did happen: the stream was dropped over and over, and repeats were acknowledged again.
    EXPECT_GE(relay.streamConnectionCount(), webhookCount / dropEveryFrames);
    EXPECT_GT(relay.acknowledgements().size(), webhookCount);
}

TEST(ReliabilityRun, AKilledCoreLosesNothingAcknowledgedAndStoresNothingTwice) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the private session bus and keyring of scripts/test";
    ChildCoreRun child;
    TestRelay& relay = child.relay;
    CoreProcess& core = child.core;
    injectFaults(relay);
    ASSERT_TRUE(child.spawnFirst()) << core.logTail().toStdString();

    // A quarter of the kills fall into start-up; the others come a few milliseconds after a random number of
    // acknowledgements, while a later frame is on its way through the core.
    std::mt19937 random(killSeed);
    // Both ends are included, so draw(0, 3) == 0 is true one time in four.
    const auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int kills = 0;
    // The acknowledgement count that sets off the next kill, or empty when none waits on a count.
    // With 300 so far and a draw of 40 it is 340.
    std::optional<qsizetype> killAtAcknowledgements;
    QTimer killTimer;
    killTimer.setSingleShot(true);
    QObject::connect(&killTimer, &QTimer::timeout, &core, &CoreProcess::kill);
    const auto planKill = [&] {
        killAtAcknowledgements.reset();
        // After the last planned kill the child is left alone, so that it can finish the flood.
        if (kills >= plannedKills)
            return;
        if (draw(0, 3) == 0)
            killTimer.start(draw(50, 800));
        else
            killAtAcknowledgements = relay.acknowledgements().size() + draw(1, 250);
    };
    QObject::connect(&relay, &TestRelay::acknowledged, &core, [&] {
        if (killAtAcknowledgements && relay.acknowledgements().size() >= *killAtAcknowledgements) {
            // Cleared before the timer starts; otherwise each acknowledgement during the delay of
            // up to 30 ms would start the timer afresh and put off the kill.
            killAtAcknowledgements.reset();
            killTimer.start(draw(0, 30));
        }
    });

    // The first child's endpoint serves the whole flood, because later children find the same
    // source in the store.
    WebhookFlood flood(relay, core.endpointID(), signingSecret, webhookCount, unacknowledgedWindow);
    bool endedByItself = false;
    QObject::connect(&core, &CoreProcess::endedByItself, &core, [&](int exitCode) {
        endedByItself = true;
        ADD_FAILURE() << "the core ended with " << exitCode << " without being killed\n"
                      << core.logTail().toStdString();
    });
    QObject::connect(&core, &CoreProcess::killed, &core, [&] {
        ++kills;
        SCOPED_TRACE(testing::Message() << "after kill " << kills << ", " << progress(relay).toStdString());
        // Checked before the next spawn, while nothing writes to the file.
        expectNothingLostOrDoubled(relay, StoreFile::read());
        // The snapshot is replaced whole or not at all.
        if (const std::optional<QString> snapshot = WidgetSnapshot::fileURL(); QFile::exists(*snapshot))
            EXPECT_TRUE(WidgetSnapshot::read(*snapshot).has_value());
        // Also applies to the final killAndWait, which must not bring up another child.
        if (flood.isDone())
            return;
        core.spawn();
        planKill();
    });

    planKill();
    const bool done = runUntilDone(flood, endedByItself, 400'000);
    // Cancels a kill still pending, so that the last one is made by killAndWait below.
    killTimer.stop();
    killAtAcknowledgements.reset();
    EXPECT_TRUE(done) << progress(relay).toStdString() << "\n" << core.logTail().toStdString();
    EXPECT_EQ(flood.refusedPosts(), 0);
    // Depends on the draws fitting the flood: twelve waits of up to 250 acknowledgements could
    // reach 3000, so another seed or a smaller webhookCount may finish before the twelfth kill. It
    // stands before killAndWait, which raises the count once more.
    EXPECT_EQ(kills, plannedKills);

    child.killAndWait();
    expectEverySaleStoredOnceAndAcknowledged(relay, StoreFile::read());
}

// As above, but the webhooks wait at the relay before the core connects: a night's sales caught up in
// batches, with the core killed while it stores them.
TEST(ReliabilityRun, AKilledCoreCatchingUpABacklogLosesNothingAcknowledgedAndStoresNothingTwice) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the private session bus and keyring of scripts/test";
    constexpr int backlogKills = 6;
    ChildCoreRun child;
    TestRelay& relay = child.relay;
    CoreProcess& core = child.core;
    // A dropped connection loses what its catch-up had not yet written, so the kills alone end connections.
    relay.duplicateEveryNthFrame(duplicateEveryNthFrame);
    ASSERT_TRUE(child.spawnFirst()) << core.logTail().toStdString();
    // This child only creates the source. It is killed before any webhook is delivered and before
    // the handler below is connected, so it isn't counted.
    child.killAndWait();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < webhookCount; ++index) {
        // The body gets a time 400 days back but the signature the present one. The signature
        // covers these exact bytes, so the same array must be delivered.
        const QByteArray body =
            stripeCheckoutBody(WebhookFlood::eventID(index), 1'000 + index, now.addDays(-400));
        relay.deliver(core.endpointID(), body,
                      {{QStringLiteral("Stripe-Signature"),
                        QString::fromLatin1(stripeSignatureHeader(signingSecret, body, now))}});
    }

    std::mt19937 random(killSeed);
    int kills = 0;
    std::optional<qsizetype> killAtAcknowledgements;
    QTimer killTimer;
    killTimer.setSingleShot(true);
    QObject::connect(&killTimer, &QTimer::timeout, &core, &CoreProcess::kill);
    // Would be true for an empty list, but the loop above has already filled the relay.
    const auto allAcknowledged = [&] {
        return std::all_of(relay.frames().begin(), relay.frames().end(),
                           [](const TestRelay::Frame& f) { return f.acknowledged; });
    };
    QEventLoop run;
    QObject::connect(&relay, &TestRelay::acknowledged, &core, [&] {
        if (killAtAcknowledgements && relay.acknowledgements().size() >= *killAtAcknowledgements) {
            killAtAcknowledgements.reset();
            killTimer.start(std::uniform_int_distribution<int>(0, 30)(random));
        }
        if (allAcknowledged())
            run.quit();
    });
    QObject::connect(&core, &CoreProcess::killed, &core, [&] {
        ++kills;
        SCOPED_TRACE(testing::Message() << "after kill " << kills << ", " << progress(relay).toStdString());
        expectNothingLostOrDoubled(relay, StoreFile::read());
        // With nothing left to catch up no child is started, which also holds for the final
        // killAndWait.
        if (allAcknowledged())
            return;
        core.spawn();
        // The first kill is planned before the run and five more here. After the sixth the count
        // stays empty and the child may finish.
        if (kills < backlogKills)
            killAtAcknowledgements =
                relay.acknowledgements().size() + std::uniform_int_distribution<int>(1, 250)(random);
    });
    QObject::connect(&core, &CoreProcess::endedByItself, &run, [&](int exitCode) {
        ADD_FAILURE() << "the core ended with " << exitCode << " without being killed\n"
                      << core.logTail().toStdString();
        // Quits the loop directly, so a core that failed by itself doesn't hold the test until the
        // time limit.
        run.quit();
    });
    QTimer::singleShot(400'000, &run, &QEventLoop::quit);
    // Nothing has been acknowledged yet, so the draw alone is the threshold; later ones are added
    // to the count so far.
    killAtAcknowledgements = std::uniform_int_distribution<int>(1, 250)(random);
    core.spawn();
    run.exec();
    killTimer.stop();
    killAtAcknowledgements.reset();
    EXPECT_TRUE(allAcknowledged()) << progress(relay).toStdString() << "\n" << core.logTail().toStdString();
    // The backlog may be finished before all six planned kills, so fewer are accepted.
    EXPECT_GE(kills, 2) << "the catch-up was killed more than once";

    child.killAndWait();
    expectEverySaleStoredOnceAndAcknowledged(relay, StoreFile::read());
}

// The core of the test above, in the process it starts.
TEST(ReliabilityChild, RunsTheCoreUntilKilled) {
    // Set only for the child process; in an ordinary run it is empty and the test is skipped.
    const QString relayURL = qEnvironmentVariable(CoreProcess::relayVariable);
    if (relayURL.isEmpty())
        GTEST_SKIP() << "runs only in the process that ReliabilityRun starts";
    // Goes with the test that started it, rather than retrying a relay that is gone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    UserDefaults defaults{
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("pennyloft/defaults.json"))};
    KeychainStore keychain(qEnvironmentVariable(CoreProcess::keychainVariable),
                           std::make_unique<SecretServiceBackend>());
    LiveCore core(defaults, keychain, QUrl(relayURL));
    // Only the first child finds a store without apps. A restarted one must keep the existing
    // source, because the webhooks go to that endpoint.
    if (core.model().store().mainContext().apps().empty()) {
        const QString endpointID = core.addStripeSource(signingSecret);
        std::printf("%s%s\n", CoreProcess::endpointLine, qPrintable(endpointID));
        // Output to a pipe is held in a buffer, and a killed process never writes it out, so the
        // parent would wait in vain for the endpoint.
        std::fflush(stdout);
    }
    waitForTask(core.model().start());
    // Nothing here quits this loop; the process ends by being killed.
    QEventLoop().exec();
}

} // namespace
