#pragma once

#include "shared/widget/money.h"

#include <QString>
#include <QStringView>

#include <map>
#include <optional>

// Units of each currency (upper-case ISO 4217 code) that one euro buys.
using RateTable = std::map<QString, double>;

// The built-in table, used until the service has answered once.
const RateTable& fallbackRates();

// The rate that turns an amount of `from` into `to` under a euro-based table: 1 for the same code (letter
// case ignored), rate(to) / rate(from) when both are known and rate(from) is positive, else none.
std::optional<double> crossRate(QStringView from, QStringView to, const RateTable& rates);

// Money::fromDecimal(double)'s minor units without its text round trip: the shortest decimal that reads
// back as `value`, times 10^digits, halves away from zero. None beyond 64 bits.
std::optional<qint64> scaledShortestDecimal(double value, int digits);

// amount × rate in major units, back to minor units of `to` (halves away from zero, code upper-cased).
// No value when the result does not fit in 64 bits.
std::optional<Money> convertedMoney(const Money& amount, double rate, QStringView to);

// The rates the application publishes: the built-in table overlaid with the service's current rates, and
// the day of the service's table (none while the service holds none).
struct FXRates {
    RateTable rates;
    std::optional<QString> day;

    static const FXRates& fallback();
    // `current` wins over the built-in value; codes only the built-in table knows stay.
    static FXRates overlaid(const RateTable& current, std::optional<QString> day);

    bool operator==(const FXRates&) const = default;
};
