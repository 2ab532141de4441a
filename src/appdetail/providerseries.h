#pragma once

#include "design/contrast.h"
#include "model/eventpoint.h"
#include "model/providerkind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

struct Source;

// One provider's series on an app's revenue chart, before its colour is made readable for the window.
struct ProviderSeries {
    ProviderKind provider = ProviderKind::stripe;
    QString id;       // the provider's stored name
    QString name;     // its display name
    QString colorHex; // the chosen colour text

    bool operator==(const ProviderSeries&) const = default;
};

// Red, green and blue in 0…1 of six hex digits between any "#" at either end; none for any other text.
std::optional<Rgb> rgbComponents(QStringView hex);
// 0 for equal colours, 1 from black to white, by a red-weighted distance; 1 when either is unreadable.
double colorDistance(QStringView first, QStringView second);

// The provider's series, in its brand colour unless that lies near a colour already used or near black;
// then the first palette colour clear of every used one. The chosen colour joins `usedColors`.
ProviderSeries seriesForProvider(ProviderKind provider, QStringList& usedColors);

// One series per provider that has a source or a sale: larger positive totals first, equal ones by display
// name. Sales of a removed source keep their provider's series.
std::vector<ProviderSeries> revenueSeriesByProvider(const QList<EventPoint>& points,
                                                    const std::vector<Source>& sources);
