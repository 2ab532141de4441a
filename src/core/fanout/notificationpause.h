#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

class UserDefaults;

// The pause that silences every alert, kept as one date under "notificationsPausedUntil". Resuming is the
// caller removing that key.
namespace NotificationPause {

// The stored pause while it lies after `now`; an expired pause is left in place and reads as none.
std::optional<QDateTime> pausedUntil(const UserDefaults& defaults, const QDateTime& now);

// Replaces any earlier pause.
void pause(UserDefaults& defaults, double seconds, const QDateTime& now);

// Until 08:00 of the calendar day after today in `zone` (the first 08:00 when the clock passes it twice, the
// end of the gap when the clock skips it).
void pauseUntilTomorrow(UserDefaults& defaults, const QTimeZone& zone, const QDateTime& now);

} // namespace NotificationPause
