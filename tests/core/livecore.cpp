/*
 * Assembles an AppModel that talks to a relay, with outlets that count island items and leave
 * widgets alone. addSource fills the store, the relay and the keychain, and startAndWaitUntilLive
 * then starts the model and follows relayStateChanged until the stream is connected. The same
 * signal leads to skipBackOff, which moves the manual scheduler, so a reconnect needs a running
 * event loop.
 */
#include "livecore.h"

#include "awaitfuture.h"
#include "core/fanout/islandpresenter.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relaysourceoperations.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/clock.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "sourcefixtures.h"
#include "support/quietalertoutlets.h"
#include "support/waitfortask.h"

#include <QSignalSpy>

namespace {

struct CountingIsland : IslandPresenter {
    int& count;
    explicit CountingIsland(int& count)
        : count(count) {}
    void enqueue(const IslandItem&) override { ++count; }
};
struct QuietWidgets : WidgetCenter {
    void reloadAllTimelines() override {}
};

// Stores the address and hands back the same object, so that the setting is in place before
// AppModel's constructor is entered.
UserDefaults& pointedAtRelay(UserDefaults& defaults, const QUrl& relayBaseURL) {
    defaults.set(QStringLiteral("relayBaseURL"), relayBaseURL.toString());
    return defaults;
}

} // namespace

LiveCore::LiveCore(UserDefaults& defaults, KeychainStore& keychain, const QUrl& relayBaseURL)
    : m_rates(defaults, Clock::system(), m_rateServer.baseURL())
    , m_scheduler(QDateTime::currentDateTimeUtc())
    , m_keychain(keychain) {
    m_rateServer.setAnswer(200, FakeRateServer::ratesBody("2026-03-01", R"({"USD":1.25})"));
    m_model = std::make_unique<AppModel>(
        pointedAtRelay(defaults, relayBaseURL),
        AppModel::LiveServices{
            keychain, m_rates, m_network, m_scheduler, Clock::system(),
            SaleFanOut::Outlets{std::make_unique<CountingIsland>(m_announced),
                                std::make_unique<QuietCelebration>(), std::make_unique<QuietNotifier>(),
                                std::make_unique<QuietSound>(), std::make_unique<QuietWidgets>()},
            QDBusConnection::sessionBus(), AdapterContext{.now = [this] {
                // The offset is read on each call, so setClockOffset also works after
                // construction: at -90000 ms the adapters see a time 90 seconds behind the system
                // clock.
                return QDateTime::currentDateTimeUtc().addMSecs(m_clockOffset.count());
            }}});
    // Queued: the stream arms its back-off timer only after it has announced the wait.
    connect(m_model.get(), &AppModel::relayStateChanged, this, &LiveCore::skipBackOff, Qt::QueuedConnection);
}

LiveCore::~LiveCore() = default;

QString LiveCore::addSource(ProviderKind provider, const QByteArray& signingSecret) {
    // One app per provider: a fixture app's id follows its name.
    const TrackedApp app =
        fixtureApp(QStringLiteral("Focus ") + displayName(provider), 0, QStringLiteral("USD"));
    m_model->store().mainContext().insert(app);
    // The endpoint comes first because the source record carries its id; the secret comes last
    // because its account name derives from the source's keychainRef.
    const QString endpointID = waitForTask(m_model->createRelayEndpoint(app.name)).endpointID;
    const Source source = fixtureSource(app.id, provider, endpointID);
    m_model->store().mainContext().insert(source);
    awaitFuture(
        m_keychain.setData(signingSecret, RelaySourceOperations::signingSecretAccount(source.keychainRef)));
    return endpointID;
}

bool LiveCore::startAndWaitUntilLive(int timeoutMilliseconds) {
    QSignalSpy changed(m_model.get(), &AppModel::relayStateChanged);
    waitForTask(m_model->start());
    while (m_model->relayState().state != RelayConnectionState::Case::connected) {
        // The timeout bounds the wait for each next change, not the whole start: with 10000, a
        // change after 9 seconds begins a new 10-second wait.
        if (!changed.wait(timeoutMilliseconds))
            return false;
    }
    return true;
}

void LiveCore::skipBackOff() {
    const RelayConnectionState& state = m_model->relayState();
    // The state is read when the queued call runs, so a stream that has already left retrying does
    // not move the scheduler.
    if (state.state == RelayConnectionState::Case::retrying)
        m_scheduler.advanceTo(state.at);
}
