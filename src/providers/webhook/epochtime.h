#pragma once

#include <QDateTime>

#include <optional>

// A count of seconds since 1970 (fractions kept to the millisecond) as a UTC time; none for a count no
// calendar can hold, which would otherwise overflow the conversion.
std::optional<QDateTime> dateFromEpochSeconds(std::optional<double> seconds);
