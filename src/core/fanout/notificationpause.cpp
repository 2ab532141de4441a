#include "core/fanout/notificationpause.h"

#include "platform/userdefaults.h"

#include <cmath>

namespace NotificationPause {

namespace {

const QString pauseKey = QStringLiteral("notificationsPausedUntil");

// The earliest instant whose wall-clock time in `zone` is `day` at `time`, or the first instant after the
// clock change when that wall-clock time does not exist.
QDateTime firstInstantAt(QDate day, QTime time, const QTimeZone& zone) {
    const qint64 wall = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
    std::optional<qint64> best;
    // Every offset the zone uses within a day of that moment is a candidate.
    for (qint64 probe = wall - 2 * 86400; probe <= wall + 2 * 86400; probe += 3600) {
        const int offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(probe, Qt::UTC));
        const qint64 instant = wall - offset;
        if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant, Qt::UTC)) == offset &&
            (!best || instant < *best))
            best = instant;
    }
    if (best)
        return QDateTime::fromSecsSinceEpoch(*best, Qt::UTC);
    // Read with the offset in force before the gap, the time lies just after the change that skipped it.
    const int before = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall - 86400, Qt::UTC));
    return zone.previousTransition(QDateTime::fromSecsSinceEpoch(wall - before + 1, Qt::UTC)).atUtc;
}

} // namespace

std::optional<QDateTime> pausedUntil(const UserDefaults& defaults, const QDateTime& now) {
    const auto until = defaults.date(pauseKey);
    if (until && *until > now)
        return until;
    return std::nullopt;
}

void pause(UserDefaults& defaults, double seconds, const QDateTime& now) {
    defaults.set(pauseKey, now.addMSecs(std::llround(seconds * 1000.0)).toUTC());
}

void pauseUntilTomorrow(UserDefaults& defaults, const QTimeZone& zone, const QDateTime& now) {
    const QDate tomorrow = now.toTimeZone(zone).date().addDays(1);
    defaults.set(pauseKey, firstInstantAt(tomorrow, QTime(8, 0), zone).toUTC());
}

} // namespace NotificationPause
