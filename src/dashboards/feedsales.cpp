/*
 * Reads the newest sales and the apps, then adds one entry per sale to both traits and rows in a
 * single pass, so index i means the same sale in events, traits and rows.
 */
#include "dashboards/feedsales.h"

#include "model/storecontext.h"
#include "model/storeerror.h"

#include <QHash>

FeedSales FeedSales::load(const StoreContext& context, int limit, const Terms& terms) {
    FeedSales sales;
    try {
        sales.events = context.newestSales(limit);
        sales.apps = context.apps();
    } catch (const StoreError&) {
        // A failure in the second read also discards the sales of the first, so the result is
        // whole or empty.
        sales.events.clear();
        sales.apps.clear();
    }
    QHash<QUuid, const TrackedApp*> apps;
    for (const TrackedApp& app : sales.apps)
        apps.insert(app.id, &app);
    SaleSummaries summaries;
    // A section per local day, named by its date; the sales come newest first, so days in runs.
    QString section;
    QDateTime sectionStart;
    QDateTime sectionEnd;
    sales.traits.reserve(sales.events.size());
    sales.rows.reserve(qsizetype(sales.events.size()));
    for (const SaleEvent& sale : sales.events) {
        sales.traits.push_back(
            {sale.provider(), sale.kind(), sale.environment() == SaleEnvironment::production});
        SaleRow row = saleRow(sale, sale.appID ? apps.value(*sale.appID) : nullptr, terms.rates,
                              terms.preferredCurrency, &summaries);
        // The day's bounds are kept, so the calendar is asked only when a sale falls outside them.
        // The end is exclusive: a sale at exactly midnight belongs to the day that begins then.
        if (section.isEmpty() || sale.occurredAt < sectionStart || sale.occurredAt >= sectionEnd) {
            const QDate day = terms.calendar.date(sale.occurredAt);
            section = day.toString(Qt::ISODate);
            sectionStart = terms.calendar.startOfDay(day);
            sectionEnd = terms.calendar.startOfDay(day.addDays(1));
        }
        row.section = section;
        row.sectionStart = sales.rows.isEmpty() || sales.rows.constLast().section != row.section;
        sales.rows.append(std::move(row));
    }
    return sales;
}
