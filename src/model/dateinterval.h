#pragma once

#include <QDateTime>

// A span of time from start to end. contains() includes both ends, as period checks want; totals that
// must not count a moment twice compare against the end themselves.
struct DateInterval {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime& moment) const { return start <= moment && moment <= end; }
    bool operator==(const DateInterval&) const = default;
};
