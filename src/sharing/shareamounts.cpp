/*
 * Formats amounts for sharing, falling back to the exact text where rounding down cannot give a
 * usable figure.
 */
#include "sharing/shareamounts.h"

#include <cmath>
#include <limits>

QString exactAmountText(const Money& amount) {
    return amount.formatted();
}

Money amountMagnitude(const Money& amount) {
    if (amount.minor == std::numeric_limits<qint64>::min())
        return {std::numeric_limits<qint64>::max(), amount.currency};
    return {amount.minor < 0 ? -amount.minor : amount.minor, amount.currency};
}

QString roundedAmountText(const Money& amount) {
    const double magnitude = std::abs(amount.doubleValue());
    // Below 1 the logarithm is negative, or infinite for zero, so this returns first.
    if (magnitude < 1.0)
        return exactAmountText(amount);
    // For 4730 the power is 1000 and the leading digit 4, giving 4000.
    const double power = std::pow(10.0, std::floor(std::log10(magnitude)));
    const double rounded = power * std::floor(magnitude / power);
    const std::optional<Money> money = Money::fromDecimal(rounded, amount.currency);
    if (!money)
        return exactAmountText(amountMagnitude(amount));
    Money::FormatOptions compact;
    compact.compact = true;
    return money->formatted(compact) + u'+';
}
