#include "design/storedrevenue.h"

#include "design/revenuebyapp.h"
#include "model/calendar.h"
#include "model/preferences.h"
#include "model/preferredbasecurrency.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "model/trackedapp.h"

#include <QHash>

namespace {

SaleFigure figureOf(const SaleEvent& sale, const FXRates& rates, const TrackedApp* app,
                    const UserDefaults& defaults) {
    return {sale.appID, sale.kindRaw, sale.environmentRaw, sale.occurredAt,
            sale.appAmount(rates, app, defaults).minor};
}

} // namespace

AppRevenueSummary appRevenueSummary(const TrackedApp& app, StoreContext& context, const FXRates& rates,
                                    const UserDefaults& defaults, const QDateTime& now,
                                    const Calendar& calendar) {
    QList<SaleFigure> figures;
    for (const SaleEvent& sale : context.sales(app.id))
        figures.append(figureOf(sale, rates, &app, defaults));
    return AppRevenueSummary::make(figures, app.currencyCode, preferredBaseCurrency(defaults), now, calendar);
}

QHash<QUuid, AppRevenueSummary> appRevenueSummaries(const std::vector<TrackedApp>& apps,
                                                    StoreContext& context, const FXRates& rates,
                                                    const UserDefaults& defaults, const QDateTime& now,
                                                    const Calendar& calendar) {
    const QString base = preferredBaseCurrency(defaults);
    // Each app with its currency settled, so that the readers' threads never read the defaults.
    QHash<QUuid, TrackedApp> listed;
    for (const TrackedApp& app : apps) {
        TrackedApp settled = app;
        settled.currencyCode = app.currencyCode.value_or(base);
        listed.insert(app.id, std::move(settled));
    }
    using Figures = QHash<QUuid, QList<SaleFigure>>;
    std::vector<Figures> readers(static_cast<std::size_t>(StoreContext::wholeHistoryReaders()) + 1);
    try {
        for (const QString& environment : context.saleEnvironments()) {
            if (environment == u"sandbox" || environment == u"test")
                continue;
            context.forEachSaleFigures(environment, [&](int reader, const SaleEvent& sale) {
                const auto app = sale.appID ? listed.constFind(*sale.appID) : listed.constEnd();
                if (app != listed.constEnd())
                    readers[static_cast<std::size_t>(reader)][app->id].append(
                        figureOf(sale, rates, &*app, defaults));
            });
        }
    } catch (const StoreError&) {
        readers.assign(readers.size(), {});
    }

    QHash<QUuid, AppRevenueSummary> summaries;
    for (const TrackedApp& app : apps) {
        QList<SaleFigure> figures;
        for (Figures& reader : readers) {
            const auto found = reader.find(app.id);
            if (found == reader.end())
                continue;
            if (figures.isEmpty())
                figures = std::move(*found);
            else
                figures.append(*found);
        }
        summaries.insert(app.id, AppRevenueSummary::make(figures, app.currencyCode, base, now, calendar));
    }
    return summaries;
}

QHash<QUuid, Money> revenueByApp(const std::vector<TrackedApp>& apps, RevenuePeriod period,
                                 const FXRates& rates, StoreContext& context, const UserDefaults& defaults,
                                 const QDateTime& now, const Calendar& calendar) {
    const std::optional<QDateTime> start = periodStart(period, now, calendar);
    QHash<QUuid, const TrackedApp*> listed;
    QList<RevenueApp> reported;
    for (const TrackedApp& app : apps) {
        listed.insert(app.id, &app);
        reported.append({app.id, app.currencyCode});
    }
    QList<SaleFigure> figures;
    try {
        // The query's end is exclusive; a sale at the current millisecond still counts.
        const QDateTime from = start.value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-100));
        for (const SaleEvent& sale : context.sales(from, now.addMSecs(1))) {
            const TrackedApp* app = sale.appID ? listed.value(*sale.appID) : nullptr;
            if (app)
                figures.append(figureOf(sale, rates, app, defaults));
        }
    } catch (const StoreError&) {
        figures.clear();
    }
    return revenueByApp(reported, start, figures, preferredBaseCurrency(defaults), now);
}
