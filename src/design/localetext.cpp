/*
 * Turns numbers, percentages, money amounts and region codes into text through ICU. The number
 * functions each build a formatter without a locale, setting precision, sign, unit or grouping,
 * and hand it with a locale to one helper that does the ICU call and the fallback. All but the
 * currency text use ICU's default locale, read again at each call, so a changed default shows in
 * the next text.
 */
#include "design/localetext.h"

#include "shared/widget/money.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace {

// Both string types hold UTF-16, so the code units are taken as they are; the length is passed, so
// the view needs no terminator.
icu::UnicodeString toUnicode(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString format(const icu::number::UnlocalizedNumberFormatter& with, const icu::Locale& locale, double value) {
    // One status runs through both calls: ICU calls do nothing once it holds a failure, so a
    // single check at the end is enough. The fallback is unlocalized, as in "1234.5".
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = with.locale(locale).formatDouble(value, status).toString(status);
    return U_SUCCESS(status) ? fromUnicode(text) : QString::number(value);
}

} // namespace

QString percentText(double fraction, int maxFractionDigits, bool showSign) {
    // The percent unit only adds the symbol; the scale does the multiplying by 10². In English
    // 0.256 gives "25.6%" with one fraction digit allowed and "26%" with none.
    const auto with = icu::number::NumberFormatter::with()
                          .unit(icu::NoUnit::percent())
                          .scale(icu::number::Scale::powerOfTen(2))
                          .precision(icu::number::Precision::minMaxFraction(0, maxFractionDigits))
                          .sign(showSign ? UNUM_SIGN_ALWAYS : UNUM_SIGN_AUTO);
    return format(with, icu::Locale::getDefault(), fraction);
}

QString integerText(qint64 value) {
    // The value passes through a double, which holds whole numbers exactly up to 2^53.
    return format(icu::number::NumberFormatter::with().precision(icu::number::Precision::integer()),
                  icu::Locale::getDefault(), double(value));
}

QString countText(qint64 value) {
    const auto with = icu::number::NumberFormatter::with()
                          .precision(icu::number::Precision::integer())
                          .grouping(UNUM_GROUPING_OFF);
    return format(with, icu::Locale::getDefault(), double(value));
}

QString signedIntegerText(qint64 value) {
    const auto with = icu::number::NumberFormatter::with()
                          .precision(icu::number::Precision::integer())
                          .sign(UNUM_SIGN_EXCEPT_ZERO);
    return format(with, icu::Locale::getDefault(), double(value));
}

QString currencyAmountText(double major, QStringView currency, int minFractionDigits, int maxFractionDigits) {
    const QString code = currency.toString().toUpper();
    UErrorCode status = U_ZERO_ERROR;
    // CurrencyUnit takes a pointer without a length, so the buffer must be null-terminated.
    const icu::CurrencyUnit unit(toUnicode(code).getTerminatedBuffer(), status);
    const icu::Locale locale(Money::locale(code).toLatin1().constData());
    // A code ICU rejects still gives readable text: 12.5 with "ABCD" becomes "12.5 ABCD".
    if (U_FAILURE(status))
        return QString::number(major) + u' ' + code;
    const auto with = icu::number::NumberFormatter::with().unit(unit).precision(
        icu::number::Precision::minMaxFraction(minFractionDigits, maxFractionDigits));
    return format(with, locale, major);
}

QString countryName(QStringView code) {
    const QString region = code.toString().toUpper();
    // An empty language with a region makes a locale that stands for the place alone.
    const icu::Locale place("", region.toLatin1().constData());
    icu::UnicodeString name;
    place.getDisplayCountry(icu::Locale::getDefault(), name);
    // ICU echoes a region it has no name for.
    return name.isEmpty() ? code.toString() : fromUnicode(name);
}
