#pragma once

#include "design/contrast.h"
#include "model/calendar.h"
#include "model/chartrange.h"
#include "model/eventpoint.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>

#include <vector>

class StoreContext;

// What the overview's chart, breakdowns and countries show for one range.
struct OverviewRangeFigures {
    ChartRange range = ChartRange::d30;
    Appearance appearance;
    QVariantList chartPoints;
    QVariantList chartSeries;
    QVariantList byApp;
    QVariantList byProvider;
    QVariantList topCountries;

    // Any thread: it reads nothing but its arguments.
    static OverviewRangeFigures derive(const std::vector<TrackedApp>& apps, const QList<EventPoint>& points,
                                       ChartRange range, const QDateTime& now, const Calendar& calendar,
                                       const Appearance& appearance);
};

// Everything the overview shows, from one read of the store.
struct OverviewFigures {
    std::vector<TrackedApp> apps;
    QList<EventPoint> points; // oldest first
    QVariantList kpis;
    OverviewRangeFigures range;

    // Any thread: it reads nothing but its arguments.
    static OverviewFigures derive(std::vector<TrackedApp> apps, QList<EventPoint> points, ChartRange range,
                                  const QDateTime& now, const Calendar& calendar,
                                  const Appearance& appearance);
    // The apps and the production sales from `cutoff` on, read on `context`'s thread; a failed read gives
    // what an empty store gives.
    static OverviewFigures load(const StoreContext& context, const QDateTime& cutoff, ChartRange range,
                                const QDateTime& now, const Calendar& calendar, const Appearance& appearance);
};
