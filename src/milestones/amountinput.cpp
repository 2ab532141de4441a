/*
 * Converts between the typed amount and a double with ICU formats of the default locale. Reading
 * trims the text, tries a plain number format and, only when that fails, a currency format; both
 * attempts go through the same whole-text check. Writing uses the plain format. The formats are
 * built anew in each call, so a changed default locale takes effect at once.
 */
#include "milestones/amountinput.h"

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <cmath>
#include <memory>

namespace AmountInput {

namespace {

icu::UnicodeString toUnicode(const QString& text) {
    // Both string types hold UTF-16, so the units are copied as they are.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The whole text as one number in the given format, else none.
std::optional<double> parsedWhole(icu::NumberFormat* format, const icu::UnicodeString& text) {
    if (!format)
        return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(text, result, position);
    // ICU stops at the first character it cannot use and still reports success: "12abc" ends at
    // index 2 of 5 and is refused here.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    if (U_FAILURE(status) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parse(const QString& text, const QString& currency) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input = toUnicode(trimmed);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> plain(
        icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    std::optional<double> value = U_SUCCESS(status) ? parsedWhole(plain.get(), input) : std::nullopt;
    if (!value) {
        // ICU calls do nothing when handed a failed status, so an earlier failure must be cleared.
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> money(
            icu::NumberFormat::createCurrencyInstance(icu::Locale::getDefault(), status));
        const QString code = currency.toUpper();
        // setCurrency reads three code units, so any other length must not reach it.
        if (U_SUCCESS(status) && code.size() == 3) {
            money->setCurrency(reinterpret_cast<const char16_t*>(code.utf16()), status);
            if (U_SUCCESS(status))
                value = parsedWhole(money.get(), input);
        }
    }
    if (!value)
        return std::nullopt;
    // 12.346 becomes 1234.6, then 1235, then 12.35.
    return std::round(*value * 100) / 100;
}

QString text(double amount) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status))
        return QString::number(amount);
    format->setMinimumFractionDigits(0);
    format->setMaximumFractionDigits(2);
    icu::UnicodeString written;
    format->format(amount, written);
    return QString(reinterpret_cast<const QChar*>(written.getBuffer()), written.length());
}

} // namespace AmountInput
