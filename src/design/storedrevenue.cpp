/*
 * Turns stored sales into revenue per app, as full summaries or as one sum for a period. The
 * functions for many apps go through the sales once: each sale is matched to its app by id,
 * converted to that app's currency and put into the slot of the reader that delivered it. The
 * slots are merged after the reading ends, so the readers share only data that nobody changes. A
 * store error empties the slots, and each listed app still gets a result.
 */
#include "design/storedrevenue.h"

#include "model/calendar.h"
#include "model/preferences.h"
#include "model/preferredbasecurrency.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "model/trackedapp.h"

#include <QHash>

namespace {

// Converts with the defaults at hand, which suits the one-app path; the reading of many apps uses
// prepared converters instead.
SaleFigure figureOf(const SaleEvent& sale, const FXRates& rates, const TrackedApp* app,
                    const UserDefaults& defaults) {
    return {sale.appID, sale.kindRaw, sale.environmentRaw, sale.occurredAt,
            sale.appAmount(rates, app, defaults).minor};
}

} // namespace

// Takes the app's sales from all environments and passes each one's environment on with its
// figure. A store error isn't caught here and reaches the caller.
AppRevenueSummary appRevenueSummary(const TrackedApp& app, StoreContext& context, const FXRates& rates,
                                    const UserDefaults& defaults, const QDateTime& now,
                                    const Calendar& calendar) {
    QList<SaleFigure> figures;
    for (const SaleEvent& sale : context.sales(app.id))
        figures.append(figureOf(sale, rates, &app, defaults));
    return AppRevenueSummary::make(figures, app.currencyCode, preferredBaseCurrency(defaults), now, calendar);
}

QHash<QUuid, AppRevenueSummary> appRevenueSummaries(const std::vector<TrackedApp>& apps,
                                                    const StoreContext& context, const FXRates& rates,
                                                    const QString& baseCurrency, const QDateTime& now,
                                                    const Calendar& calendar) {
    // Maps an app's id to its position in apps, which is also its position in each reader's
    // figures and converters.
    QHash<QUuid, std::size_t> indexOf;
    for (std::size_t at = 0; at < apps.size(); ++at)
        indexOf.insert(apps[at].id, at);
    // What one reader keeps: a list of figures and a converter for each listed app.
    struct Reader {
        std::vector<QList<SaleFigure>> figures;
        std::vector<AppAmountConverter> converters;
    };
    const auto freshReader = [&] {
        Reader reader;
        reader.figures.resize(apps.size());
        reader.converters.reserve(apps.size());
        // Each app's currency settled here, so that the readers' threads never read the defaults.
        for (const TrackedApp& app : apps)
            reader.converters.emplace_back(rates, app.currencyCode.value_or(baseCurrency));
        return reader;
    };
    std::vector<Reader> readers;
    // One slot more than wholeHistoryReaders(), so that an index equal to that number still has
    // its place.
    for (int i = 0; i <= StoreContext::wholeHistoryReaders(); ++i)
        readers.push_back(freshReader());
    try {
        for (const QString& environment : context.saleEnvironments()) {
            // Skipped before the read, so these sales are neither fetched nor converted.
            if (environment == u"sandbox" || environment == u"test")
                continue;
            context.forEachSaleFigures(environment, [&](int index, const SaleEvent& sale) {
                // A sale without an app id and a sale of an unlisted app both end up at constEnd,
                // so one test drops both.
                const auto app = sale.appID ? indexOf.constFind(*sale.appID) : indexOf.constEnd();
                if (app == indexOf.constEnd())
                    return;
                // Each index writes to its own slot, which is why appending needs no lock.
                Reader& reader = readers[static_cast<std::size_t>(index)];
                const std::size_t at = *app;
                reader.figures[at].append({sale.appID, sale.kindRaw, sale.environmentRaw, sale.occurredAt,
                                           reader.converters[at].minor(sale)});
            });
        }
    } catch (const StoreError&) {
        // Drops what was read before the failure, since a partial history would pass for a real
        // but lower revenue. The lists keep one entry per app, as the merge below relies on it.
        for (Reader& reader : readers)
            reader.figures.assign(apps.size(), {});
    }

    QHash<QUuid, AppRevenueSummary> summaries;
    for (std::size_t at = 0; at < apps.size(); ++at) {
        qsizetype count = 0;
        for (const Reader& reader : readers)
            count += reader.figures[at].size();
        QList<SaleFigure> figures;
        for (Reader& reader : readers) {
            QList<SaleFigure>& part = reader.figures[at];
            // Moves the list instead of copying it. With parts of 0, 8 and 0 the count is 8: the
            // first adds nothing and the second is moved. With 0, 5 and 3 no part matches and the
            // pieces are joined in reader order. An app without sales matches at the first reader
            // with 0.
            if (part.size() == count) { // one reader found them all
                figures = std::move(part);
                break;
            }
            figures.reserve(count);
            figures.append(part);
            part = {}; // freed as soon as it is copied
        }
        summaries.insert(apps[at].id, AppRevenueSummary::make(figures, apps[at].currencyCode, baseCurrency,
                                                              now, calendar));
    }
    return summaries;
}

QHash<QUuid, Money> revenueByApp(const std::vector<TrackedApp>& apps, RevenuePeriod period,
                                 const FXRates& rates, const StoreContext& context,
                                 const QString& baseCurrency, const QDateTime& now,
                                 const Calendar& calendar) {
    // Empty when the period has no start, which selects the whole history below.
    const std::optional<QDateTime> start = periodStart(period, now, calendar);
    QHash<QUuid, std::size_t> indexOf;
    for (std::size_t at = 0; at < apps.size(); ++at)
        indexOf.insert(apps[at].id, at);
    // What one reader keeps: a sum and a converter for each listed app.
    struct Reader {
        std::vector<qint64> sums;
        std::vector<AppAmountConverter> converters;
    };
    // A bounded period is read through a single callback without an index, so one slot is enough.
    std::vector<Reader> readers(start ? 1 : std::size_t(StoreContext::wholeHistoryReaders()) + 1);
    for (Reader& reader : readers) {
        reader.sums.assign(apps.size(), 0);
        reader.converters.reserve(apps.size());
        for (const TrackedApp& app : apps)
            reader.converters.emplace_back(rates, app.currencyCode.value_or(baseCurrency));
    }
    // Adds up minor units as integers, so the order in which sales and readers arrive doesn't
    // affect the sum.
    const auto add = [&](Reader& reader, const SaleEvent& sale) {
        const auto app = sale.appID ? indexOf.constFind(*sale.appID) : indexOf.constEnd();
        if (app != indexOf.constEnd())
            reader.sums[*app] += reader.converters[*app].minor(sale);
    };
    const QString production = QStringLiteral("production");
    try {
        if (start) {
            // The range's end is exclusive; a sale at the current millisecond still counts.
            context.forEachSaleFigures(production, *start, now.addMSecs(1),
                                       [&](const SaleEvent& sale) { add(readers.front(), sale); });
        } else {
            const qint64 nowMSecs = now.toMSecsSinceEpoch();
            context.forEachSaleFigures(production, [&](int reader, const SaleEvent& sale) {
                // Applies the same limit as the bounded read: with now at millisecond 500, that
                // one ends before 501 and this one keeps 500 and drops 501.
                if (sale.occurredAt.toMSecsSinceEpoch() <= nowMSecs)
                    add(readers[std::size_t(reader)], sale);
            });
        }
    } catch (const StoreError&) {
        // As with the summaries, no partial sums survive a failure; each app then shows zero.
        for (Reader& reader : readers)
            reader.sums.assign(apps.size(), 0);
    }
    QHash<QUuid, Money> revenue;
    for (std::size_t at = 0; at < apps.size(); ++at) {
        qint64 sum = 0;
        for (const Reader& reader : readers)
            sum += reader.sums[at];
        // Apps without sales are included with a sum of 0, so a lookup of a listed app finds an
        // entry. The code is the one its converter was given, in upper case.
        revenue.insert(apps[at].id, Money{sum, apps[at].currencyCode.value_or(baseCurrency).toUpper()});
    }
    return revenue;
}
