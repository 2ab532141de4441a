#pragma once

#include "shared/widget/widgetsnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Exactly what a compact revenue view draws from one snapshot, for all apps or for one chosen app. Pure, so
// the application and the widget program always show the same figures for the same file.
struct WidgetDisplayModel {
    struct Segment {
        QString id;
        QString name;
        QString colorHex;
        qint64 amountMinor = 0;
        std::optional<QByteArray> iconPNG; // only in `apps`, never in bars

        bool operator==(const Segment&) const = default;
    };

    struct Bar {
        QDateTime start;
        QList<Segment> segments;

        bool operator==(const Bar&) const = default;
    };

    // An id that names no app of the snapshot means all apps.
    WidgetDisplayModel(const WidgetSnapshot& snapshot, const std::optional<QString>& appID);

    QString title;
    QString currency;
    qint64 todayMinor = 0;
    qint64 yesterdaySameTimeMinor = 0;
    qint64 salesCount = 0;
    QList<Segment> apps;
    QList<Bar> hourly;
    QList<Bar> daily;
    QList<WidgetSnapshot::Sale> recentSales;
    bool privacyMode = false;
    QDateTime generatedAt;
    bool isSingleApp = false;
    std::optional<QString> accentHex;

    bool operator==(const WidgetDisplayModel&) const = default;
};
