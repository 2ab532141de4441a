/*
 * Lays out a chart window by stepping back from the bucket that holds now, which comes last in the
 * list. Hour-based ranges step by a fixed number of seconds, while day and week ranges step
 * through the calendar.
 */
#include "model/chartrange.h"

#include "model/calendar.h"

namespace {

constexpr qint64 hourSeconds = 3'600;

QList<QDateTime> dayStarts(const QDateTime& base, int count, int stepDays, const Calendar& calendar) {
    QList<QDateTime> starts;
    starts.reserve(count);
    for (int k = count - 1; k >= 0; --k) {
        // Calendar steps keep the starts on local day boundaries across clock changes, which steps
        // of 86,400 seconds would not. With count 3 and stepDays 7 the starts are 14, 7 and 0 days
        // before base.
        const QDateTime start = calendar.addDays(base, -k * stepDays);
        // An invalid start is left out, so the list can be shorter than count.
        if (start.isValid())
            starts.append(start);
    }
    return starts;
}

QList<QDateTime> evenStarts(const QDateTime& last, int count, qint64 stepSeconds) {
    QList<QDateTime> starts;
    starts.reserve(count);
    for (int k = count - 1; k >= 0; --k)
        starts.append(last.addSecs(-k * stepSeconds));
    return starts;
}

} // namespace

QString chartRangeLabel(ChartRange range) {
    switch (range) {
    case ChartRange::h24:
        return QStringLiteral("24h");
    case ChartRange::d7:
        return QStringLiteral("7d");
    case ChartRange::d30:
        return QStringLiteral("30d");
    case ChartRange::d90:
        return QStringLiteral("90d");
    case ChartRange::m12:
        return QStringLiteral("12m");
    }
    return {};
}

QDateTime startOfHour(const QDateTime& moment, const Calendar& calendar) {
    const QTime wall = calendar.local(moment).time();
    // Subtracting from the moment itself keeps the right one of two equal hours when clocks go
    // back. For 14:23:45.678 it takes off 1,425,678 ms.
    return moment.addMSecs(-((wall.minute() * 60 + wall.second()) * 1'000 + wall.msec()));
}

QList<QDateTime> bucketStarts(ChartRange range, const QDateTime& now, const Calendar& calendar) {
    switch (range) {
    case ChartRange::h24:
        return evenStarts(startOfHour(now, calendar), 24, hourSeconds);
    case ChartRange::d7: {
        const QDateTime hour = startOfHour(now, calendar);
        const int hourOfDay = calendar.local(hour).time().hour();
        // Goes back to the hour block in progress: at 14 o'clock, 14 % 6 = 2 hours back gives 12
        // o'clock. The 28 blocks of six hours make seven days.
        return evenStarts(hour.addSecs(-(hourOfDay % 6) * hourSeconds), 28, 6 * hourSeconds);
    }
    case ChartRange::d30:
        return dayStarts(calendar.startOfDay(now), 30, 1, calendar);
    case ChartRange::d90:
        return dayStarts(calendar.startOfDay(now), 90, 1, calendar);
    case ChartRange::m12:
        // Starting from the current week's first day makes each bucket a whole week, save the
        // last, which runs only up to now.
        return dayStarts(calendar.weekInterval(now).start, 52, 7, calendar);
    }
    return {};
}
