/*
 * Sums the rows' totals, then describes a chart by category in which each row's point is its
 * fraction of that sum.
 */
#include "design/providersharedescriptor.h"

#include "design/localetext.h"

#include <algorithm>

ChartDescriptor ProviderShareDescriptor::makeChartDescriptor() const {
    double sum = 0;
    QStringList names;
    for (const Row& row : rows) {
        sum += double(row.total);
        names.append(row.name);
    }
    // Totals of 300 and 100 give 0.75 and 0.25; when all are zero, the divisor of 1 yields shares
    // of 0 instead of NaN.
    const double divisor = std::max(sum, 1.0);
    ChartDescriptor::CategoryAxis providers{QStringLiteral("Provider"), names};
    ChartDescriptor::NumericAxis share{QStringLiteral("Share of revenue"), 0, 1,
                                       [](double v) { return percentText(v, 0, false); }};
    ChartDescriptor::Series series{QStringLiteral("Share"), false, {}};
    for (const Row& row : rows)
        series.points.append({row.name, double(row.total) / divisor});
    return ChartDescriptor{
        QStringLiteral("Revenue share by provider"), std::nullopt, providers, share, {series}};
}
