/*
 * Computes a doubling, capped wait and draws the actual delay from its upper half.
 */
#include "core/relay/reconnectbackoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace ReconnectBackoff {

std::chrono::milliseconds ceiling(int attempt) {
    // Attempt 5 gives 32 s; from 6 on, 64 is cut to 60. The clamp also keeps the shift valid for
    // negative or huge attempts.
    const int exponent = std::clamp(attempt, 0, 6);
    return std::chrono::seconds(std::min(1 << exponent, 60));
}

std::chrono::milliseconds delay(int attempt, const UnitRandom& random) {
    const double full = static_cast<double>(ceiling(attempt).count());
    const double unit = std::clamp(random(), 0.0, 1.0);
    return std::chrono::milliseconds(std::llround(full / 2 + unit * full / 2));
}

double systemUnitRandom() {
    return QRandomGenerator::global()->generateDouble();
}

} // namespace ReconnectBackoff
