/*
 * Turns the connection state into display text and tells how long a retry countdown stays
 * unchanged. phraseUnit and relativePhrase split the time at the same limits and must change
 * together, or the countdown would be refreshed at the wrong moments.
 */
#include "core/relay/relayconnectionstate.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <cstdlib>
#include <memory>

namespace {

// The unit the phrase counts in for this many seconds.
qint64 phraseUnit(qint64 magnitude) {
    return magnitude >= 86'400 ? 86'400 : magnitude >= 3'600 ? 3'600 : magnitude >= 60 ? 60 : 1;
}

// The largest whole unit of the time left, as the platform phrases it ("in 1 minute" for 90 s).
QString relativePhrase(qint64 seconds) {
    const qint64 magnitude = std::llabs(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    qint64 value = seconds;
    if (magnitude >= 86'400) {
        unit = UDAT_REL_UNIT_DAY;
        // Integer division drops the remainder: in the branch below, 7,300 s becomes 2 hours.
        value = seconds / 86'400;
    } else if (magnitude >= 3'600) {
        unit = UDAT_REL_UNIT_HOUR;
        value = seconds / 3'600;
    } else if (magnitude >= 60) {
        unit = UDAT_REL_UNIT_MINUTE;
        value = seconds / 60;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    if (U_SUCCESS(status))
        formatter.format(static_cast<double>(value), unit, text, status);
    // Catches a failure of either the constructor or the formatting.
    if (U_FAILURE(status))
        return QStringLiteral("in %1 s").arg(seconds);
    // Both types hold UTF-16 units. The length is passed because the buffer need not end in a
    // null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString RelayConnectionState::displayText(const QDateTime& now) const {
    switch (state) {
    case Case::idle:
        return QStringLiteral("Idle");
    case Case::connecting:
        return QStringLiteral("Connecting…");
    case Case::connected:
        return QStringLiteral("Live");
    case Case::paused:
        return QStringLiteral("Paused (sleep)");
    case Case::retrying:
        return QStringLiteral("Reconnecting ") + relativePhrase(now.secsTo(at));
    case Case::failed:
        return QStringLiteral("Error: ") + message;
    }
    return {};
}

qint64 RelayConnectionState::msecsUntilTextChanges(const QDateTime& now) const {
    // With 90 s left, 90 % 60 + 1 gives 31 s, after which 59 s remain and the phrase switches to
    // seconds. Once the moment has passed, the answer is one second.
    const qint64 left = now.secsTo(at);
    if (left <= 0)
        return 1000;
    // The phrase floors: "in 1 minute" lasts from 119 s down to 60 s.
    return ((left % phraseUnit(left)) + 1) * 1000;
}
