#pragma once

#include "model/storedenum.h"

#include <QDateTime>
#include <QList>

class Calendar;

// The window of a revenue chart, in picker order; the case name is the stored text.
enum class ChartRange { h24, d7, d30, d90, m12 };

template <> struct StoredNames<ChartRange> {
    static constexpr std::array<std::string_view, 5> names = {"h24", "d7", "d30", "d90", "m12"};
};

// The short picker text: "24h", "7d", "30d", "90d", "12m".
QString chartRangeLabel(ChartRange range);

// The start of each bucket of the window that ends at now, oldest first: 24 hours, 28 six-hour blocks
// aligned to local midnight, 30 or 90 calendar days, or 52 calendar weeks.
QList<QDateTime> bucketStarts(ChartRange range, const QDateTime& now, const Calendar& calendar);

// The start of the local clock hour that contains a moment.
QDateTime startOfHour(const QDateTime& moment, const Calendar& calendar);
