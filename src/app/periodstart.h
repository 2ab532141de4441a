#pragma once

#include "model/preferences.h"

#include <QDateTime>

#include <optional>

class Calendar;

// Where a revenue window that ends now begins: the start of today, of the day six or twenty-nine days
// before it, or no start for all time. Always a local midnight (or the end of a gap that swallows it).
std::optional<QDateTime> periodStart(RevenuePeriod period, const QDateTime& now, const Calendar& calendar);
