#include "providers/webhook/epochtime.h"

#include <cmath>

namespace {

// About 3 million years either way: far beyond any real time, well inside a 64-bit millisecond count.
constexpr double largestSeconds = 1e14;

} // namespace

std::optional<QDateTime> dateFromEpochSeconds(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > largestSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(*seconds * 1000.0)), Qt::UTC);
}
