/*
 * Formats moments with ICU in the context's locale and calendar zone. Both text methods end in
 * `formatted`, and a failure on the ICU side yields ISO text instead of an error.
 */
#include "sharing/sharecardcontext.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

QString fromUnicode(const icu::UnicodeString& text) {
    // Both sides hold UTF-16, so the units are copied by length; the ICU buffer need not be
    // terminated.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString formatted(icu::DateFormat* format, const QDateTime& moment, const QTimeZone& zone) {
    if (!format)
        return moment.toString(Qt::ISODate);
    // The format takes ownership of the new zone, so it is not deleted here. ICU substitutes GMT
    // for an id it does not know.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().constData())));
    icu::UnicodeString text;
    format->format(UDate(moment.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

} // namespace

ShareCardContext ShareCardContext::current() {
    return {QDateTime::currentDateTime(), Calendar::current(),
            QString::fromLatin1(icu::Locale::getDefault().getName())};
}

QString ShareCardContext::dateText(const QDateTime& moment, const char* skeleton) const {
    const icu::Locale icuLocale(locale.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    // One check after both calls is enough, since ICU calls do nothing once status holds a
    // failure.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    return formatted(&format, moment, calendar.timeZone());
}

QString ShareCardContext::shortTimeText(const QDateTime& moment) const {
    // A null format is passed on, as `formatted` handles it.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(
        icu::DateFormat::kShort, icu::Locale(locale.toLatin1().constData())));
    return formatted(format.get(), moment, calendar.timeZone());
}
