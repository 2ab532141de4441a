#pragma once

#include "appdetail/appstatsmodel.h"
#include "appdetail/providerseries.h"
#include "design/contrast.h"
#include "model/calendar.h"
#include "model/chartrange.h"
#include "model/eventpoint.h"
#include "model/fxrates.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QList>
#include <QUuid>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class StoreContext;

// An app's revenue chart for one range: one series for the app, or one per provider when it has several.
struct AppChartFigures {
    std::vector<ProviderSeries> providerSeries;
    QVariantList chartSeries;
    QVariantList chartPoints;

    // Any thread: it reads nothing but its arguments. Without an app there is no series.
    static AppChartFigures derive(const QList<EventPoint>& points, const std::optional<TrackedApp>& app,
                                  const std::vector<Source>& sources, ChartRange range, const QDateTime& now,
                                  const Calendar& calendar, const Appearance& appearance);
};

// What an app's screen derives from its sales, and what it derived them with.
struct AppFigures {
    struct Inputs {
        QUuid appID;
        QDateTime cutoff;
        std::optional<TrackedApp> app; // none: no points
        std::vector<Source> sources;
        QString currency;
        FXRates rates;
        RevenuePeriod period = RevenuePeriod::last30;
        ChartRange range = ChartRange::d30;
        Appearance appearance;
        QDateTime now;
        Calendar calendar = Calendar::current();
    };

    using Sales = std::shared_ptr<const std::vector<SaleEvent>>;

    Sales sales = std::make_shared<const std::vector<SaleEvent>>();
    QList<EventPoint> points; // in the app's currency
    QVariantList kpis;
    AppStatsModel::Figures stats;
    AppChartFigures chart;

    // The sales' points with their amounts in `currency`.
    static QList<EventPoint> convert(const std::vector<SaleEvent>& sales, const FXRates& rates,
                                     const QString& currency);
    // Today, the last 30 days and the estimated MRR.
    static QVariantList kpiCards(const QList<EventPoint>& points, const QDateTime& now,
                                 const Calendar& calendar);
    // Everything from the sales given; any thread.
    static AppFigures derive(Sales sales, const Inputs& inputs);
    // The app's production sales in the window, read on `context`'s thread; a failed read gives none.
    static AppFigures load(const StoreContext& context, const Inputs& inputs);
};
