#pragma once

#include "model/chartrange.h"
#include "model/countrytotal.h"
#include "model/eventpoint.h"
#include "model/seriespoint.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class Calendar;

// Pure sums over lists of points. A point counts in a chart window when it lies between the first bucket
// start and now, both included; it belongs to the last bucket that starts at or before it.
namespace Analytics {

// One total per bucket of bucketStarts; refunds may make a total negative.
std::vector<qint64> bucketTotals(const QList<EventPoint>& points, ChartRange range, const QDateTime& now,
                                 const Calendar& calendar);
// Points with from <= date < to.
qint64 sumBetween(const QList<EventPoint>& points, const QDateTime& from, const QDateTime& to);
std::vector<qint64> runningTotals(const std::vector<qint64>& values);

// For each given id in order, one point per bucket with the bucket's total raised to 0 when negative;
// points whose key is not among the ids are left out. The ids must be distinct.
QList<SeriesPoint> providerSeries(const QList<EventPoint>& points, ChartRange range,
                                  const QStringList& seriesIDs, const QDateTime& now,
                                  const Calendar& calendar);
// Keyed by the app id's upper-case text, "none" for points without an app.
QList<SeriesPoint> appSeries(const QList<EventPoint>& points, ChartRange range, const QStringList& seriesIDs,
                             const QDateTime& now, const Calendar& calendar);
QList<SeriesPoint> groupedSeries(const QList<EventPoint>& points, ChartRange range,
                                 const QStringList& seriesIDs, const QDateTime& now,
                                 const std::function<QString(const EventPoint&)>& key,
                                 const Calendar& calendar);

// Every app, net total, largest first.
std::vector<std::pair<std::optional<QUuid>, qint64>> totalsByApp(const QList<EventPoint>& points);
// Providers with a positive net total, largest first.
std::vector<std::pair<ProviderKind, qint64>> totalsByProvider(const QList<EventPoint>& points);
// Two-character codes, case-folded to upper case, with a positive net total, largest first, at most limit.
std::vector<CountryTotal> topCountries(const QList<EventPoint>& points, int limit);

} // namespace Analytics
