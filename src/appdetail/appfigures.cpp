/*
 * Turns an app's sales into what its screen shows. load reads the sales and hands them to derive,
 * which converts them to points in the requested currency; the cards, the stats and the chart are
 * then all worked out from those same points. The inputs arrive as one value and nothing is kept
 * between calls, which lets a worker run it. The result keeps the sales behind a shared pointer,
 * so derive can run again for another currency or other rates without a store read.
 */
#include "appdetail/appfigures.h"

#include "design/qmllists.h"
#include "model/analytics.h"
#include "model/kpis.h"
#include "model/productionevents.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <QStringList>
#include <QVariantMap>

AppChartFigures AppChartFigures::derive(const QList<EventPoint>& points, const std::optional<TrackedApp>& app,
                                        const std::vector<Source>& sources, ChartRange range,
                                        const QDateTime& now, const Calendar& calendar,
                                        const Appearance& appearance) {
    AppChartFigures figures;
    figures.providerSeries = revenueSeriesByProvider(points, sources);
    // With one provider or none, the chart is a single series in the app's own name and colour;
    // from two on, each provider gets its own.
    if (figures.providerSeries.size() <= 1) {
        if (app) {
            const QString id = uuidText(app->id);
            figures.chartSeries.append(QVariantMap{
                {"id", id}, {"name", app->name}, {"color", readableTextColor(app->colorHex, appearance)}});
            // The grouping function gives the app's id for every point, so all of them fall into
            // the one series.
            figures.chartPoints = seriesPointEntries(Analytics::groupedSeries(
                points, range, {id}, now, [&](const EventPoint&) { return id; }, calendar));
        }
        return figures;
    }
    // The ids passed on are the ones in chartSeries, so that points can be matched to their series
    // entry.
    QStringList ids;
    for (const ProviderSeries& series : figures.providerSeries) {
        ids << series.id;
        figures.chartSeries.append(QVariantMap{{"id", series.id},
                                               {"name", series.name},
                                               {"color", readableTextColor(series.colorHex, appearance)}});
    }
    figures.chartPoints = seriesPointEntries(Analytics::providerSeries(points, range, ids, now, calendar));
    return figures;
}

QList<EventPoint> AppFigures::convert(const std::vector<SaleEvent>& sales, const FXRates& rates,
                                      const QString& currency) {
    QList<EventPoint> points;
    points.reserve(qsizetype(sales.size()));
    AppAmountConverter converter(rates, currency);
    for (const SaleEvent& sale : sales) {
        EventPoint point = eventPoint(sale);
        // Only the amount is replaced, by the sale's value in the target currency's minor units;
        // the rest stays as eventPoint made it.
        point.amount = converter.minor(sale);
        points.append(std::move(point));
    }
    return points;
}

QVariantList AppFigures::kpiCards(const QList<EventPoint>& points, const QDateTime& now,
                                  const Calendar& calendar) {
    const KPIs kpis = computeKPIs(points, now, calendar);
    return {kpiCardEntry(QStringLiteral("Today"), kpis.today, false),
            kpiCardEntry(QStringLiteral("Last 30 days"), kpis.last30, false),
            kpiCardEntry(QStringLiteral("Est. MRR"), kpis.mrr, true)};
}

AppFigures AppFigures::derive(Sales sales, const Inputs& inputs) {
    // The pointer is moved, which leaves the parameter empty, so the steps below read
    // figures.sales.
    AppFigures figures{.sales = std::move(sales)};
    // Without an app the points stay empty but the sales are kept, and the cards, stats and chart
    // are derived from no points.
    if (inputs.app)
        figures.points = convert(*figures.sales, inputs.rates, inputs.currency);
    figures.kpis = kpiCards(figures.points, inputs.now, inputs.calendar);
    figures.stats =
        AppStatsModel::Figures::derive(figures.points, inputs.period, inputs.now, inputs.calendar);
    figures.chart = AppChartFigures::derive(figures.points, inputs.app, inputs.sources, inputs.range,
                                            inputs.now, inputs.calendar, inputs.appearance);
    return figures;
}

AppFigures AppFigures::load(const StoreContext& context, const Inputs& inputs) {
    std::vector<SaleEvent> sales;
    // A store failure ends here: the caller still gets a complete set of figures, derived from no
    // sales, instead of an exception on the worker.
    try {
        sales = context.productionAppSales(inputs.appID, inputs.cutoff);
    } catch (const StoreError&) {
        sales.clear();
    }
    return derive(std::make_shared<const std::vector<SaleEvent>>(std::move(sales)), inputs);
}
