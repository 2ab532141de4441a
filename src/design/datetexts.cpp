/*
 * Qt date values become localised text through ICU. For relative texts the difference is counted
 * here with Qt's calendar and ICU receives just a number and a unit; for the other texts ICU
 * receives the epoch time and the zone. A RelativeTimeFormatter keeps the locale it was built
 * with, while the two free functions read the default locale at each call. Where an ICU failure is
 * detected, the text is empty.
 */
#include "design/datetexts.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <mutex>
#include <string>

namespace {

// Both string types hold UTF-16, so the units are copied without conversion; the explicit length
// means no terminator is needed.
QString qtText(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

struct Difference {
    double value = 0; // negative for the past, -0 for now, so that "0 sec. ago" reads as past
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// The largest of years, months, weeks, days, hours, minutes and seconds that is not 0, counted on the
// wall clock of `zone` from the earlier moment to the later one.
Difference largestDifference(const QDateTime& moment, const QDateTime& now, const QTimeZone& zone) {
    // Equal moments count as past, which is what leads to the -0.
    const bool past = moment <= now;
    const QDateTime from = (past ? moment : now).toTimeZone(zone);
    const QDateTime to = (past ? now : moment).toTimeZone(zone);
    // Negated after the conversion to double, because an integer 0 has no sign to keep.
    const auto signedValue = [past](qint64 magnitude) {
        return past ? -double(magnitude) : double(magnitude);
    };

    // The difference of the month numbers can be one too many. From January 20 to March 10 it is
    // 2, but January 20 plus two months is March 20, past the end, so it drops to 1.
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    if (months > 0 && from.addMonths(months) > to)
        --months;
    if (months >= 12)
        return {signedValue(months / 12), UDAT_REL_UNIT_YEAR};
    if (months > 0)
        return {signedValue(months), UDAT_REL_UNIT_MONTH};
    // Corrected like the months: from Monday 23:00 to Tuesday 01:00 is one date apart but not a
    // full day, so the result falls through to 2 hours.
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && from.addDays(days) > to)
        --days;
    // Whole weeks are cut off, not rounded: 13 days give 1 week. Full months have already returned
    // above.
    if (days >= 7)
        return {signedValue(days / 7), UDAT_REL_UNIT_WEEK};
    if (days > 0)
        return {signedValue(days), UDAT_REL_UNIT_DAY};
    // Real elapsed seconds, unlike the calendar steps above: a clock change in between shows in
    // the hours.
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 3600)
        return {signedValue(seconds / 3600), UDAT_REL_UNIT_HOUR};
    if (seconds >= 60)
        return {signedValue(seconds / 60), UDAT_REL_UNIT_MINUTE};
    return {signedValue(seconds), UDAT_REL_UNIT_SECOND};
}

// The caller owns the zone. For an id that ICU does not know, createTimeZone returns its unknown
// zone, which behaves like GMT, not null.
std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone& zone) {
    const QByteArray id = zone.id();
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
}

} // namespace

struct RelativeTimeFormatter::Formatters {
    // Must stay the first member: members are initialised in order of declaration, and both
    // formatters report into it. One check in text() thus covers both.
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter relaxed{icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG,
                                           UDISPCTX_CAPITALIZATION_NONE, status};
    icu::RelativeDateTimeFormatter compact{icu::Locale::getDefault(), nullptr, UDAT_STYLE_SHORT,
                                           UDISPCTX_CAPITALIZATION_NONE, status};
};

RelativeTimeFormatter::RelativeTimeFormatter()
    : m_formatters(std::make_unique<Formatters>()) {}

RelativeTimeFormatter::~RelativeTimeFormatter() = default;

const RelativeTimeFormatter& RelativeTimeFormatter::shared() {
    // Built on the first call, and only once even if several threads arrive together. A later
    // change of the default locale does not reach it.
    static const RelativeTimeFormatter formatter;
    return formatter;
}

QString RelativeTimeFormatter::text(const QDateTime& moment, const QDateTime& now, const QTimeZone& zone,
                                    Style style) const {
    if (U_FAILURE(m_formatters->status))
        return {};
    const Difference difference = largestDifference(moment, now, zone);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    // Named for relaxed rows ("yesterday"), numeric for compact ones ("1 day ago").
    if (style == Style::relaxed)
        m_formatters->relaxed.format(difference.value, difference.unit, text, status);
    else
        m_formatters->compact.formatNumeric(difference.value, difference.unit, text, status);
    return U_SUCCESS(status) ? qtText(text) : QString();
}

QString skeletonDateText(const QDateTime& moment, const QTimeZone& zone, const char* skeleton) {
    // Patterns per locale and skeleton are few and costly to work out, so they are kept; so are the
    // formatters made from them, one set a thread as a formatter is not safe to share.
    static std::mutex mutex;
    // Shared by all threads, so it is touched only under the mutex; the thread_local map below
    // needs no lock.
    static std::map<std::string, icu::UnicodeString> patterns;
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    const icu::Locale locale = icu::Locale::getDefault();
    // The pattern depends on locale and skeleton alone, as in "en_US|MMMd". The formatter also
    // holds a zone, so its key has the zone id appended.
    const std::string key = std::string(locale.getName()) + '|' + skeleton;
    const std::string formatKey = key + '|' + zone.id().toStdString();
    auto format = formats.find(formatKey);
    if (format == formats.end()) {
        icu::UnicodeString pattern;
        {
            // Held while a pattern is worked out, so that two threads do not both do it; the
            // pattern is copied out before the lock is released.
            const std::lock_guard lock(mutex);
            auto found = patterns.find(key);
            if (found == patterns.end()) {
                UErrorCode status = U_ZERO_ERROR;
                std::unique_ptr<icu::DateTimePatternGenerator> generator(
                    icu::DateTimePatternGenerator::createInstance(locale, status));
                // Failures return before anything is stored, so the next call tries again.
                if (U_FAILURE(status))
                    return {};
                const icu::UnicodeString best =
                    generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
                if (U_FAILURE(status))
                    return {};
                found = patterns.emplace(key, best).first;
            }
            pattern = found->second;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            return {};
        // The formatter takes ownership of the zone, hence release().
        made->adoptTimeZone(icuZone(zone).release());
        format = formats.emplace(formatKey, std::move(made)).first;
    }
    icu::UnicodeString text;
    // ICU's UDate is milliseconds since the epoch, so the zone carried by `moment` itself has no
    // effect on the text.
    format->second->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return qtText(text);
}

// Makes a new formatter at each call, so it follows the current default locale and shares nothing
// between threads.
QString mediumDateShortTimeText(const QDateTime& moment, const QTimeZone& zone) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format)
        return {};
    format->adoptTimeZone(icuZone(zone).release());
    icu::UnicodeString text;
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return qtText(text);
}
