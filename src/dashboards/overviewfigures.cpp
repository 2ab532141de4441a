/*
 * Turns the apps and their production sales into the lists that the overview's screen shows. load
 * reads both and passes them to the full derive, which computes the KPI cards and calls the
 * range's derive for the chart and breakdowns. That second step can also run alone on apps and
 * points already held, so a new range or appearance needs no read. The points must be oldest first
 * throughout.
 */
#include "dashboards/overviewfigures.h"

#include "design/colorhex.h"
#include "design/qmllists.h"
#include "model/analytics.h"
#include "model/kpis.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

// The series id of sales without an app; no app's UUID text can equal it.
const QString noAppID = QStringLiteral("none");

} // namespace

OverviewRangeFigures OverviewRangeFigures::derive(const std::vector<TrackedApp>& apps,
                                                  const QList<EventPoint>& points, ChartRange range,
                                                  const QDateTime& now, const Calendar& calendar,
                                                  const Appearance& appearance) {
    // The range and appearance stay with the result, so that a receiver can tell whether they are
    // still the wanted ones.
    OverviewRangeFigures figures{.range = range, .appearance = appearance};
    const QList<QDateTime> starts = bucketStarts(range, now, calendar);
    // Without buckets the range starts now, which leaves out all earlier points.
    const QDateTime start = starts.isEmpty() ? now : starts.first();
    // Points are oldest first: the range is a tail of them.
    const auto first =
        std::lower_bound(points.begin(), points.end(), start,
                         [](const EventPoint& point, const QDateTime& date) { return point.date < date; });
    // A point exactly at the start is included: with points on days 1, 3 and 5 and a start on day
    // 3, the tail is 3 and 5. Unsorted points would make the search land in the wrong place.
    const QList<EventPoint> rangePoints(first, points.end());

    // Holds pointers into the caller's apps, which must stay unchanged until the breakdown below
    // is done.
    QHash<QUuid, const TrackedApp*> appsByID;
    QStringList seriesIDs;
    for (const TrackedApp& app : apps) {
        appsByID.insert(app.id, &app);
        seriesIDs << uuidText(app.id);
        figures.chartSeries.append(QVariantMap{{"id", seriesIDs.last()},
                                               {"name", app.name},
                                               {"color", readableTextColor(app.colorHex, appearance)}});
    }
    // Asks all points, not just the range's, so the series does not come and go as the range
    // changes.
    const bool anyWithoutApp =
        std::any_of(points.begin(), points.end(), [](const EventPoint& point) { return !point.appID; });
    if (anyWithoutApp) {
        seriesIDs << noAppID;
        figures.chartSeries.append(QVariantMap{
            {"id", noAppID}, {"name", QStringLiteral("Deleted apps")}, {"color", QColor("#8E8E93")}});
    }

    // The chart gets all points along with the range, while the breakdowns below get only the tail
    // cut out above.
    figures.chartPoints = seriesPointEntries(Analytics::appSeries(points, range, seriesIDs, now, calendar));

    for (const auto& [appID, total] : Analytics::totalsByApp(rangePoints)) {
        // A sale without an app and one whose app is not in the list both end up with the fallback
        // name and colour.
        const TrackedApp* app = appID ? appsByID.value(*appID) : nullptr;
        figures.byApp.append(
            QVariantMap{{"name", app ? app->name : QStringLiteral("Deleted app")},
                        {"color", colorFromHex(app ? app->colorHex : QStringLiteral("#888888"))},
                        {"total", total}});
    }
    for (const auto& [provider, total] : Analytics::totalsByProvider(rangePoints))
        figures.byProvider.append(QVariantMap{{"provider", storedText(provider)}, {"total", total}});
    for (const CountryTotal& country : Analytics::topCountries(rangePoints, 8))
        figures.topCountries.append(
            QVariantMap{{"country", country.country}, {"total", country.total}, {"count", country.count}});
    return figures;
}

OverviewFigures OverviewFigures::derive(std::vector<TrackedApp> apps, QList<EventPoint> points,
                                        ChartRange range, const QDateTime& now, const Calendar& calendar,
                                        const Appearance& appearance) {
    OverviewFigures figures{.apps = std::move(apps), .points = std::move(points)};
    // Uses figures.points because the argument has been moved from. The cards take no range, so
    // they stay valid when only the range changes.
    const KPIs kpis = computeKPIs(figures.points, now, calendar);
    figures.kpis = {kpiCardEntry(QStringLiteral("Today"), kpis.today, false),
                    kpiCardEntry(QStringLiteral("This month"), kpis.month, false),
                    kpiCardEntry(QStringLiteral("Last 30 days"), kpis.last30, false),
                    kpiCardEntry(QStringLiteral("Est. MRR"), kpis.mrr, true)};
    figures.range =
        OverviewRangeFigures::derive(figures.apps, figures.points, range, now, calendar, appearance);
    return figures;
}

OverviewFigures OverviewFigures::load(const StoreContext& context, const QDateTime& cutoff, ChartRange range,
                                      const QDateTime& now, const Calendar& calendar,
                                      const Appearance& appearance) {
    std::vector<TrackedApp> apps;
    QList<EventPoint> points;
    try {
        apps = context.apps();
        points = context.productionEventPoints(cutoff);
    } catch (const StoreError&) {
        // The apps may have been read before the sales failed; clearing both avoids showing apps
        // with no sales as if that were the store's state.
        apps.clear();
        points.clear();
    }
    return derive(std::move(apps), std::move(points), range, now, calendar, appearance);
}
