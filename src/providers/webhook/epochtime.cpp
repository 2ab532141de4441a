#include "providers/webhook/epochtime.h"

#include <cmath>

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z: the dates a four-digit year writes. Later counts are
// misread units (milliseconds sent as seconds), not sales.
constexpr double firstMSecs = -62'135'596'800'000.0;
constexpr double lastMSecs = 253'402'300'799'999.0;

} // namespace

std::optional<QDateTime> dateFromEpochMilliseconds(std::optional<double> milliseconds) {
    if (!milliseconds || !std::isfinite(*milliseconds))
        return std::nullopt;
    const double rounded = std::round(*milliseconds);
    if (rounded < firstMSecs || rounded > lastMSecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(rounded), Qt::UTC);
}

std::optional<QDateTime> dateFromEpochSeconds(std::optional<double> seconds) {
    if (!seconds)
        return std::nullopt;
    return dateFromEpochMilliseconds(*seconds * 1000.0);
}
