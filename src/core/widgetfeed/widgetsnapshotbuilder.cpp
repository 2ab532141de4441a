/*
 * Sums production sales into the figures, hour and day buckets, app entries and recent sales that
 * the widgets show. A rebuild fixes the time limits with Frame::at, streams the stored sales
 * through SnapshotSums and lets assemble copy the result out. The sums of a complete rebuild are
 * kept, so that `adding` can put a few new sales on top instead of reading a week again. It does
 * so only while apps, rates, base currency and buckets are unchanged, and otherwise falls back to
 * a rebuild. Amounts are whole minor units throughout.
 */
#include "core/widgetfeed/widgetsnapshotbuilder.h"

#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>

namespace {

const QString unknownAppKey = QStringLiteral("unknown");
const QString noAppColor = QStringLiteral("#888888");
constexpr int widgetIconPixels = 64;
constexpr qint64 hourMSecs = 3'600'000;
const QDateTime farFuture(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);

// The app-amount rule with the target currency worked out once per app rather than once per sale.
Money amountIn(const SaleEvent& sale, const QString& target, const FXRates& rates) {
    const Money original = sale.amount();
    if (original.currency == target)
        return original;
    // Without a rate, or when the conversion gives no value, the base amount comes back with the
    // currency it carries. The result is therefore not sure to be in `target`, and makeRecentSale
    // takes the currency from the result.
    const auto rate = crossRate(original.currency, target, rates.rates);
    if (!rate)
        return sale.baseAmount();
    return convertedMoney(original, *rate, target).value_or(sale.baseAmount());
}

// Upper case because the amount rules compare this text exactly with the currency of a sale.
QString appCurrency(const TrackedApp& app, const QString& baseCurrency) {
    return (app.currencyCode ? *app.currencyCode : baseCurrency).toUpper();
}

// The app key texts of the sales, numbered in the order first met, so that per-sale sums index a vector
// rather than hash a 36-character text.
class AppKeys {
public:
    // Returns the slot of an app's key and creates it on first sight. If the first sale has no app
    // and the second belongs to A, "unknown" is slot 0 and A is slot 1. A slot never changes
    // afterwards, which the bucket sums rely on when later sales are added to them.
    size_t of(const std::optional<QUuid>& appID) {
        if (!appID) {
            if (!m_unknown)
                m_unknown = append(unknownAppKey);
            return *m_unknown;
        }
        auto it = m_slots.find(*appID);
        if (it == m_slots.end())
            it = m_slots.insert(*appID, append(uuidText(*appID)));
        return *it;
    }
    const std::vector<QString>& texts() const { return m_texts; }

private:
    size_t append(const QString& text) {
        m_texts.push_back(text);
        return m_texts.size() - 1;
    }

    QHash<QUuid, size_t> m_slots;
    std::optional<size_t> m_unknown;
    std::vector<QString> m_texts;
};

// Bucket boundaries in ascending order, as milliseconds since 1970 (comparing zoned dates costs far more); a
// sale falls into the bucket whose start is the last one at or before it, when it is before the last
// boundary.
struct Buckets {
    std::vector<QDateTime> starts;
    std::vector<qint64> bounds;                           // one more than there are buckets
    std::vector<std::vector<std::optional<qint64>>> sums; // by bucket, then app key; none: no sale

    // Needs at least one boundary, because there is one bucket fewer than boundaries. `starts` is
    // declared before `sums` and so already holds the moved list when its size is read.
    explicit Buckets(std::vector<QDateTime> boundaries)
        : starts(std::move(boundaries))
        , sums(starts.size() - 1) {
        for (const QDateTime& bound : starts)
            bounds.push_back(bound.toMSecsSinceEpoch());
    }

    void add(qint64 at, size_t app, qint64 amount) {
        // With bounds 0, 10 and 20, a sale at 10 finds 20 as the first bound after it and lands in
        // bucket 2 - 1 = 1. A sale at -1 finds the first bound and one at 20 finds none, so both
        // are left out.
        const auto after = std::upper_bound(bounds.begin(), bounds.end(), at);
        if (after == bounds.begin() || after == bounds.end())
            return;
        auto& bucket = sums[static_cast<size_t>(after - bounds.begin() - 1)];
        // Grows only as far as the slot in use, so buckets differ in length and slots without a
        // sale stay empty. A sale and a refund that cancel out leave a sum of 0, which is still
        // listed.
        if (bucket.size() <= app)
            bucket.resize(app + 1);
        bucket[app] = bucket[app].value_or(0) + amount;
    }

    QList<WidgetSnapshot::Bucket> result(const std::vector<QString>& appKeys) const {
        QList<WidgetSnapshot::Bucket> list;
        // A bucket without sales is listed too, with no apps in it, so the number of buckets does
        // not depend on the sales.
        for (size_t i = 0; i < sums.size(); ++i) {
            WidgetSnapshot::Bucket bucket{.start = starts[i], .perApp = {}};
            for (size_t app = 0; app < sums[i].size(); ++app) {
                if (sums[i][app])
                    bucket.perApp.emplace(appKeys[app], *sums[i][app]);
            }
            list.append(std::move(bucket));
        }
        return list;
    }
};

// The app-amount rule for many sales into one currency: each sale currency is upper-cased and its rate
// looked up once, and each distinct amount converted once (prices repeat; the conversion is the costly
// step).
class AppAmounts {
public:
    AppAmounts(QString target, const FXRates& rates)
        : m_target(std::move(target))
        , m_rates(rates) {}

    qint64 minorOf(const SaleEvent& sale) {
        Currency& currency = currencyOf(sale.currency);
        if (currency.same)
            return sale.amountMinor;
        // Here and after a failed conversion the base amount stands in, as in amountIn.
        if (!currency.rate)
            return sale.amountBaseMinor;
        // Keyed by the amount within one currency. A conversion without a result is remembered as
        // well, so it is not tried again for the next sale at that price.
        auto converted = currency.converted.find(sale.amountMinor);
        if (converted == currency.converted.end()) {
            const auto money = convertedMoney({sale.amountMinor, currency.upper}, *currency.rate, m_target);
            converted = currency.converted.insert(sale.amountMinor,
                                                  money ? std::optional(money->minor) : std::nullopt);
        }
        return converted->value_or(sale.amountBaseMinor);
    }

private:
    struct Currency {
        QString text; // as stored
        QString upper;
        bool same = false;
        std::optional<double> rate;
        QHash<qint64, std::optional<qint64>> converted;
    };

    // Matches the spelling as stored, so "usd" and "USD" take an entry each, both with the rate of
    // "USD". That saves upper-casing the text for every sale.
    Currency& currencyOf(const QString& text) {
        for (Currency& currency : m_currencies) {
            if (currency.text == text)
                return currency;
        }
        Currency& currency = m_currencies.emplace_back();
        currency.text = text;
        currency.upper = text.toUpper();
        currency.same = currency.upper == m_target;
        if (!currency.same)
            currency.rate = crossRate(currency.upper, m_target, m_rates.rates);
        return currency;
    }

    QString m_target;
    const FXRates& m_rates;
    std::deque<Currency> m_currencies; // few; references stay valid as it grows
};

// One app's entry, gathered sale by sale.
class AppFigures {
public:
    AppFigures(const TrackedApp& app, const FXRates& rates, const QString& baseCurrency)
        : m_app(app)
        , m_amounts(appCurrency(app, baseCurrency), rates)
        , m_entry{.id = uuidText(app.id),
                  .name = app.name,
                  .colorHex = app.colorHex,
                  .currency = app.currencyCode ? *app.currencyCode : baseCurrency,
                  .iconPNG = std::nullopt} {}

    void addToday(const SaleEvent& sale) {
        m_entry.todayMinor += sale.amountBaseMinor;
        m_entry.todayAppMinor += m_amounts.minorOf(sale);
        m_entry.todaySalesCount += countsAsSale(sale) ? 1 : 0;
    }
    void addYesterday(const SaleEvent& sale) {
        m_entry.yesterdaySameTimeMinor += sale.amountBaseMinor;
        m_entry.yesterdaySameTimeAppMinor += m_amounts.minorOf(sale);
    }
    const TrackedApp& app() const { return m_app; }
    std::optional<QByteArray> icon(const IconThumbnailer& thumbnail) const {
        // An unset thumbnailer is allowed and gives no icon, just like an app without icon data.
        if (m_app.iconData && thumbnail)
            return thumbnail(*m_app.iconData, widgetIconPixels);
        return std::nullopt;
    }
    WidgetSnapshot::AppEntry entry(std::optional<QByteArray> icon) const {
        WidgetSnapshot::AppEntry entry = m_entry;
        entry.iconPNG = std::move(icon);
        return entry;
    }

private:
    const TrackedApp& m_app;
    AppAmounts m_amounts;
    WidgetSnapshot::AppEntry m_entry;
};

// Limits of the figures, as milliseconds since 1970.
struct Window {
    qint64 todayFrom;
    qint64 yesterdayFrom;
    qint64 yesterdayUntil;
};

// Everything the snapshot sums from its sales, taken one sale at a time, newest first.
class SnapshotSums {
public:
    SnapshotSums(const std::vector<TrackedApp>& apps, const FXRates& rates, const QString& baseCurrency,
                 const Window& window, const std::vector<QDateTime>& hourBounds,
                 const std::vector<QDateTime>& dayBounds)
        : m_window(window)
        , m_hourly(hourBounds)
        , m_daily(dayBounds) {
        m_apps.reserve(apps.size());
        for (const TrackedApp& app : apps) {
            m_appIndex.insert(app.id, m_apps.size());
            m_apps.emplace_back(app, rates, baseCurrency);
        }
    }

    // Relies on the newest-first order: the first eight sales of a recent kind are the ones to
    // show, and later ones need no comparison.
    void take(const SaleEvent& sale) {
        sum(sale);
        if (recentSales.size() < recentCount && isRecentKind(sale))
            recentSales.push_back(sale);
    }

    // Sales stored after the ones taken; none of them may lie before the start of today.
    void takeLater(const std::vector<SaleEvent>& sales) {
        for (const SaleEvent& sale : sales) {
            sum(sale);
            if (isRecentKind(sale))
                recentSales.push_back(sale);
        }
        // The sales kept so far were already the newest of their batch, so the newest eight of old
        // and new are all in this list. Sorting comes before the cut, since new sales were
        // appended at the end.
        std::sort(recentSales.begin(), recentSales.end(), StoreContext::figuresComeBefore);
        if (recentSales.size() > recentCount)
            recentSales.resize(recentCount);
    }

    // A later `now` moves the end of the same time yesterday; `sale` lies in the span it moved over.
    void takeYesterdayOnly(const SaleEvent& sale) {
        // Leaves the buckets and today's figures alone, because the sale was counted there when it
        // was first taken.
        yesterdaySameTimeMinor += sale.amountBaseMinor;
        if (const auto index = indexOf(sale.appID))
            m_apps[*index].addYesterday(sale);
    }
    // `clearUntil`: no sale taken lies from `until` up to it.
    void moveYesterdayUntil(qint64 until, qint64 clearUntil) {
        m_window.yesterdayUntil = until;
        m_clearUntil = clearUntil;
    }
    qint64 clearUntil() const { return m_clearUntil; }

    QList<WidgetSnapshot::Bucket> hourly() const { return m_hourly.result(m_appKeys.texts()); }
    QList<WidgetSnapshot::Bucket> daily() const { return m_daily.result(m_appKeys.texts()); }
    const std::vector<AppFigures>& apps() const { return m_apps; }
    // Null for a sale without an app and for one whose app is not tracked. The pointer leads into
    // the app list the sums were built from.
    const TrackedApp* appOf(const std::optional<QUuid>& appID) const {
        const auto index = indexOf(appID);
        return index ? &m_apps[*index].app() : nullptr;
    }

    qint64 todayTotalMinor = 0;
    qint64 todaySalesCount = 0;
    qint64 yesterdaySameTimeMinor = 0;
    std::vector<SaleEvent> recentSales;

private:
    static constexpr size_t recentCount = 8;

    // Reversals stay in this list, although countsAsSale leaves them out of the count.
    static bool isRecentKind(const SaleEvent& sale) {
        const SaleKind kind = sale.kind();
        return kind != SaleKind::trialStarted && kind != SaleKind::cancellation;
    }

    void sum(const SaleEvent& sale) {
        const size_t key = m_appKeys.of(sale.appID);
        const qint64 at = sale.occurredAt.toMSecsSinceEpoch();
        // Remembers the earliest sale at or after the cut-off. With a cut-off at 14:00 and the
        // next sale at 14:40, the cut-off can move up to 14:40 without any sale to add.
        if (at >= m_window.yesterdayUntil)
            m_clearUntil = std::min(m_clearUntil, at);
        m_hourly.add(at, key, sale.amountBaseMinor);
        m_daily.add(at, key, sale.amountBaseMinor);
        const auto index = indexOf(sale.appID);
        AppFigures* app = index ? &m_apps[*index] : nullptr;
        // The buckets above and the two windows here are independent, so one sale can enter an
        // hour, a day and today's total. A future sale beyond the last bound counts for today but
        // falls into no bucket.
        if (at >= m_window.todayFrom) {
            todayTotalMinor += sale.amountBaseMinor;
            todaySalesCount += countsAsSale(sale) ? 1 : 0;
            if (app)
                app->addToday(sale);
        }
        // On a 25-hour day the same time yesterday lies after the start of today: then a sale is both.
        if (at >= m_window.yesterdayFrom && at < m_window.yesterdayUntil) {
            yesterdaySameTimeMinor += sale.amountBaseMinor;
            if (app)
                app->addYesterday(sale);
        }
    }

    std::optional<size_t> indexOf(const std::optional<QUuid>& appID) const {
        if (!appID)
            return std::nullopt;
        const auto it = m_appIndex.constFind(*appID);
        return it == m_appIndex.cend() ? std::nullopt : std::optional(*it);
    }

    Window m_window;
    qint64 m_clearUntil = std::numeric_limits<qint64>::max(); // no sale taken from the same time yesterday on
    Buckets m_hourly;
    Buckets m_daily;
    AppKeys m_appKeys;
    QHash<QUuid, size_t> m_appIndex;
    std::vector<AppFigures> m_apps;
};

} // namespace

// Has to give the same texts as AppKeys::of, so that a recent sale can be matched with the per-app
// sums of the buckets.
QString snapshotAppKey(const SaleEvent& sale) {
    return sale.appID ? uuidText(*sale.appID) : unknownAppKey;
}

// Decides about the number of sales only; the totals in this builder add the amounts of all kinds.
// A free item with amount 0 is not counted.
bool countsAsSale(const SaleEvent& sale) {
    const SaleKind kind = sale.kind();
    return kind != SaleKind::trialStarted && kind != SaleKind::cancellation && !isReversal(kind) &&
           sale.amountBaseMinor > 0;
}

// `target` has to be in upper case, since it is compared with the upper-cased currency of each
// sale. The pointers must not be null, and an empty list gives 0.
qint64 sumInAppCurrency(const std::vector<const SaleEvent*>& sales, const QString& target,
                        const FXRates& rates) {
    AppAmounts amounts(target, rates);
    qint64 sum = 0;
    for (const SaleEvent* sale : sales)
        sum += amounts.minorOf(*sale);
    return sum;
}

// Uses the same AppFigures as the snapshot, so both follow one rule. The caller picks which sales
// belong to today and yesterday; no times are checked here.
WidgetSnapshot::AppEntry makeAppEntry(const TrackedApp& app, const std::vector<const SaleEvent*>& today,
                                      const std::vector<const SaleEvent*>& yesterday, const FXRates& rates,
                                      const QString& baseCurrency, const IconThumbnailer& thumbnail) {
    AppFigures figures(app, rates, baseCurrency);
    for (const SaleEvent* sale : today)
        figures.addToday(*sale);
    for (const SaleEvent* sale : yesterday)
        figures.addYesterday(*sale);
    return figures.entry(figures.icon(thumbnail));
}

WidgetSnapshot::Sale makeRecentSale(const SaleEvent& sale, const TrackedApp* app, const FXRates& rates,
                                    const QString& baseCurrency) {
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

// What the kept sums were built for: a later build may add to them while all of it stays the same.
struct WidgetSnapshotBuilder::Kept {
    std::vector<TrackedApp> apps; // the sums refer to these
    FXRates rates;
    QString baseCurrency;
    Frame frame;
    qint64 productionSales = 0;
    std::vector<std::optional<QByteArray>> icons; // by app, as the sums hold them
    std::unique_ptr<SnapshotSums> sums;
};

WidgetSnapshotBuilder::Frame WidgetSnapshotBuilder::Frame::at(const QDateTime& now,
                                                              const Calendar& calendar) {
    const QDateTime startOfToday = calendar.startOfDay(now);
    const QDateTime yesterdayStart = calendar.addDays(startOfToday, -1);
    // Exactly 24 hours back, not one calendar day, so the wall time differs by an hour when the
    // clocks changed in between.
    const QDateTime sameTimeYesterday = now.addSecs(-86'400);
    const QTime wall = calendar.local(now).time();
    // Taken from the local wall clock, because in a zone with an offset such as +5:30 the local
    // hour does not begin on a full UTC hour.
    const QDateTime hourStart = now.addMSecs(-(wall.minute() * 60'000 + wall.second() * 1000 + wall.msec()));
    Frame frame{.fetchStart =
                    std::min({calendar.addDays(startOfToday, -6), sameTimeYesterday, yesterdayStart}),
                .todayFrom = startOfToday.toMSecsSinceEpoch(),
                .yesterdayFrom = yesterdayStart.toMSecsSinceEpoch(),
                .yesterdayUntil = sameTimeYesterday.toMSecsSinceEpoch(),
                .hourBounds = {},
                .dayBounds = {}};
    // Gives 25 bounds for 24 hours. At 14:25 they run from 15:00 the day before to 15:00 today, so
    // the current hour is the last bucket.
    for (int k = 23; k >= -1; --k)
        frame.hourBounds.push_back(hourStart.addMSecs(-k * hourMSecs));
    // Gives 8 bounds for 7 days, from six days ago to the start of tomorrow. Calendar steps keep
    // each bound at a day's start even when a day has 23 or 25 hours.
    for (int k = 7; k >= 0; --k)
        frame.dayBounds.push_back(calendar.addDays(startOfToday, 1 - k));
    return frame;
}

// Leaves out yesterdayUntil, which moves with every `now` and which `adding` can move forward. The
// hour bounds make sums usable within one clock hour only: from 14:05 to 14:50 they match, at
// 15:01 they do not.
bool WidgetSnapshotBuilder::Frame::sameBuckets(const Frame& other) const {
    return fetchStart == other.fetchStart && todayFrom == other.todayFrom &&
           yesterdayFrom == other.yesterdayFrom && hourBounds == other.hourBounds &&
           dayBounds == other.dayBounds;
}

WidgetSnapshotBuilder::WidgetSnapshotBuilder() = default;
WidgetSnapshotBuilder::~WidgetSnapshotBuilder() = default;

WidgetSnapshot WidgetSnapshotBuilder::rebuild(StoreContext& context, const FXRates& rates,
                                              const QDateTime& now, const Calendar& calendar,
                                              const WidgetSnapshotSources& sources) {
    // Dropped first, so that a failure further down leaves no outdated sums for `adding`.
    m_kept.reset();
    // Lives on the heap from the start, so the references the sums hold into its app list stay
    // valid when ownership passes to m_kept.
    auto kept = std::make_unique<Kept>();
    kept->rates = rates;
    kept->baseCurrency = preferredBaseCurrency(sources.defaults);
    kept->frame = Frame::at(now, calendar);
    const Frame& frame = kept->frame;
    const Window window{.todayFrom = frame.todayFrom,
                        .yesterdayFrom = frame.yesterdayFrom,
                        .yesterdayUntil = frame.yesterdayUntil};
    bool complete = true;
    try {
        kept->apps = context.apps();
    } catch (const std::exception&) {
        complete = false;
    }
    const auto noSums = [&] {
        return std::make_unique<SnapshotSums>(kept->apps, rates, kept->baseCurrency, window, frame.hourBounds,
                                              frame.dayBounds);
    };
    // Production only, newest first, and no upper bound: a sale dated in the future counts as today's. A
    // failed fetch counts as an empty one.
    kept->sums = noSums();
    try {
        context.forEachSaleFigures(QStringLiteral("production"), frame.fetchStart, farFuture,
                                   [&](const SaleEvent& sale) { kept->sums->take(sale); });
        // Counted after the read: a batch committed in between then makes the next addition rebuild.
        kept->productionSales = context.keptSaleCount(QStringLiteral("production"));
    } catch (const std::exception&) {
        // The failed read may have summed part of the sales, so it starts over with empty sums
        // rather than showing half a total.
        kept->sums = noSums();
        complete = false;
    }
    // Made once per rebuild and reused by later additions. The order must stay that of the apps,
    // as assemble pairs them by index.
    for (const AppFigures& figures : kept->sums->apps())
        kept->icons.push_back(figures.icon(sources.thumbnail));
    WidgetSnapshot snapshot = assemble(*kept, now, sources);
    // Incomplete figures are still returned, but not kept, so the next addition reads everything
    // again.
    if (complete)
        m_kept = std::move(kept);
    return snapshot;
}

WidgetSnapshot WidgetSnapshotBuilder::adding(const QStringList& added, StoreContext& context,
                                             const FXRates& rates, const QDateTime& now,
                                             const Calendar& calendar, const WidgetSnapshotSources& sources) {
    if (!m_kept)
        return rebuild(context, rates, now, calendar, sources);
    // A rebuild destroys what `kept` refers to, so each fallback below returns its result at once.
    Kept& kept = *m_kept;
    const Frame frame = Frame::at(now, calendar);
    // The end of the same time yesterday can only move forward, because sales already added to
    // yesterday's sum are not taken out again. A clock set back therefore leads to a rebuild.
    if (!frame.sameBuckets(kept.frame) || frame.yesterdayUntil < kept.frame.yesterdayUntil ||
        rates != kept.rates || preferredBaseCurrency(sources.defaults) != kept.baseCurrency)
        return rebuild(context, rates, now, calendar, sources);
    std::vector<SaleEvent> today;
    try {
        if (context.apps() != kept.apps)
            return rebuild(context, rates, now, calendar, sources);
        qint64 production = 0;
        for (const QString& id : added) {
            std::optional<SaleEvent> sale = context.sale(id);
            if (!sale)
                return rebuild(context, rates, now, calendar, sources);
            if (sale->environmentRaw != QStringLiteral("production"))
                continue;
            ++production;
            // Today's sales can be added to the sums. One from before today but within the fetched
            // days forces a rebuild, and an even older one matters only for the count.
            const qint64 at = sale->occurredAt.toMSecsSinceEpoch();
            if (at >= kept.frame.todayFrom)
                today.push_back(std::move(*sale));
            else if (at >= kept.frame.fetchStart.toMSecsSinceEpoch())
                return rebuild(context, rates, now, calendar, sources);
        }
        // Anything else that came or went since the kept sums were read.
        if (context.keptSaleCount(QStringLiteral("production")) != kept.productionSales + production)
            return rebuild(context, rates, now, calendar, sources);
        kept.productionSales += production;
        // Taken before the window moves: what lies in the span it moves over is read below, old and new.
        kept.sums->takeLater(today);
        // Read only when a sale lies in that span, and an hour past it, to know how far the next may move.
        qint64 clearUntil = kept.sums->clearUntil();
        // If the cut-off moves from 14:00 to 14:45 and a sale lies at 14:40, sales from 14:00 to
        // 15:45 are read. Those before 14:45 join yesterday's sum, and the first one after it, or
        // 15:45 if there is none, becomes the new clear limit.
        if (clearUntil < frame.yesterdayUntil) {
            const qint64 readUntil = frame.yesterdayUntil + hourMSecs;
            clearUntil = readUntil;
            context.forEachSaleFigures(QStringLiteral("production"),
                                       QDateTime::fromMSecsSinceEpoch(kept.frame.yesterdayUntil, Qt::UTC),
                                       QDateTime::fromMSecsSinceEpoch(readUntil, Qt::UTC),
                                       [&](const SaleEvent& sale) {
                                           const qint64 at = sale.occurredAt.toMSecsSinceEpoch();
                                           if (at < frame.yesterdayUntil)
                                               kept.sums->takeYesterdayOnly(sale);
                                           else
                                               clearUntil = std::min(clearUntil, at);
                                       });
        }
        kept.frame.yesterdayUntil = frame.yesterdayUntil;
        kept.sums->moveYesterdayUntil(frame.yesterdayUntil, clearUntil);
    } catch (const std::exception&) {
        // The sums may be half updated by now, so they are thrown away and built again from the
        // store.
        return rebuild(context, rates, now, calendar, sources);
    }
    return assemble(kept, now, sources);
}

WidgetSnapshot WidgetSnapshotBuilder::assemble(const Kept& kept, const QDateTime& now,
                                               const WidgetSnapshotSources& sources) {
    const SnapshotSums& sums = *kept.sums;
    WidgetSnapshot snapshot;
    snapshot.baseCurrency = kept.baseCurrency;
    snapshot.todayTotalMinor = sums.todayTotalMinor;
    snapshot.yesterdaySameTimeMinor = sums.yesterdaySameTimeMinor;
    snapshot.todaySalesCount = sums.todaySalesCount;
    snapshot.hourly = sums.hourly();
    snapshot.daily = sums.daily();
    // Entries are copied out, so the kept sums stay as they are for the next addition.
    for (size_t i = 0; i < sums.apps().size(); ++i)
        snapshot.apps.append(sums.apps()[i].entry(kept.icons[i]));
    for (const SaleEvent& sale : sums.recentSales)
        snapshot.recentSales.append(
            makeRecentSale(sale, sums.appOf(sale.appID), kept.rates, kept.baseCurrency));
    // Read for every snapshot instead of being kept, so a changed setting shows without a rebuild.
    snapshot.privacyMode = sources.defaults.boolean(QStringLiteral("privacyMode")).value_or(false);
    snapshot.generatedAt = now;
    return snapshot;
}

WidgetSnapshot buildWidgetSnapshot(StoreContext& context, const FXRates& rates, const QDateTime& now,
                                   const Calendar& calendar, const WidgetSnapshotSources& sources) {
    // The builder is temporary, so its sums go with it and each call reads the store in full.
    return WidgetSnapshotBuilder().rebuild(context, rates, now, calendar, sources);
}
