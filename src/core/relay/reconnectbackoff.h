#pragma once

#include <chrono>
#include <functional>

// How long the stream waits before its next attempt: a uniform draw from [d/2, d], where
// d = min(2^min(attempt, 6), 60) seconds.
namespace ReconnectBackoff {

// Uniform in [0, 1].
using UnitRandom = std::function<double()>;

std::chrono::milliseconds ceiling(int attempt);
std::chrono::milliseconds delay(int attempt, const UnitRandom& random);
// The system's random generator.
double systemUnitRandom();

} // namespace ReconnectBackoff
