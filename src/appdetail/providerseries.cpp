/*
 * Orders the providers of an app's revenue chart and gives each a colour. revenueSeriesByProvider
 * totals the points, sorts the providers and calls seriesForProvider for one after another, with
 * usedColors carrying the choices from call to call. The order therefore decides the colours: when
 * two brand colours clash, the provider with the smaller total gives way.
 */
#include "appdetail/providerseries.h"

#include "design/swatch.h"
#include "model/source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace {

constexpr double clashDistance = 0.22;
constexpr double nearBlackDistance = 0.1;

bool clashes(const QString& candidate, const QStringList& usedColors) {
    // Text that is no colour clashes with nothing, so an unreadable brand colour is kept as it
    // stands.
    if (!rgbComponents(candidate))
        return false;
    return std::any_of(usedColors.begin(), usedColors.end(), [&](const QString& used) {
        return rgbComponents(used) && colorDistance(candidate, used) < clashDistance;
    });
}

} // namespace

std::optional<Rgb> rgbComponents(QStringView hex) {
    while (hex.startsWith(u'#'))
        hex = hex.mid(1);
    while (hex.endsWith(u'#'))
        hex.chop(1);
    // Six plain hex digits: toUInt alone would also take a sign or a "0x".
    const auto isHexDigit = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    // The lambda tests for ASCII first because isxdigit is only defined for values that fit an
    // unsigned char.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), isHexDigit))
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    return Rgb{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

double colorDistance(QStringView first, QStringView second) {
    const auto a = rgbComponents(first);
    const auto b = rgbComponents(second);
    if (!a || !b)
        return 1;
    const double meanRed = (a->red + b->red) / 2;
    const double dr = a->red - b->red;
    const double dg = a->green - b->green;
    const double db = a->blue - b->blue;
    // The division by 3 brings black to white to exactly 1: mean red is 0.5, the weights add up to
    // 2.5 + 4 + 2.5 = 9, and the root is 3. Between two greys the result is just the difference of
    // their levels.
    return std::sqrt((2 + meanRed) * dr * dr + 4 * dg * dg + (3 - meanRed) * db * db) / 3;
}

ProviderSeries seriesForProvider(ProviderKind provider, QStringList& usedColors) {
    const QString brand = brandColorHex(provider);
    QString chosen = brand;
    // Black itself lies 17/255, about 0.07, from #111111 and is replaced; #333333 lies about 0.13
    // away and stays.
    if (clashes(brand, usedColors) || colorDistance(brand, u"#111111") < nearBlackDistance) {
        const QList<Swatch>& swatches = paletteSwatches();
        const auto free = std::find_if(swatches.begin(), swatches.end(), [&](const Swatch& swatch) {
            return std::all_of(usedColors.begin(), usedColors.end(), [&](const QString& used) {
                return colorDistance(swatch.hex, used) >= clashDistance;
            });
        });
        // When no swatch is clear of every used colour, the brand colour stays despite the clash.
        if (free != swatches.end())
            chosen = free->hex;
    }
    usedColors.append(chosen);
    return {provider, storedText(provider), displayName(provider), chosen};
}

std::vector<ProviderSeries> revenueSeriesByProvider(const QList<EventPoint>& points,
                                                    const std::vector<Source>& sources) {
    std::map<ProviderKind, qint64> totals;
    // Starting at 0 gives a source without sales its series; a second source of the same provider
    // changes nothing.
    for (const Source& source : sources)
        totals.try_emplace(source.provider(), 0);
    for (const EventPoint& point : points) {
        // The lookup comes before the amount check because it also creates the entry: a provider
        // with only refunds still gets a series, with total 0.
        qint64& total = totals[point.provider];
        if (point.amount > 0)
            total += point.amount;
    }
    std::vector<std::pair<ProviderKind, qint64>> ordered(totals.begin(), totals.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return displayName(a.first) < displayName(b.first);
    });
    QStringList usedColors;
    std::vector<ProviderSeries> series;
    for (const auto& [provider, total] : ordered)
        series.push_back(seriesForProvider(provider, usedColors));
    return series;
}
