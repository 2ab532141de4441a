#pragma once

#include "model/storedenum.h"

#include <QDateTime>

#include <optional>

class Calendar;
class UserDefaults;

// The vocabulary of the user's settings. Readers read at the moment of use; an unreadable stored text
// falls back to the default their key documents.

enum class MenuBarMode { todayTotal, lastSale, todayAndCount, iconOnly };
template <> struct StoredNames<MenuBarMode> {
    static constexpr std::array<std::string_view, 4> names = {"todayTotal", "lastSale", "todayAndCount",
                                                              "iconOnly"};
};

enum class AlertStyle { island, notification, both };
template <> struct StoredNames<AlertStyle> {
    static constexpr std::array<std::string_view, 3> names = {"island", "notification", "both"};
};

enum class FeedDensity { relaxed, compact };
template <> struct StoredNames<FeedDensity> {
    static constexpr std::array<std::string_view, 2> names = {"relaxed", "compact"};
};

enum class AppsLayout { grid, list };
template <> struct StoredNames<AppsLayout> {
    static constexpr std::array<std::string_view, 2> names = {"grid", "list"};
};

// A revenue window that ends now.
enum class RevenuePeriod { today, last7, last30, allTime };
template <> struct StoredNames<RevenuePeriod> {
    static constexpr std::array<std::string_view, 4> names = {"today", "last7", "last30", "allTime"};
};

// Where a revenue window that ends at `date` starts: the calendar's start of that day, moved back 6 or 29
// days for last7 and last30 (still a local midnight across DST); none for allTime, or when the moved day
// cannot be computed.
std::optional<QDateTime> periodStart(RevenuePeriod period, const QDateTime& date, const Calendar& calendar);

// Registers the eleven defaults (never written to disk) and moves a legacy "islandEnabled" into
// "alertStyle". Called once per launch, before anything reads a preference.
void registerDefaultPreferences(UserDefaults& defaults);

// The value of an enumeration-valued key, or `fallback` when nothing readable is stored or registered.
template <typename E> E storedPreference(const UserDefaults& defaults, const QString& key, E fallback);
