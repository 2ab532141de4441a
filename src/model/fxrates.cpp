#include "model/fxrates.h"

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
    if (fromCode == toCode)
        return 1.0;
    const auto fromRate = rates.find(fromCode);
    const auto toRate = rates.find(toCode);
    if (fromRate == rates.end() || toRate == rates.end() || !(fromRate->second > 0))
        return std::nullopt;
    return toRate->second / fromRate->second;
}

std::optional<Money> convertedMoney(const Money& amount, double rate, QStringView to) {
    return Money::fromDecimal(amount.doubleValue() * rate, to);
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
