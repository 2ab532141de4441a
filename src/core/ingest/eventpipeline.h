#pragma once

#include "core/ingest/currencywindowcache.h"
#include "core/ingest/salebatch.h"
#include "model/ingestedsale.h"
#include "model/saleeventdraft.h"

#include <QList>
#include <QThreadPool>
#include <QUuid>

#include <qcorotask.h>

#include <memory>
#include <optional>

class Clock;
class FXService;
class Store;
class StoreContext;
class UserDefaults;

// The one writer of sales. Each batch runs whole, one after another, on the pipeline's own thread and
// database connection, so two batches never interleave; the base currency and the exchange rates are read
// on the caller's thread before the batch starts. Call from the main thread.
class EventPipeline {
public:
    EventPipeline(Store& store, FXService& rates, const UserDefaults& defaults, const Clock& clock);
    ~EventPipeline();
    EventPipeline(const EventPipeline&) = delete;
    EventPipeline& operator=(const EventPipeline&) = delete;

    // Stores the drafts of one source (or, without one, of one app) and gives the sales to announce.
    // Throws PipelineError when the source or app is gone, StoreError when the database fails; either way
    // nothing of the batch is stored.
    QCoro::Task<QList<IngestedSale>> ingest(QList<SaleEventDraft> drafts, std::optional<QUuid> sourceID,
                                            std::optional<QUuid> appID);
    // Stores several batches in one transaction, in order, as if one came after the other. A batch whose
    // source or app is gone is left out with its PipelineError. Throws StoreError; then nothing is stored.
    QCoro::Task<QList<SaleBatchOutcome>> ingest(QList<DraftBatch> batches);

    // Gives every app without a currency, and not set by hand, the one its sales suggest. Throws
    // StoreError; then nothing is saved.
    QCoro::Task<> refreshAppCurrencies();

private:
    FXService& m_rates;
    const UserDefaults& m_defaults;
    const Clock& m_clock;
    std::unique_ptr<StoreContext> m_context; // used only on m_worker's thread, as is m_currencyWindows
    CurrencyWindowCache m_currencyWindows;
    QThreadPool m_worker; // one thread; destroyed first, so it finishes before the context
};
