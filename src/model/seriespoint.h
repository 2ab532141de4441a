#pragma once

#include <QDateTime>
#include <QString>

// One bucket of one chart series.
struct SeriesPoint {
    QDateTime date; // the bucket start
    QString seriesID;
    qint64 value = 0;

    // "<seriesID>|<bucket start in seconds since 1970>", the seconds written as the shortest decimal that
    // reads back as the same double, with ".0" kept for whole seconds.
    QString identity() const;

    bool operator==(const SeriesPoint&) const = default;
};
