#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

// The small chart of recent revenue per app: one soft curve per app over the time buckets. This part is
// the data both programs draw from; the drawing lives with the views.
struct MiniRevenueChart {
    enum class Unit { hour, day };

    // One app's value in one bucket.
    struct Point {
        QString app;
        QString colorHex;
        QDateTime date;
        double value = 0; // minor units, never negative

        // The app, "|", and the bucket start in seconds since 1970 in its shortest round-trip form, always
        // with a fraction ("1734480000.0").
        QString id() const;
        bool operator==(const Point&) const = default;
    };

    // Every app with positive revenue gets one point per bar (zeros included), largest total first. `Bar` is
    // any type with `start` and `segments`, each segment with `id`, `colorHex` and `amountMinor`.
    template <typename Bar> static QList<Point> points(const QList<Bar>& bars);

    static QString accessibilityLabel(Unit unit);
};

template <typename Bar> QList<MiniRevenueChart::Point> MiniRevenueChart::points(const QList<Bar>& bars) {
    struct AppTotal {
        QString app;
        QString colorHex;
        __int128 total = 0; // a hostile file's amounts may add up past 64 bits
    };
    QList<AppTotal> apps;
    QHash<QString, qsizetype> indexOf;
    for (const auto& bar : bars) {
        for (const auto& segment : bar.segments) {
            auto it = indexOf.find(segment.id);
            if (it == indexOf.end()) {
                it = indexOf.insert(segment.id, apps.size());
                apps.append({segment.id, {}, 0});
            }
            AppTotal& app = apps[*it];
            app.total += std::max<qint64>(segment.amountMinor, 0);
            app.colorHex = segment.colorHex;
        }
    }
    apps.erase(std::remove_if(apps.begin(), apps.end(), [](const AppTotal& app) { return app.total <= 0; }),
               apps.end());
    std::stable_sort(apps.begin(), apps.end(),
                     [](const AppTotal& a, const AppTotal& b) { return a.total > b.total; });

    QList<Point> result;
    result.reserve(apps.size() * bars.size());
    for (const AppTotal& app : apps) {
        for (const auto& bar : bars) {
            qint64 amount = 0;
            const auto segment = std::find_if(bar.segments.begin(), bar.segments.end(),
                                              [&](const auto& s) { return s.id == app.app; });
            if (segment != bar.segments.end())
                amount = std::max<qint64>(segment->amountMinor, 0);
            result.append({app.app, app.colorHex, bar.start, double(amount)});
        }
    }
    return result;
}
