// The live core of the application model: the relay stream and its frames, the ingest step, the source
// operations, sleep and wake, and the exchange-rate loop.
#include "core/appmodel.h"

#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesoundplayer.h"
#include "core/ingest/eventpipeline.h"
#include "core/ingest/pipelineerror.h"
#include "core/ingest/pollingservice.h"
#include "core/relay/relaybaseurl.h"
#include "core/relay/relayclient.h"
#include "core/relay/relayframerouter.h"
#include "core/relay/relaysourceoperations.h"
#include "core/relay/relaystream.h"
#include "core/scheduler.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/calendar.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "platform/keyringlock.h"
#include "platform/log.h"
#include "platform/perflog.h"
#include "platform/sleepwatcher.h"

#include <coroutine>
#include <exception>

namespace {

// Sleeps on the scheduler; `wake` lets the owner end the sleep early.
struct SchedulerSleep {
    Scheduler& scheduler;
    QObject* context;
    std::chrono::milliseconds delay;
    // The handle lives in a slot of the owner and not in this struct, so that the owner can resume
    // the coroutine itself. The slot has to outlive the scheduled callback.
    std::coroutine_handle<>& sleeper;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        sleeper = handle;
        // The callback captures the slot's address and not `this`: the struct is a temporary of
        // the sleeping coroutine and is gone once the sleep has been ended early.
        std::coroutine_handle<>* slot = &sleeper;
        scheduler.after(delay, context, [slot] {
            // An empty slot means the sleep has already ended, and nothing is resumed. The slot is
            // cleared before resuming because the coroutine may sleep again at once and store a
            // new handle in it.
            if (*slot)
                std::exchange(*slot, nullptr).resume();
        });
    }
    void await_resume() const noexcept {}
};

} // namespace

AppModel::AppModel(UserDefaults& defaults, LiveServices services, QObject* parent)
    : AppModel(defaults, parent) {
    LiveServices& live = services;
    // Only addresses of these services are kept, so the objects behind them have to outlive their
    // use by the model.
    m_rates = &live.rates;
    m_scheduler = &live.scheduler;
    m_keychain = &live.keychain;
    m_network = &live.network;
    m_clock = &live.clock;
    m_adapters = live.adapters;
    m_pipeline = std::make_unique<EventPipeline>(*m_store, live.rates, m_defaults, live.clock);
    m_fanOut = std::make_unique<SaleFanOut>(
        std::move(live.outlets),
        SaleFanOut::Environment{m_defaults, live.scheduler, [] { return Calendar::current(); },
                                live.reducedMotion, live.thumbnail, !m_store->isInMemory()});
    // The relay client comes before the stream and the source operations, which are both built on
    // a reference to it.
    m_relay = std::make_unique<RelayClient>(defaultRelayBaseURL(m_defaults), live.keychain, live.network);
    m_stream = std::make_unique<RelayStream>(*m_relay, live.keychain, live.scheduler,
                                             ReconnectBackoff::systemUnitRandom);
    // Frames that the router turns into batches come back to ingest() with announcing on, and the
    // settled flags return to the router as its answer.
    m_router = std::make_unique<RelayFrameRouter>(
        m_store->mainContext(), live.keychain, m_defaults,
        [this](QList<DraftBatch> batches) { return ingest(std::move(batches), true); }, live.adapters);
    m_sources = std::make_unique<RelaySourceOperations>(*m_relay, live.keychain, m_store->mainContext(),
                                                        m_defaults, [this] { refreshWidgetSnapshot(); });
    m_sleep = std::make_unique<SleepWatcher>(live.sleepBus);
    m_poller = std::make_unique<PollingService>(live.scheduler);
    RelayStream* stream = m_stream.get();
    connect(m_sleep.get(), &SleepWatcher::aboutToSleep, stream, [stream] { stream->pause(); });
    connect(m_sleep.get(), &SleepWatcher::didWake, stream, [stream] { stream->resume(); });
    // Frames left for a locked keyring come again only on a new connection.
    m_keyringLock = std::make_unique<KeyringLock>(live.keyringBus);
    connect(m_keyringLock.get(), &KeyringLock::lockedChanged, this, [this] {
        emit keyringLockedChanged();
        if (!m_keyringLock->isLocked())
            m_stream->reconnect();
    });
    // Timers count no time while the machine sleeps; a deadline that passed meanwhile is due now.
    Scheduler* scheduler = &live.scheduler;
    connect(m_sleep.get(), &SleepWatcher::didWake, this, [scheduler] { scheduler->recheckDeadlines(); });
}

// Does nothing in a model built without live services. It can run more than once, since
// eraseAllData() stops the stream and calls it again at its end; only the exchange-rate loop is
// limited to one start.
QCoro::Task<> AppModel::start() {
    if (!m_stream)
        co_return;
    // The model may be gone whenever a co_await returns. This copy of the shared flag lives in the
    // coroutine, so it can still be read then, and it has to be checked before a member is
    // touched.
    const std::shared_ptr<bool> alive = m_alive;
    // A sale stored in memory is lost at quit, while an acknowledged frame is gone from the relay: as long
    // as the store is the fallback, deliveries wait at the relay and nothing is polled.
    if (!m_store->isInMemory()) {
        m_stream->connect(
            [this, alive](QList<RelayFrame> frames) -> QCoro::Task<QList<bool>> {
                // One false per frame keeps the answer as long as the request and reports no frame
                // as settled.
                if (!*alive)
                    co_return QList<bool>(frames.size(), false);
                const QList<bool> settled = co_await handleRelayFrames(std::move(frames));
                co_return settled;
            },
            [this, alive](const RelayConnectionState& state) {
                if (*alive)
                    setRelayState(state);
            });
        m_poller->startPolling(*this);
    }
    try {
        co_await m_pipeline->refreshAppCurrencies();
    } catch (const std::exception&) {
        // Currencies are filled in on a later start.
    }
    if (!*alive || m_exchangeRatesStarted)
        co_return;
    m_exchangeRatesStarted = true;
    // The task is not awaited, so start() finishes while the loop goes on by itself. The flag is
    // set beforehand, so that a second start() cannot add another loop.
    exchangeRateLoop(alive);
}

bool AppModel::keyringLocked() const {
    return m_keyringLock && m_keyringLock->isLocked();
}

void AppModel::unlockKeyring() {
    if (m_keyringLock)
        m_keyringLock->unlock();
}

void AppModel::setRelayState(RelayConnectionState state) {
    if (m_relayState == state)
        return;
    m_relayState = std::move(state);
    emit relayStateChanged();
}

QCoro::Task<QList<bool>> AppModel::handleRelayFrames(QList<RelayFrame> frames) {
    const QList<bool> settled = co_await m_router->handleRelayFrames(std::move(frames));
    co_return settled;
}

QCoro::Task<bool> AppModel::ingest(QList<SaleEventDraft> drafts, std::optional<QUuid> sourceID,
                                   std::optional<QUuid> appID, bool announce) {
    QList<DraftBatch> batches;
    batches.append(DraftBatch{std::move(drafts), sourceID, appID});
    const QList<bool> settled = co_await ingest(std::move(batches), announce);
    // One batch went in, so the first flag is its answer. This relies on the pipeline returning an
    // outcome for each batch.
    co_return settled.front();
}

QCoro::Task<QList<bool>> AppModel::ingest(QList<DraftBatch> batches, bool announce) {
    // Noted before the batches are moved into the pipeline, after which they can no longer be
    // read. The size also tells how many flags to answer with if the pipeline throws.
    QList<bool> hadDrafts;
    for (const DraftBatch& batch : batches)
        hadDrafts.append(!batch.drafts.isEmpty());
    QList<SaleBatchOutcome> outcomes;
    try {
        const double pipelineStart = perfClock();
        outcomes = co_await m_pipeline->ingest(std::move(batches));
        perfLog("pipeline", pipelineStart);
    } catch (const std::exception& error) {
        qCCritical(Log::app).noquote() << "Ingest failed:" << QString::fromUtf8(error.what());
        // An exception from the pipeline leaves no outcome to judge by, so each batch is answered
        // as not settled.
        co_return QList<bool>(hadDrafts.size(), false);
    }
    QList<bool> settled;
    bool refresh = false;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        const auto* error = std::get_if<PipelineError>(&outcomes[i]);
        // A source deleted while its drafts were on their way leaves nothing to store.
        const bool sourceGone = error && error->errorCase() == PipelineError::Case::unknownSource;
        if (error && !sourceGone)
            qCCritical(Log::app).noquote() << "Ingest failed:" << error->text();
        // Settled means that the batch need not come again. For a stored batch, one with an
        // unknown source and one with another error, the answer is true, true, false.
        settled.append(!error || sourceGone);
        // A stored batch that had no drafts is settled but asks for no refresh.
        refresh = refresh || (!error && hadDrafts[i]);
    }
    QList<IngestedSale> stored;
    for (const SaleBatchOutcome& outcome : outcomes) {
        if (const auto* batch = std::get_if<StoredBatch>(&outcome)) {
            stored.append(batch->announced);
            for (const IngestedSale& sale : batch->announced)
                m_snapshotAddedSales.append(sale.id);
            // One batch that replaced copies turns the flag off until the next refresh, because
            // the snapshot can then no longer be brought up to date by adding sales alone.
            m_snapshotAddedOnly = m_snapshotAddedOnly && !batch->replacedCopies;
        }
    }
    // Without announcing, the sales are still stored and noted for the widget snapshot; only the
    // fan-out is not told of them.
    if (announce) {
        const double announceStart = perfClock();
        m_fanOut->handleSales(stored, m_store->mainContext());
        perfLog("announce", announceStart);
    }
    if (refresh)
        refreshAggregatesSoon();
    co_return settled;
}

// Joins the refreshes of several ingests into one. The first call posts the work to the event
// loop, and later calls return early until it has run.
void AppModel::refreshAggregatesSoon() {
    if (m_aggregatesRefreshPosted)
        return;
    m_aggregatesRefreshPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that an ingest arriving from here on posts a refresh of
            // its own.
            m_aggregatesRefreshPosted = false;
            const double aggregatesStart = perfClock();
            // Reads and resets the flag in one step. If two ingests added sales A and B and
            // replaced nothing, the fan-out gets both ids and an emptied list stays behind. If one
            // of them replaced copies, the snapshot is rebuilt in full.
            if (m_fanOut && std::exchange(m_snapshotAddedOnly, true))
                m_fanOut->refreshWidgetSnapshot(m_store->mainContext(), m_fxRates,
                                                std::exchange(m_snapshotAddedSales, {}));
            else
                refreshWidgetSnapshot();
            scheduleRevisionBump();
            perfLog("aggregates", aggregatesStart);
        },
        Qt::QueuedConnection);
}

QCoro::Task<RelayEndpoint> AppModel::createRelayEndpoint(QString label) {
    RelayEndpoint endpoint = co_await m_sources->createRelayEndpoint(std::move(label));
    co_return endpoint;
}

// The arguments are taken by value because a coroutine can outlive its caller's variables once it
// suspends.
QCoro::Task<> AppModel::saveForwardURLs(Source source, QString production, QString sandbox) {
    co_await m_sources->saveForwardURLs(std::move(source), std::move(production), std::move(sandbox));
}

QCoro::Task<> AppModel::deleteSource(Source source) {
    co_await m_sources->deleteSource(std::move(source));
}

QCoro::Task<> AppModel::deleteApp(TrackedApp app) {
    co_await m_sources->deleteApp(std::move(app));
}

// Rebuilds the snapshot from the whole store, which covers the sales noted so far, so those notes
// are dropped. A refresh still waiting in the event loop then runs with an empty list unless more
// sales arrive.
void AppModel::refreshWidgetSnapshot() {
    m_snapshotAddedSales.clear();
    m_snapshotAddedOnly = true;
    if (m_fanOut)
        m_fanOut->refreshWidgetSnapshot(m_store->mainContext(), m_fxRates);
}

QCoro::Task<> AppModel::exchangeRateLoop(std::shared_ptr<bool> alive) {
    FXService& service = *m_rates;
    Scheduler& scheduler = *m_scheduler;
    for (;;) {
        const RateTable answer = co_await service.currentRates();
        if (!*alive)
            co_return;
        // Read after the await, so it is the day of the table the service holds now, or empty when
        // it holds none.
        const std::optional<QString> day =
            service.table() ? std::optional<QString>(service.table()->day) : std::nullopt;
        FXRates next = FXRates::overlaid(answer, day);
        // Unchanged rates cause no work. Otherwise the fan-out gets the new rates and the snapshot
        // is rebuilt before the signal goes out, so listeners find both up to date.
        if (next != m_fxRates) {
            m_fxRates = std::move(next);
            m_fanOut->setRates(m_fxRates);
            refreshWidgetSnapshot();
            emit fxRatesChanged();
        }
        // The handle is kept in m_exchangeRateSleeper, through which the model can end the wait
        // early. Either way the flag is checked next, before another round uses the services.
        co_await SchedulerSleep{scheduler, this, exchangeRateInterval, m_exchangeRateSleeper};
        if (!*alive)
            co_return;
    }
}
