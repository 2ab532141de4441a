#include "widgets/nextreloaddate.h"

#include <optional>

namespace {

constexpr qint64 halfHourSeconds = 1800;

// The first moment after `now` whose local date is past today's, walking the zone's offset periods in
// order, so that a skipped midnight yields the moment the clock jumps to and a repeated one its first
// occurrence.
std::optional<QDateTime> nextMidnight(const QDateTime& now, const QTimeZone& zone) {
    const QDate tomorrow = now.toTimeZone(zone).date().addDays(1);
    if (!tomorrow.isValid())
        return std::nullopt;
    const qint64 midnight = QDateTime(tomorrow, QTime(0, 0), Qt::UTC).toSecsSinceEpoch(); // local, as UTC
    const qint64 from = now.toSecsSinceEpoch();
    const qint64 until = from + 3 * 86400;

    // Periods of constant offset: [start, next start).
    QList<std::pair<qint64, int>> periods{{from, zone.offsetFromUtc(now)}};
    const QTimeZone::OffsetDataList changes =
        zone.hasTransitions() ? zone.transitions(now, QDateTime::fromSecsSinceEpoch(until, Qt::UTC))
                              : QTimeZone::OffsetDataList();
    for (const QTimeZone::OffsetData& change : changes) {
        const qint64 at = change.atUtc.toSecsSinceEpoch();
        if (at > from)
            periods.append({at, change.offsetFromUtc});
    }
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const auto [start, offset] = periods[i];
        const qint64 end = i + 1 < periods.size() ? periods[i + 1].first : until;
        const qint64 candidate = std::max(start, midnight - offset);
        if (candidate < end && candidate > from)
            return QDateTime::fromSecsSinceEpoch(candidate, Qt::UTC);
    }
    return std::nullopt;
}

} // namespace

QDateTime nextReloadDate(const QDateTime& now, const QTimeZone& zone) {
    const QDateTime halfHour = now.addSecs(halfHourSeconds);
    const std::optional<QDateTime> midnight = nextMidnight(now, zone);
    return midnight && *midnight < halfHour ? *midnight : halfHour;
}
