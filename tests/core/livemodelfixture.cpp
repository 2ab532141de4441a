/*
 * Builds an AppModel on a store file with loopback servers, a manual clock and counting outlets,
 * and gives tests the steps to drive it. The constructor fills the defaults first, then creates
 * the rate service and the model that refers to it, and finally inserts one app. Tests add
 * sources, poll or wait for a relay state, and afterwards read the reaction counters, the keychain
 * accounts or the log. The log is shared by the whole process, so a marker written at construction
 * separates one fixture's lines from earlier ones.
 */
#include "livemodelfixture.h"

#include "awaitfuture.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/relay/relaysourceoperations.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/store.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "salefixtures.h"
#include "sourcefixtures.h"
#include "support/loopbacktransport.h"
#include "support/waitfortask.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <SQLiteCpp/Database.h>

namespace {

struct RecordingIsland : IslandPresenter {
    int& count;
    explicit RecordingIsland(int& count)
        : count(count) {}
    void enqueue(const IslandItem&) override { ++count; }
};
struct RecordingNotifier : SaleNotifier {
    int& count;
    explicit RecordingNotifier(int& count)
        : count(count) {}
    void post(const IslandItem&) override { ++count; }
};
struct RecordingCelebration : CelebrationPresenter {
    int& count;
    explicit RecordingCelebration(int& count)
        : count(count) {}
    void show(const Celebration&) override { ++count; }
};
struct RecordingSound : SaleSoundPlayer {
    int& count;
    explicit RecordingSound(int& count)
        : count(count) {}
    void play(SaleSound, bool) override { ++count; }
};
struct QuietWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

} // namespace

// The outlets keep references to the counters, so `reactions` must outlive whatever owns them.
// Widget reloads are not counted.
SaleFanOut::Outlets recordingOutlets(SaleReactions& reactions) {
    return {std::make_unique<RecordingIsland>(reactions.island),
            std::make_unique<RecordingCelebration>(reactions.celebrations),
            std::make_unique<RecordingNotifier>(reactions.notifications),
            std::make_unique<RecordingSound>(reactions.sounds), std::make_unique<QuietWidgets>()};
}

void TestKeyring::clear(const QString& service, const QString& account) {
    // Throwing before the base call leaves the item in the keyring. The match is on the account
    // alone, whatever the service.
    if (undeletable.contains(account))
        throw SecretBackendError(SecretBackendError::Kind::failed, 7, QStringLiteral("Item is locked"));
    SecretMemoryBackend::clear(service, account);
}

LiveModelFixture::LiveModelFixture() {
    Log::install();
    static int fixturesMade = 0;
    // The static counter makes each marker unique within the process: the first fixture logs
    // "Fixture 1 begins", the second "Fixture 2 begins".
    m_logMarker = QStringLiteral("Fixture %1 begins").arg(++fixturesMade);
    qCInfo(Log::app).noquote() << m_logMarker;
    // Euro as the base currency with a fresh table, so that no rate request goes out.
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    defaults.set(
        FXService::defaultsKey,
        FXService::Table{QStringLiteral("2026-03-11"), noon, {{"EUR", 1.0}, {"USD", 1.25}}}.toJson());
    defaults.set(QStringLiteral("relayBaseURL"), relay.baseURL().toString());
    fx = std::make_unique<FXService>(defaults, clock, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    model = std::make_unique<AppModel>(
        defaults, AppModel::LiveServices{keychain, *fx, network, scheduler, clock,
                                         recordingOutlets(reactions), QDBusConnection::sessionBus(),
                                         AdapterContext{std::make_shared<LoopbackTransport>(stripe.baseURL()),
                                                        [this] { return clock.now(); }}});
    app = fixtureApp(QStringLiteral("Focus"), 0, QStringLiteral("USD"));
    records().insert(app);
}

Source LiveModelFixture::addSource(const TrackedApp& owner, SourceMode mode, std::optional<QString> key,
                                   std::optional<QString> endpointID, ProviderKind provider) {
    Source source = fixtureSource(owner.id, provider, std::move(endpointID));
    source.modeRaw = storedText(mode);
    // The counter is read before it is raised, so the first source keeps the fixture time, the
    // second is 60 seconds later and the third 120.
    source.createdAt = source.createdAt.addSecs(60 * m_sourcesAdded++);
    records().insert(source);
    // Without a key the keychain is left untouched, which differs from storing an empty one.
    if (key)
        awaitFuture(keychain.setString(*key, RelaySourceOperations::apiKeyAccount(source.keychainRef)));
    return source;
}

void LiveModelFixture::pollOnce() {
    // The poller is given the model before the tick, and the call returns once that tick has
    // finished.
    poller().startPolling(*model);
    waitForTask(poller().pollTick());
}

QStringList LiveModelFixture::keychainAccounts() {
    QStringList accounts = awaitFuture(keychain.allAccounts());
    // Sorted so that a test can compare the whole list without relying on the order the keyring
    // returns.
    accounts.sort();
    return accounts;
}

bool LiveModelFixture::waitForState(RelayConnectionState::Case wanted) {
    QSignalSpy changed(model.get(), &AppModel::relayStateChanged);
    // The state is checked before waiting, so a state already reached returns true at once. The 5
    // seconds apply to each change, not to the total.
    while (model->relayState().state != wanted) {
        if (!changed.wait(5000))
            return false;
    }
    return true;
}

void LiveModelFixture::renameTable(const char* from, const char* to) {
    // A second connection to the store file, closed on return. It is opened without the create
    // flag, so a missing file throws instead of leaving an empty database behind.
    SQLite::Database raw(QDir(AppGroup::containerPath()).filePath("Kestrel.sqlite").toStdString(),
                         SQLite::OPEN_READWRITE);
    // The names go into the statement unquoted, so they must be plain SQL identifiers.
    raw.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
}

int LiveModelFixture::logLines(const QString& beginning) const {
    const QList<Log::Entry> entries = Log::recentEntries();
    int count = 0;
    // Walks from the end of the list back to this fixture's marker, so lines logged by earlier
    // tests are not counted. If the marker is no longer among the recent entries, the whole list
    // is counted.
    for (auto entry = entries.rbegin(); entry != entries.rend() && entry->message != m_logMarker; ++entry)
        count += entry->message.startsWith(beginning) ? 1 : 0;
    return count;
}
