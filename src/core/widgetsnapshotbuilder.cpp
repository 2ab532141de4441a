/*
 * Turns stored sales and tracked apps into one snapshot of figures for a widget.
 * buildWidgetSnapshot works out its time limits from `now`, fetches sales and apps once each, and
 * keeps production sales alone. A single pass over those fills the hour and day buckets and the
 * totals, and groups today's and yesterday's sales by app. The groups then go to makeAppEntry, and
 * the newest sales to makeRecentSale. Both take app-currency amounts from amountIn, so an app's
 * totals and its listed sales convert by the same rule.
 */
#include "core/widgetsnapshotbuilder.h"

#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QHash>

#include <algorithm>

namespace {

const QString unknownAppKey = QStringLiteral("unknown");
const QString noAppColor = QStringLiteral("#888888");
constexpr int widgetIconPixels = 64;
constexpr qint64 hourMSecs = 3'600'000;

// The app-amount rule with the target currency worked out once per app rather than once per sale.
Money amountIn(const SaleEvent& sale, const QString& target, const FXRates& rates) {
    const Money original = sale.amount();
    if (original.currency == target)
        return original;
    const auto rate = crossRate(original.currency, target, rates.rates);
    if (!rate)
        return sale.baseAmount();
    return convertedMoney(original, *rate, target).value_or(sale.baseAmount());
}

// An app without a currency of its own is reckoned in the base currency.
QString appCurrency(const TrackedApp& app, const QString& baseCurrency) {
    return (app.currencyCode ? *app.currencyCode : baseCurrency).toUpper();
}

// A std::exception from the fetch becomes a default-constructed T, so a failed sales fetch still
// gives a snapshot that lists the apps with zero sums. Callers must name T, as it can't be deduced
// from a lambda.
template <typename T> T fetchedOrEmpty(const std::function<T()>& fetch) {
    try {
        return fetch();
    } catch (const std::exception&) {
        return {};
    }
}

// Bucket boundaries in ascending order, as milliseconds since 1970 (comparing zoned dates costs far more); a
// sale falls into the bucket whose start is the last one at or before it, when it is before the last
// boundary.
struct Buckets {
    std::vector<QDateTime> starts;
    std::vector<qint64> bounds; // one more than there are buckets
    std::vector<QHash<QString, qint64>> sums;

    // Needs at least one boundary, or the size of `sums` would wrap around. `starts` has to stay
    // declared before `sums`: members are initialised in that order, and the size is read from the
    // member, the argument having been moved from.
    explicit Buckets(std::vector<QDateTime> boundaries)
        : starts(std::move(boundaries))
        , sums(starts.size() - 1) {
        for (const QDateTime& bound : starts)
            bounds.push_back(bound.toMSecsSinceEpoch());
    }

    void add(qint64 at, const QString& app, qint64 amount) {
        // upper_bound finds the first boundary later than `at`, so the bucket is the one before
        // it. With bounds 0, 10, 20 a sale at 10 gives index 2 and lands in bucket 1; one at 20 or
        // at -1 is in no bucket and is dropped.
        const auto after = std::upper_bound(bounds.begin(), bounds.end(), at);
        if (after == bounds.begin() || after == bounds.end())
            return;
        sums[static_cast<size_t>(after - bounds.begin() - 1)][app] += amount;
    }

    QList<WidgetSnapshot::Bucket> result() const {
        QList<WidgetSnapshot::Bucket> list;
        // Buckets without sales are listed too, with an empty perApp, so the list's length and
        // order always match the boundaries.
        for (size_t i = 0; i < sums.size(); ++i) {
            WidgetSnapshot::Bucket bucket{.start = starts[i], .perApp = {}};
            for (auto it = sums[i].cbegin(); it != sums[i].cend(); ++it)
                bucket.perApp.emplace(it.key(), it.value());
            list.append(std::move(bucket));
        }
        return list;
    }
};

} // namespace

QString snapshotAppKey(const SaleEvent& sale) {
    return sale.appID ? uuidText(*sale.appID) : unknownAppKey;
}

bool countsAsSale(const SaleEvent& sale) {
    const SaleKind kind = sale.kind();
    return kind != SaleKind::trialStarted && kind != SaleKind::cancellation && !isReversal(kind) &&
           sale.amountBaseMinor > 0;
}

qint64 sumInAppCurrency(const std::vector<const SaleEvent*>& sales, const QString& target,
                        const FXRates& rates) {
    qint64 sum = 0;
    for (const SaleEvent* sale : sales)
        sum += amountIn(*sale, target, rates).minor;
    return sum;
}

WidgetSnapshot::AppEntry makeAppEntry(const TrackedApp& app, const std::vector<const SaleEvent*>& today,
                                      const std::vector<const SaleEvent*>& yesterday, const FXRates& rates,
                                      const QString& baseCurrency, const IconThumbnailer& thumbnail) {
    const QString currency = appCurrency(app, baseCurrency);
    WidgetSnapshot::AppEntry entry{.id = uuidText(app.id),
                                   .name = app.name,
                                   .colorHex = app.colorHex,
                                   .currency = app.currencyCode ? *app.currencyCode : baseCurrency,
                                   .todayAppMinor = sumInAppCurrency(today, currency, rates),
                                   .yesterdaySameTimeAppMinor = sumInAppCurrency(yesterday, currency, rates),
                                   .iconPNG = std::nullopt};
    // The total takes in all kinds of sale, the count just those that countsAsSale accepts: a sale
    // of 500 and a trial of 0 give 500 and 1.
    for (const SaleEvent* sale : today) {
        entry.todayMinor += sale->amountBaseMinor;
        entry.todaySalesCount += countsAsSale(*sale) ? 1 : 0;
    }
    for (const SaleEvent* sale : yesterday)
        entry.yesterdaySameTimeMinor += sale->amountBaseMinor;
    // Calling an empty std::function throws, hence the test of `thumbnail` as well as of the icon
    // data.
    if (app.iconData && thumbnail)
        entry.iconPNG = thumbnail(*app.iconData, widgetIconPixels);
    return entry;
}

WidgetSnapshot::Sale makeRecentSale(const SaleEvent& sale, const TrackedApp* app, const FXRates& rates,
                                    const QString& baseCurrency) {
    // Without a known app there is no app currency, so the base amount stands in. The entry's
    // currency is read from the resulting Money, which keeps it right when amountIn falls back to
    // the base amount.
    const Money inApp = app ? amountIn(sale, appCurrency(*app, baseCurrency), rates) : sale.baseAmount();
    return {.id = sale.id,
            .appID = snapshotAppKey(sale),
            .appName = app ? app->name : QString(),
            .colorHex = app ? app->colorHex : noAppColor,
            .amountBaseMinor = sale.amountBaseMinor,
            .amountAppMinor = inApp.minor,
            .appCurrency = inApp.currency,
            .kind = sale.kindRaw,
            .occurredAt = sale.occurredAt};
}

WidgetSnapshot buildWidgetSnapshot(StoreContext& context, const FXRates& rates, const QDateTime& now,
                                   const Calendar& calendar, const WidgetSnapshotSources& sources) {
    WidgetSnapshot snapshot;
    snapshot.baseCurrency = preferredBaseCurrency(sources.defaults);

    const QDateTime startOfToday = calendar.startOfDay(now);
    // Days are stepped through the calendar, while the same time yesterday is a fixed 24 hours
    // back; the two differ when the clocks change.
    const QDateTime weekStart = calendar.addDays(startOfToday, -6);
    const QDateTime yesterdayStart = calendar.addDays(startOfToday, -1);
    const QDateTime sameTimeYesterday = now.addSecs(-86'400);
    // The earliest limit, so that one fetch serves every figure. The hour buckets need no limit
    // here: they start 23 hours before the current hour, which is later than 24 hours before
    // `now`.
    const QDateTime fetchStart = std::min({weekStart, sameTimeYesterday, yesterdayStart});
    const QTime wall = calendar.local(now).time();
    // Takes the wall clock's minutes, seconds and milliseconds off the instant, so hours also
    // begin correctly in zones with a half-hour offset. At 14:25:30.500 that is 1,530,500 ms.
    const QDateTime hourStart = now.addMSecs(-(wall.minute() * 60'000 + wall.second() * 1000 + wall.msec()));

    // No upper bound: a sale dated in the future counts as today's.
    const QDateTime farFuture(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    // `sales` and the per-app groups point into this vector, as `appsByID` does into `apps`; both
    // must stay alive and unchanged until the snapshot is built.
    const auto fetched =
        fetchedOrEmpty<std::vector<SaleEvent>>([&] { return context.sales(fetchStart, farFuture); });
    std::vector<const SaleEvent*> sales; // production only, newest first
    sales.reserve(fetched.size());
    for (const SaleEvent& sale : fetched) {
        if (sale.environmentRaw == QLatin1String("production"))
            sales.push_back(&sale);
    }
    const auto apps = fetchedOrEmpty<std::vector<TrackedApp>>([&] { return context.apps(); });
    QHash<QUuid, const TrackedApp*> appsByID;
    for (const TrackedApp& app : apps)
        appsByID.insert(app.id, &app);

    std::vector<QDateTime> hourBounds;
    // 25 boundaries for 24 buckets, the last being the end of the current hour: at 14:25 they run
    // from 15:00 yesterday to 15:00 today, if the clocks don't change.
    for (int k = 23; k >= -1; --k)
        hourBounds.push_back(hourStart.addMSecs(-k * hourMSecs));
    std::vector<QDateTime> dayBounds;
    // Offsets -6 to +1 from today: eight boundaries for seven days, ending at the start of
    // tomorrow.
    for (int k = 7; k >= 0; --k)
        dayBounds.push_back(calendar.addDays(startOfToday, 1 - k));
    Buckets hourly(std::move(hourBounds));
    Buckets daily(std::move(dayBounds));

    const qint64 todayFrom = startOfToday.toMSecsSinceEpoch();
    const qint64 yesterdayFrom = yesterdayStart.toMSecsSinceEpoch();
    const qint64 yesterdayUntil = sameTimeYesterday.toMSecsSinceEpoch();
    QHash<QUuid, QString> keys; // the UUID text once per app, not once per sale
    const auto keyOf = [&keys](const QUuid& id) {
        auto it = keys.find(id);
        if (it == keys.end())
            it = keys.insert(id, uuidText(id));
        return it.value();
    };
    QHash<QUuid, std::vector<const SaleEvent*>> todayByApp;
    QHash<QUuid, std::vector<const SaleEvent*>> yesterdayByApp;
    for (const SaleEvent* sale : sales) {
        // Has to give the same text as snapshotAppKey, so that bucket keys match the appID of the
        // recent sales.
        const QString key = sale->appID ? keyOf(*sale->appID) : unknownAppKey;
        const qint64 at = sale->occurredAt.toMSecsSinceEpoch();
        hourly.add(at, key, sale->amountBaseMinor);
        daily.add(at, key, sale->amountBaseMinor);
        // A sale dated tomorrow or later is added here but lies past the last boundary of both
        // bucket sets, so today's total can differ from the last daily bucket.
        if (at >= todayFrom) {
            snapshot.todayTotalMinor += sale->amountBaseMinor;
            snapshot.todaySalesCount += countsAsSale(*sale) ? 1 : 0;
            // Sales without an app count in the totals and under the "unknown" bucket key, but in
            // no app entry.
            if (sale->appID)
                todayByApp[*sale->appID].push_back(sale);
        }
        // On a 25-hour day the same time yesterday lies after the start of today: then a sale is both.
        if (at >= yesterdayFrom && at < yesterdayUntil) {
            snapshot.yesterdaySameTimeMinor += sale->amountBaseMinor;
            if (sale->appID)
                yesterdayByApp[*sale->appID].push_back(sale);
        }
    }
    snapshot.hourly = hourly.result();
    snapshot.daily = daily.result();

    // Each app gets an entry even without sales, since value() then returns an empty group and the
    // sums stay zero. Sales whose app isn't in `apps` show up in the totals and buckets alone.
    for (const TrackedApp& app : apps) {
        snapshot.apps.append(makeAppEntry(app, todayByApp.value(app.id), yesterdayByApp.value(app.id), rates,
                                          snapshot.baseCurrency, sources.thumbnail));
    }

    for (const SaleEvent* sale : sales) {
        // Checked against the entries added, not the sales visited, so skipped trials and
        // cancellations don't use up places. Reversals are kept here, though countsAsSale excludes
        // them. Being the newest relies on the order in which the sales were fetched.
        if (snapshot.recentSales.size() == 8)
            break;
        const SaleKind kind = sale->kind();
        if (kind == SaleKind::trialStarted || kind == SaleKind::cancellation)
            continue;
        snapshot.recentSales.append(makeRecentSale(
            *sale, sale->appID ? appsByID.value(*sale->appID) : nullptr, rates, snapshot.baseCurrency));
    }

    snapshot.privacyMode = sources.defaults.boolean(QStringLiteral("privacyMode")).value_or(false);
    snapshot.generatedAt = now;
    return snapshot;
}
