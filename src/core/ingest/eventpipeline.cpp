#include "core/ingest/eventpipeline.h"

#include "core/ingest/appcurrency.h"
#include "core/ingest/salebatch.h"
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
    m_worker.setExpiryTimeout(-1);
}

EventPipeline::~EventPipeline() {
    m_worker.waitForDone();
}

QCoro::Task<QList<IngestedSale>> EventPipeline::ingest(QList<SaleEventDraft> drafts,
                                                       std::optional<QUuid> sourceID,
                                                       std::optional<QUuid> appID) {
    SaleBatch batch{std::move(drafts), sourceID, appID, preferredBaseCurrency(m_defaults), {}};
    const RateTable current = co_await m_rates.currentRates();
    batch.rates = FXRates::overlaid(current, std::nullopt).rates;

    QFuture<QList<IngestedSale>> stored = QtConcurrent::run(&m_worker, [this, batch = std::move(batch)] {
        return storeSaleBatch(*m_context, batch, m_clock, m_currencyWindows);
    });
    const QList<IngestedSale> sales = co_await stored;
    qCInfo(Log::pipeline).noquote() << QStringLiteral("Ingested %1 new event(s)").arg(sales.size());
    co_return sales;
}

QCoro::Task<> EventPipeline::refreshAppCurrencies() {
    QFuture<void> refreshed = QtConcurrent::run(&m_worker, [this] {
        StoreContext& context = *m_context;
        QList<QUuid> ids;
        for (const TrackedApp& app : context.apps()) {
            if (!app.currencyCode && !app.currencyIsManual)
                ids.append(app.id);
        }
        if (ids.isEmpty())
            return;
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
