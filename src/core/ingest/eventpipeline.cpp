/*
 * Runs the storing of sales on a pool with a single thread, which puts batches in a queue and
 * confines the store context and the currency windows to one thread. The calling coroutine first
 * gathers the base currency and rates, hands them over with the batches, and resumes when the
 * future is done. Filling in missing app currencies uses the same thread, so it can't run in the
 * middle of a batch.
 */
#include "core/ingest/eventpipeline.h"

#include "core/ingest/appcurrency.h"
#include "core/ingest/pipelineerror.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/log.h"

#include <QtConcurrent/QtConcurrent>

#include <qcorofuture.h>

EventPipeline::EventPipeline(Store& store, FXService& rates, const UserDefaults& defaults, const Clock& clock)
    : m_rates(rates)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_context(store.openContext()) {
    m_worker.setMaxThreadCount(1);
    // A negative timeout keeps the thread from expiring while idle, so the context stays on one
    // thread between batches.
    m_worker.setExpiryTimeout(-1);
}

EventPipeline::~EventPipeline() {
    // Tasks reach the context, the clock and the windows through this object, so they must end
    // before its members go.
    m_worker.waitForDone();
}

QCoro::Task<QList<IngestedSale>> EventPipeline::ingest(QList<SaleEventDraft> drafts,
                                                       std::optional<QUuid> sourceID,
                                                       std::optional<QUuid> appID) {
    QList<DraftBatch> batches;
    batches.append(DraftBatch{std::move(drafts), sourceID, appID});
    const QList<SaleBatchOutcome> outcomes = co_await ingest(std::move(batches));
    // One batch went in, so the front outcome belongs to it. The list version reports a missing
    // source or app as a value; here it becomes an exception.
    if (const auto* error = std::get_if<PipelineError>(&outcomes.front()))
        throw *error;
    co_return std::get<StoredBatch>(outcomes.front()).announced;
}

QCoro::Task<QList<SaleBatchOutcome>> EventPipeline::ingest(QList<DraftBatch> batches) {
    // The base currency is read before the wait for the rates, so a change made during that wait
    // does not affect these batches.
    SaleBatchSettings settings{preferredBaseCurrency(m_defaults), {}};
    const RateTable current = co_await m_rates.currentRates();
    settings.rates = FXRates::overlaid(current, std::nullopt).rates;

    // Batches and settings move into the task, so the worker does not read the coroutine's locals.
    QFuture<QList<SaleBatchOutcome>> stored =
        QtConcurrent::run(&m_worker, [this, batches = std::move(batches), settings = std::move(settings)] {
            return storeSaleBatches(*m_context, batches, settings, m_clock, m_currencyWindows);
        });
    const QList<SaleBatchOutcome> outcomes = co_await stored;
    qsizetype count = 0;
    for (const SaleBatchOutcome& outcome : outcomes) {
        if (const auto* stored = std::get_if<StoredBatch>(&outcome))
            count += stored->announced.size();
    }
    qCInfo(Log::pipeline).noquote() << QStringLiteral("Ingested %1 new event(s)").arg(count);
    co_return outcomes;
}

QCoro::Task<> EventPipeline::refreshAppCurrencies() {
    QFuture<void> refreshed = QtConcurrent::run(&m_worker, [this] {
        StoreContext& context = *m_context;
        QList<QUuid> ids;
        // This pass only collects candidates outside the write, so a run with nothing to fill
        // never opens a transaction.
        for (const TrackedApp& app : context.apps()) {
            if (!app.currencyCode && !app.currencyIsManual)
                ids.append(app.id);
        }
        if (ids.isEmpty())
            return;
        // One transaction covers all the apps, so a failure at one of them also undoes those
        // before it.
        context.write([&] {
            for (const QUuid& id : ids) {
                // Read again inside the transaction: the main context may have changed it meanwhile.
                auto app = context.app(id);
                if (app && !app->currencyCode && !app->currencyIsManual)
                    refreshAppCurrency(context, *app, m_clock.now());
            }
        });
    });
    co_await refreshed;
}
