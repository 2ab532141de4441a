/*
 * Copies the alert preferences out of the stored defaults and answers from that copy whether a
 * moment falls in the quiet hours. With nothing stored, sound, sandbox alerts and quiet hours are
 * off.
 */
#include "core/fanout/alertpolicy.h"

#include "platform/userdefaults.h"

namespace AlertPolicy {

Settings Settings::load(const UserDefaults& defaults) {
    return {.alertStyle = storedPreference(defaults, QStringLiteral("alertStyle"), AlertStyle::both),
            .soundEnabled = defaults.boolean(QStringLiteral("soundEnabled")).value_or(false),
            .sandboxAlerts = defaults.boolean(QStringLiteral("sandboxAlerts")).value_or(false),
            .pausedUntil = defaults.date(QStringLiteral("notificationsPausedUntil")),
            .quietHoursEnabled = defaults.boolean(QStringLiteral("quietHoursEnabled")).value_or(false),
            .quietStartMinutes = defaults.integer(QStringLiteral("quietStartMinutes")).value_or(0),
            .quietEndMinutes = defaults.integer(QStringLiteral("quietEndMinutes")).value_or(0)};
}

bool Settings::isQuietTime(const QDateTime& moment, const QTimeZone& zone) const {
    if (!quietHoursEnabled || quietStartMinutes == quietEndMinutes)
        return false;
    const QTime local = moment.toTimeZone(zone).time();
    // A moment without a valid local time counts as midnight.
    const qint64 minute = local.isValid() ? local.hour() * 60 + local.minute() : 0;
    if (quietStartMinutes < quietEndMinutes)
        return quietStartMinutes <= minute && minute < quietEndMinutes;
    // The window wraps: with 1320 to 420 (22:00 to 07:00), minute 1380 passes the first test,
    // minute 60 the second, and minute 420 neither.
    return minute >= quietStartMinutes || minute < quietEndMinutes;
}

} // namespace AlertPolicy
