#pragma once

#include "model/preferences.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

class UserDefaults;

// The preferences that decide which live alerts a sale may raise, read afresh for every sale.
namespace AlertPolicy {

struct Settings {
    AlertStyle alertStyle = AlertStyle::both;
    bool soundEnabled = false;
    bool sandboxAlerts = false;
    std::optional<QDateTime> pausedUntil; // as stored, also when already past
    bool quietHoursEnabled = false;
    qint64 quietStartMinutes = 0; // minutes after local midnight, inclusive
    qint64 quietEndMinutes = 0;   // exclusive

    bool operator==(const Settings&) const = default;

    static Settings load(const UserDefaults& defaults);

    // Never quiet when start equals end; a window whose start is after its end wraps over midnight.
    bool isQuietTime(const QDateTime& moment, const QTimeZone& zone) const;
};

} // namespace AlertPolicy
