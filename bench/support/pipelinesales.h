#pragma once

#include "model/saleevent.h"
#include "model/store.h"
#include "model/storecontext.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

// Sales stored one by one on a connection of their own, as the pipeline stores them, and removed again when
// the benchmark is done with them.
class PipelineSales {
public:
    PipelineSales(Store& store, QString prefix)
        : m_context(store.openContext())
        , m_prefix(std::move(prefix)) {}
    ~PipelineSales() {
        m_context->write([&] {
            for (int i = 1; i <= m_sold; ++i)
                m_context->removeSale(id(i));
        });
    }
    PipelineSales(const PipelineSales&) = delete;
    PipelineSales& operator=(const PipelineSales&) = delete;

    // One production sale of a dollar, a second old; gives its id.
    QString sellOne(const QUuid& app) {
        const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QString sold = id(++m_sold);
        m_context->insert(SaleEvent{.id = sold,
                                    .appID = app,
                                    .providerRaw = QStringLiteral("stripe"),
                                    .kindRaw = QStringLiteral("purchase"),
                                    .amountMinor = oneDollar,
                                    .currency = QStringLiteral("USD"),
                                    .amountBaseMinor = oneDollar,
                                    .baseCurrency = QStringLiteral("USD"),
                                    .environmentRaw = QStringLiteral("production"),
                                    .occurredAt = at,
                                    .receivedAt = at});
        return sold;
    }
    qint64 soldMinor() const { return oneDollar * m_sold; }

    // The "Today" card's figure of a screen's KPI cards.
    static qint64 today(const QVariantList& kpis) {
        return kpis.value(0).toMap().value("value").toMap().value("current").toLongLong();
    }

private:
    static constexpr qint64 oneDollar = 100;
    QString id(int sale) const { return m_prefix + QString::number(sale); }

    std::unique_ptr<StoreContext> m_context;
    QString m_prefix;
    int m_sold = 0;
};
