#include "model/goalevaluator.h"

#include "model/calendar.h"
#include "model/goalperiod.h"
#include "model/ingestedsale.h"
#include "model/saleevent.h"
#include "model/storecontext.h"
#include "model/storeerror.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <memory>

namespace GoalEvaluator {

std::vector<Point> points(const std::vector<SaleEvent>& sales) {
    std::vector<Point> result;
    result.reserve(sales.size());
    for (const SaleEvent& sale : sales) {
        if (sale.environmentRaw == QLatin1String("sandbox") || sale.environmentRaw == QLatin1String("test"))
            continue;
        const SaleKind kind = sale.kind();
        if (kind == SaleKind::trialStarted || kind == SaleKind::cancellation)
            continue;
        result.push_back({sale.appID, sale.occurredAt.toUTC(), sale.amountBaseMinor, sale.baseCurrency,
                          sale.amountMinor, sale.currency});
    }
    return result;
}

namespace {

// Converted base amounts of one pair of currencies at one rate. Totals are asked for again and again over
// the same prices (each redraw of the milestones screen, each new sale), and the decimal conversion is the
// costly step, so each thread keeps the tables of the pairs it met last.
using Conversions = QHash<qint64, qint64>;

std::shared_ptr<Conversions> conversionsFor(const QString& from, const QString& to, double rate) {
    struct Entry {
        QString from;
        QString to;
        double rate;
        std::shared_ptr<Conversions> amounts;
    };
    constexpr size_t pairsKept = 16;
    thread_local std::vector<Entry> kept;
    for (const Entry& entry : kept) {
        if (entry.rate == rate && entry.from == from && entry.to == to)
            return entry.amounts;
    }
    if (kept.size() == pairsKept)
        kept.erase(kept.begin());
    kept.push_back({from, to, rate, std::make_shared<Conversions>()});
    return kept.back().amounts;
}

// Conversions into one goal's currency. Each base currency's rate is looked up once, and each distinct
// base amount converted once: prices repeat.
class RateCache {
public:
    RateCache(const QString& goalCurrency, const RateTable& rates)
        : m_goalCurrency(goalCurrency)
        , m_rates(rates) {}

    // None when there is no rate.
    std::optional<qint64> converted(qint64 baseMinor, const QString& baseCurrency) {
        if (!m_known || baseCurrency != m_baseCurrency) {
            m_baseCurrency = baseCurrency;
            m_rate = crossRate(baseCurrency, m_goalCurrency, m_rates);
            m_known = true;
            m_amounts = m_rate ? conversionsFor(baseCurrency, m_goalCurrency, *m_rate) : nullptr;
        }
        if (!m_rate)
            return std::nullopt;
        auto entry = m_amounts->find(baseMinor);
        if (entry == m_amounts->end()) {
            // A table of endless distinct amounts starts again rather than grow without bound.
            if (m_amounts->size() >= maximumAmounts)
                m_amounts->clear();
            const auto money = convertedMoney({baseMinor, baseCurrency}, *m_rate, m_goalCurrency);
            entry = m_amounts->insert(baseMinor, money ? money->minor : baseMinor);
        }
        return *entry;
    }

private:
    static constexpr qsizetype maximumAmounts = 1 << 16;

    const QString& m_goalCurrency;
    const RateTable& m_rates;
    QString m_baseCurrency;
    std::optional<double> m_rate;
    bool m_known = false;
    std::shared_ptr<Conversions> m_amounts;
};

// Exact text equality, inlined: totals compare codes for every point.
bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() &&
           std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

qint64 amountIn(const QString& goalCurrency, qint64 baseMinor, const QString& baseCurrency, qint64 minor,
                const QString& currency, RateCache& rates) {
    if (sameText(baseCurrency, goalCurrency))
        return baseMinor;
    if (sameText(currency, goalCurrency))
        return minor;
    return rates.converted(baseMinor, baseCurrency).value_or(baseMinor);
}

} // namespace

qint64 amountIn(const QString& goalCurrency, qint64 baseMinor, const QString& baseCurrency, qint64 minor,
                const QString& currency, const RateTable& rates) {
    RateCache cache(goalCurrency, rates);
    return amountIn(goalCurrency, baseMinor, baseCurrency, minor, currency, cache);
}

std::vector<qint64> totals(const std::vector<Point>& points, const std::vector<Query>& queries,
                           const RateTable& rates) {
    struct Bounds {
        qint64 start;
        qint64 end;
        qint64 cutOff;
    };
    std::vector<Bounds> bounds;
    // Points carry upper-case codes; a goal or a setting stored in lower case must still match them.
    std::vector<QString> currencies;
    // Queries in one currency share their conversions.
    std::vector<std::unique_ptr<RateCache>> caches;
    std::vector<RateCache*> cacheOfQuery;
    bounds.reserve(queries.size());
    currencies.reserve(queries.size());
    for (size_t i = 0; i < queries.size(); ++i) {
        const Query& query = queries[i];
        bounds.push_back({query.interval ? query.interval->start.toMSecsSinceEpoch() : LLONG_MIN,
                          query.interval ? query.interval->end.toMSecsSinceEpoch() : LLONG_MAX,
                          query.cutOff.toMSecsSinceEpoch()});
        currencies.push_back(query.currency.toUpper());
        size_t same = 0;
        while (same < i && currencies[same] != currencies[i])
            ++same;
        if (same == i)
            caches.push_back(std::make_unique<RateCache>(currencies[i], rates));
        cacheOfQuery.push_back(same == i ? caches.back().get() : cacheOfQuery[same]);
    }
    // One pass over the points for every query: the points are many, the queries few.
    std::vector<qint64> sums(queries.size(), 0);
    for (const Point& point : points) {
        const qint64 date = point.date.toMSecsSinceEpoch();
        for (size_t i = 0; i < queries.size(); ++i) {
            if (date > bounds[i].cutOff || date < bounds[i].start || date >= bounds[i].end)
                continue;
            const Query& query = queries[i];
            if (query.appID && point.appID != query.appID)
                continue;
            sums[i] += amountIn(currencies[i], point.baseMinor, point.baseCurrency, point.minor,
                                point.currency, *cacheOfQuery[i]);
        }
    }
    return sums;
}

qint64 total(const std::vector<Point>& points, const std::optional<QUuid>& appID, const QString& currency,
             const std::optional<DateInterval>& interval, const RateTable& rates, const QDateTime& cutOff) {
    return totals(points, {{appID, currency, interval, cutOff}}, rates).front();
}

} // namespace GoalEvaluator

std::optional<QString> evaluateGoals(const IngestedSale& sale,
                                     const std::vector<GoalEvaluator::Point>& points, StoreContext& context,
                                     const RateTable& rates, const QDateTime& now, const Calendar& calendar,
                                     UnsavedReachedKeys& unsaved) {
    std::vector<RevenueGoal> goals;
    try {
        goals = context.goals();
    } catch (const StoreError&) {
        return std::nullopt;
    }
    for (RevenueGoal& goal : goals) {
        for (const QString& key : unsaved.value(goal.id)) {
            if (!goal.reachedKeys.contains(key))
                goal.reachedKeys.append(key);
        }
    }
    if (std::none_of(goals.begin(), goals.end(), [](const RevenueGoal& goal) { return goal.celebrate; }))
        return std::nullopt;

    const QDateTime cutOff = std::max(sale.occurredAt, now);
    struct Candidate {
        RevenueGoal* goal;
        GoalPeriod period;
        QString key;
    };
    std::vector<Candidate> candidates;
    std::vector<GoalEvaluator::Query> queries;
    for (RevenueGoal& goal : goals) {
        if (!goal.celebrate)
            continue;
        if (goal.appID && *goal.appID != sale.appID)
            continue;
        const GoalPeriod period = goal.period();
        const auto interval = periodInterval(period, now, calendar);
        if (interval && !interval->contains(sale.occurredAt))
            continue;
        QString key = reachedKey(now, calendar, period);
        if (goal.reachedKeys.contains(key))
            continue;
        candidates.push_back({&goal, period, std::move(key)});
        queries.push_back({goal.appID, goal.currency, interval, cutOff});
    }
    const std::vector<qint64> periodTotals = GoalEvaluator::totals(points, queries, rates);

    std::optional<QString> label;
    std::vector<std::pair<const RevenueGoal*, QString>> reached;
    for (size_t i = 0; i < candidates.size(); ++i) {
        RevenueGoal& goal = *candidates[i].goal;
        // The same rule as the sale's own point, so the total before the sale is exact.
        const qint64 own =
            GoalEvaluator::amountIn(goal.currency, sale.baseAmount.minor, sale.baseAmount.currency,
                                    sale.amount.minor, sale.amount.currency, rates);
        if (!(periodTotals[i] - own < goal.targetMinor && goal.targetMinor <= periodTotals[i]))
            continue;
        goal.reachedKeys.append(candidates[i].key);
        reached.emplace_back(&goal, candidates[i].key);
        if (!label)
            label = periodLabel(goal.target(), candidates[i].period,
                                goal.appID ? std::optional(sale.appName) : std::nullopt);
    }
    if (!label)
        return std::nullopt;
    try {
        // Only the keys this evaluation added: the goal editor may have changed the rest since.
        UnsavedReachedKeys added = unsaved;
        for (const auto& [goal, key] : reached)
            added[goal->id].append(key);
        context.write([&] {
            for (auto it = added.cbegin(); it != added.cend(); ++it) {
                context.editGoal(it.key(), [&](RevenueGoal& stored) {
                    for (const QString& key : it.value()) {
                        if (!stored.reachedKeys.contains(key))
                            stored.reachedKeys.append(key);
                    }
                });
            }
        });
        unsaved.clear();
    } catch (const StoreError&) {
        // Celebrating matters more than the record; the keys wait for the next save, so the period does not
        // fire twice meanwhile.
        for (const auto& [goal, key] : reached)
            unsaved[goal->id].append(key);
    }
    return label;
}
