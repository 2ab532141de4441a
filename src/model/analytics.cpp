/*
 * Adds up event points by chart bucket, app, provider or country, keeping nothing between calls.
 * The chart functions turn a range into bucket starts once, then place each point by its date in
 * milliseconds. The three series functions differ in how they map a point to a row; they pass that
 * mapping to one shared template, which fills a grid and flattens it. The ranking functions look
 * at no dates, so the caller picks the period by the points it passes in.
 */
#include "model/analytics.h"

#include "model/calendar.h"
#include "model/countrytally.h"
#include "platform/uuidtext.h"

#include <QHash>

#include <algorithm>

namespace {

// The window's starts in milliseconds, with the bounds a point must lie in.
struct Buckets {
    // Must be in ascending order, since indexOf halves it; bucketStarts lists the oldest first.
    std::vector<qint64> starts;
    qint64 now = 0;

    Buckets(ChartRange range, const QDateTime& moment, const Calendar& calendar)
        : now(moment.toMSecsSinceEpoch()) {
        for (const QDateTime& start : bucketStarts(range, moment, calendar))
            starts.push_back(start.toMSecsSinceEpoch());
    }

    // The bucket of a point, or -1 when the point is outside the window: the last start at or before it.
    // Halving without branches, since points arrive in no order and a mispredicted step costs more than it
    // saves.
    qsizetype indexOf(qint64 date) const {
        // The empty test has to come first, because front() on an empty vector is undefined.
        if (starts.empty() || date > now || date < starts.front())
            return -1;
        const qint64* base = starts.data();
        size_t count = starts.size();
        // The answer stays within the count entries from base, and base[0] <= date holds
        // throughout. With starts 0, 10, 20, 30, 40 and date 25, half is 2 and base moves to 20;
        // then 30 is too late twice while count goes 3, 2, 1, so the result is index 2.
        while (count > 1) {
            const size_t half = count / 2;
            base = base[half] <= date ? base + half : base;
            // Taking off half, not setting count to half, keeps the odd entry in play: 5 becomes
            // 3, not 2.
            count -= half;
        }
        return base - starts.data();
    }
};

// rowOf maps a point to the index of its given id, or -1 when its key is not among them.
template <typename RowOf>
QList<SeriesPoint> series(const QList<EventPoint>& points, ChartRange range, const QStringList& seriesIDs,
                          const QDateTime& now, const Calendar& calendar, RowOf rowOf) {
    const Buckets buckets(range, now, calendar);
    const qsizetype width = qsizetype(buckets.starts.size());
    if (width == 0)
        return {};
    // One flat grid, row after row: with 24 buckets, row 2 and bucket 5 share cell 2 * 24 + 5 =
    // 53.
    std::vector<qint64> rows(size_t(width * seriesIDs.size()), 0);
    for (const EventPoint& point : points) {
        // The bucket is found before the row, so points outside the window never cost a key
        // lookup.
        const qsizetype bucket = buckets.indexOf(point.date.toMSecsSinceEpoch());
        if (bucket < 0)
            continue;
        const qsizetype row = rowOf(point);
        if (row >= 0)
            rows[size_t(row * width + bucket)] += point.amount;
    }
    QList<SeriesPoint> result;
    result.reserve(width * seriesIDs.size());
    for (qsizetype row = 0; row < seriesIDs.size(); ++row) {
        for (qsizetype bucket = 0; bucket < width; ++bucket) {
            // Raising to 0 happens after the summing, so refunds first offset sales in their own
            // bucket: 500 and -700 give 0, while 500 and -200 give 300.
            result.append({QDateTime::fromMSecsSinceEpoch(buckets.starts[size_t(bucket)], Qt::UTC),
                           seriesIDs[row], std::max<qint64>(0, rows[size_t(row * width + bucket)])});
        }
    }
    return result;
}

// Ids listed first win; later duplicates are ignored.
QHash<QString, qsizetype> rowsByID(const QStringList& seriesIDs) {
    QHash<QString, qsizetype> rows;
    for (qsizetype i = 0; i < seriesIDs.size(); ++i)
        rows.insert(seriesIDs[i], i);
    return rows;
}

// The comparison must be strict, as sorting requires; equal totals then keep their earlier order
// under stable_sort.
template <typename Key> auto descendingByTotal() {
    return
        [](const std::pair<Key, qint64>& a, const std::pair<Key, qint64>& b) { return a.second > b.second; };
}

} // namespace

namespace Analytics {

std::vector<qint64> bucketTotals(const QList<EventPoint>& points, ChartRange range, const QDateTime& now,
                                 const Calendar& calendar) {
    const Buckets buckets(range, now, calendar);
    // A window without buckets gives an empty result, and no point is then added because indexOf
    // returns -1.
    std::vector<qint64> totals(buckets.starts.size(), 0);
    for (const EventPoint& point : points) {
        const qsizetype bucket = buckets.indexOf(point.date.toMSecsSinceEpoch());
        if (bucket >= 0)
            totals[size_t(bucket)] += point.amount;
    }
    return totals;
}

// Leaving out the end lets neighbouring periods share a boundary without counting a point twice.
// When from is not before to, the sum is 0.
qint64 sumBetween(const QList<EventPoint>& points, const QDateTime& from, const QDateTime& to) {
    const qint64 start = from.toMSecsSinceEpoch();
    const qint64 end = to.toMSecsSinceEpoch();
    qint64 sum = 0;
    for (const EventPoint& point : points) {
        const qint64 date = point.date.toMSecsSinceEpoch();
        if (start <= date && date < end)
            sum += point.amount;
    }
    return sum;
}

// Each entry includes its own value, so 5, -2, 4 becomes 5, 3, 7; negative values make the curve
// fall.
std::vector<qint64> runningTotals(const std::vector<qint64>& values) {
    std::vector<qint64> totals(values.size());
    qint64 sum = 0;
    for (size_t i = 0; i < values.size(); ++i)
        totals[i] = sum += values[i];
    return totals;
}

QList<SeriesPoint> providerSeries(const QList<EventPoint>& points, ChartRange range,
                                  const QStringList& seriesIDs, const QDateTime& now,
                                  const Calendar& calendar) {
    const QHash<QString, qsizetype> ids = rowsByID(seriesIDs);
    // Turns the text lookup into an array access for each point. The array starts uninitialised,
    // so the loop has to fill a slot for every kind a point can carry, and the enum values must
    // stay below the number of names.
    std::array<qsizetype, StoredNames<ProviderKind>::names.size()> rowOfProvider;
    for (ProviderKind kind : allCases<ProviderKind>())
        rowOfProvider[size_t(kind)] = ids.value(storedText(kind), -1);
    return series(points, range, seriesIDs, now, calendar,
                  [&](const EventPoint& point) { return rowOfProvider[size_t(point.provider)]; });
}

QList<SeriesPoint> appSeries(const QList<EventPoint>& points, ChartRange range, const QStringList& seriesIDs,
                             const QDateTime& now, const Calendar& calendar) {
    // Match by UUID value rather than formatting every point's id; an id counts only in its exact text form.
    QHash<QUuid, qsizetype> rowOfApp;
    qsizetype rowOfNone = -1;
    // Walks backwards because insert replaces an earlier value: the first place of a repeated id
    // is written last and stays.
    for (qsizetype i = seriesIDs.size() - 1; i >= 0; --i) {
        if (seriesIDs[i] == u"none") {
            rowOfNone = i;
            continue;
        }
        const QUuid uuid(seriesIDs[i]);
        // QUuid also parses other spellings, such as lower case, so the text is formatted again
        // and compared. An id that fails keeps its row in the result, but with zeros throughout.
        if (!uuid.isNull() && uuidText(uuid) == seriesIDs[i])
            rowOfApp.insert(uuid, i);
    }
    return series(points, range, seriesIDs, now, calendar, [&](const EventPoint& point) {
        // Points without an app are left out unless "none" is among the ids, since rowOfNone then
        // stays -1.
        return point.appID ? rowOfApp.value(*point.appID, -1) : rowOfNone;
    });
}

QList<SeriesPoint> groupedSeries(const QList<EventPoint>& points, ChartRange range,
                                 const QStringList& seriesIDs, const QDateTime& now,
                                 const std::function<QString(const EventPoint&)>& key,
                                 const Calendar& calendar) {
    const QHash<QString, qsizetype> ids = rowsByID(seriesIDs);
    // The key function runs once for each point inside the window; an unlisted key gives -1 and
    // drops the point.
    return series(points, range, seriesIDs, now, calendar,
                  [&](const EventPoint& point) { return ids.value(key(point), -1); });
}

std::vector<std::pair<std::optional<QUuid>, qint64>> totalsByApp(const QList<EventPoint>& points) {
    QHash<QUuid, qint64> byApp;
    qint64 withoutApp = 0;
    bool anyWithoutApp = false;
    for (const EventPoint& point : points) {
        if (point.appID) {
            byApp[*point.appID] += point.amount;
        } else {
            withoutApp += point.amount;
            // A flag is needed because sales and refunds without an app can cancel to 0, and the
            // entry must still appear.
            anyWithoutApp = true;
        }
    }
    std::vector<std::pair<std::optional<QUuid>, qint64>> totals;
    totals.reserve(size_t(byApp.size()) + 1);
    for (auto it = byApp.cbegin(); it != byApp.cend(); ++it)
        totals.emplace_back(it.key(), it.value());
    if (anyWithoutApp)
        totals.emplace_back(std::nullopt, withoutApp);
    // The entry without an app was appended last, so it follows apps with the same total.
    std::stable_sort(totals.begin(), totals.end(), descendingByTotal<std::optional<QUuid>>());
    return totals;
}

std::vector<std::pair<ProviderKind, qint64>> totalsByProvider(const QList<EventPoint>& points) {
    // The braces set the sums to zero; without them the additions would start from undefined
    // values.
    std::array<qint64, StoredNames<ProviderKind>::names.size()> sums{};
    for (const EventPoint& point : points)
        sums[size_t(point.provider)] += point.amount;
    std::vector<std::pair<ProviderKind, qint64>> totals;
    for (ProviderKind kind : allCases<ProviderKind>()) {
        if (sums[size_t(kind)] > 0)
            totals.emplace_back(kind, sums[size_t(kind)]);
    }
    // Providers with equal totals keep the order of allCases.
    std::stable_sort(totals.begin(), totals.end(), descendingByTotal<ProviderKind>());
    return totals;
}

// The tally does the case folding, the filtering and the ranking, so codes that differ only in
// case add up to one entry here.
std::vector<CountryTotal> topCountries(const QList<EventPoint>& points, int limit) {
    CountryTally tally;
    for (const EventPoint& point : points)
        tally.add(point.country, point.amount);
    return tally.top(limit);
}

} // namespace Analytics
