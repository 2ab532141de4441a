#pragma once

#include <QDateTime>

#include <optional>

// A count of milliseconds since 1970 as a UTC time; none outside the years 1 to 9999, which a provider
// never means and a date's text form cannot write.
std::optional<QDateTime> dateFromEpochMilliseconds(std::optional<double> milliseconds);
// The same for seconds, fractions kept to the millisecond.
std::optional<QDateTime> dateFromEpochSeconds(std::optional<double> seconds);
