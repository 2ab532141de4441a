#pragma once

#include "model/storedenum.h"

#include <QDateTime>

#include <optional>

class Calendar;

// The periods the sales export offers, stored under their case names.
enum class ExportRange { allTime, thisYear, last30 };
template <> struct StoredNames<ExportRange> {
    static constexpr std::array<std::string_view, 3> names = {"allTime", "thisYear", "last30"};
};

// Where the period containing `now` begins in `calendar`: the start of the year, or the start of the day
// 29 days before today (so today and the 29 days before it). None for all time, or when the calendar cannot
// say; the export is then unbounded.
std::optional<QDateTime> exportRangeStart(ExportRange range, const QDateTime& now, const Calendar& calendar);
