/*
 * Works out the ranges that keep a sparkline's scaling free of division by zero: the last index is
 * at least 1 and upper at least 1.
 */
#include "design/sparklinedomain.h"

#include <algorithm>

SparklineDomain sparklineDomain(const QList<qint64>& values, const QList<qint64>& comparison, int slotCount) {
    SparklineDomain domain;
    const qsizetype n = std::max<qsizetype>({slotCount, values.size(), comparison.size(), 2});
    domain.lastIndex = int(n - 1);
    if (comparison.isEmpty() && !values.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        // Values 100 and 200 give a floor of 85; equal values keep the floor at 0.
        if (*lo < *hi)
            domain.lower = double(*lo) - 0.15 * (double(*hi) - double(*lo));
    }
    double upper = 1;
    if (!values.isEmpty())
        upper = std::max(upper, double(*std::max_element(values.begin(), values.end())));
    if (!comparison.isEmpty())
        upper = std::max(upper, double(*std::max_element(comparison.begin(), comparison.end())));
    domain.upper = upper;
    return domain;
}
