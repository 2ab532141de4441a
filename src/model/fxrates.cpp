/*
 * Converts money between currencies over tables that give each currency's units per euro.
 * crossRate derives a rate from such a table, and convertedMoney applies it: minor units become a
 * double in major units, are multiplied, and return to minor units through scaledShortestDecimal,
 * which rounds on decimal digits instead of the binary value. FXRates lays newer rates over the
 * built-in ones.
 */
#include "model/fxrates.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

const RateTable& fallbackRates() {
    static const RateTable table = {
        {"EUR", 1.0},  {"USD", 1.08},  {"GBP", 0.85},   {"JPY", 160.0}, {"CHF", 0.95}, {"CAD", 1.47},
        {"AUD", 1.64}, {"SEK", 11.4},  {"NOK", 11.6},   {"DKK", 7.46},  {"PLN", 4.3},  {"RON", 4.97},
        {"CZK", 25.0}, {"HUF", 395.0}, {"INR", 90.0},   {"BRL", 5.9},   {"MXN", 19.5}, {"SGD", 1.45},
        {"HKD", 8.4},  {"NZD", 1.79},  {"KRW", 1470.0}, {"CNY", 7.8},   {"ZAR", 19.8}, {"TRY", 37.0},
    };
    return table;
}

std::optional<double> crossRate(QStringView from, QStringView to, const RateTable& rates) {
    const QString fromCode = from.toString().toUpper();
    const QString toCode = to.toString().toUpper();
    // Comes before the lookup, so equal codes give 1 even when the table does not hold them.
    if (fromCode == toCode)
        return 1.0;
    const auto fromRate = rates.find(fromCode);
    const auto toRate = rates.find(toCode);
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (fromRate == rates.end() || toRate == rates.end() || !(fromRate->second > 0))
        return std::nullopt;
    // Dividing by the first rate gives euros. With 1.08 USD and 0.85 GBP to the euro, one USD is
    // about 0.787 GBP.
    return toRate->second / fromRate->second;
}

namespace {

// Money::doubleValue without its text round trip: both give the double nearest to minor / 10^digits, as
// long as the count is exact in a double.
double majorUnits(const Money& amount) {
    constexpr qint64 exactLimit = qint64(1) << 53;
    if (amount.minor <= -exactLimit || amount.minor >= exactLimit)
        return amount.doubleValue();
    double scale = 1;
    for (int digit = 0; digit < Money::fractionDigits(amount.currency); ++digit)
        scale *= 10;
    return static_cast<double>(amount.minor) / scale;
}

} // namespace

std::optional<qint64> scaledShortestDecimal(double value, int digits) {
    if (!std::isfinite(value))
        return std::nullopt;
    std::array<char, 64> text{};
    // The same shortest form Money reads: fixed or scientific, whichever is shorter.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    const char* cursor = text.data();
    const bool negative = *cursor == '-';
    if (negative)
        ++cursor;
    // For 1.005 with two digits the mantissa is 1005, the fraction 3 and the shift -1: 1005 / 10
    // is 100 with remainder 5, which rounds up to 101. Multiplying the double by 100 would land
    // just below the half.
    __int128 mantissa = 0;
    int fraction = 0;
    bool afterPoint = false;
    for (; cursor < end && *cursor != 'e'; ++cursor) {
        if (*cursor == '.') {
            afterPoint = true;
            continue;
        }
        if (mantissa > __int128(1) << 120)
            return std::nullopt;
        mantissa = mantissa * 10 + (*cursor - '0');
        fraction += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so "e+22" is read from behind the plus.
    if (cursor < end)
        std::from_chars(cursor + 1 + (cursor[1] == '+' ? 1 : 0), end, exponent);

    // value = mantissa × 10^(exponent − fraction).
    const int shift = exponent - fraction + digits;
    // Stays 0 when more than 36 places are dropped: the shortest form of a double has at most 17
    // significant digits, so such a value is far below a half.
    __int128 scaled = 0;
    if (shift >= 0) {
        scaled = mantissa;
        for (int i = 0; i < shift; ++i) {
            // Checked before multiplying, so that the product stays within 128 bits.
            if (scaled > __int128(1) << 100)
                return std::nullopt;
            scaled *= 10;
        }
    } else if (-shift <= 36) {
        __int128 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        scaled = mantissa / divisor;
        if ((mantissa % divisor) * 2 >= divisor)
            ++scaled;
    }
    if (negative)
        scaled = -scaled;
    if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(scaled);
}

std::optional<Money> convertedMoney(const Money& amount, double rate, QStringView to) {
    // Both currencies use their own fraction digits: 1000 in a currency with two, at a rate of
    // 150, is 10 × 150 = 1500 in a currency with none.
    const auto minor = scaledShortestDecimal(majorUnits(amount) * rate, Money::fractionDigits(to));
    if (!minor)
        return std::nullopt;
    return Money{*minor, to.toString().toUpper()};
}

const FXRates& FXRates::fallback() {
    static const FXRates rates{fallbackRates(), std::nullopt};
    return rates;
}

FXRates FXRates::overlaid(const RateTable& current, std::optional<QString> day) {
    FXRates result{fallbackRates(), std::move(day)};
    for (const auto& [code, rate] : current)
        result.rates[code] = rate;
    return result;
}
