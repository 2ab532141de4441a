#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>

struct MoneyFormatOptions {
    bool showSign = false;
    bool compact = false;
    std::optional<qint64> wholeAbove; // major units from which decimals are dropped
    std::optional<QString> locale;    // ICU locale identifier overriding the currency's own
};

// An amount as a whole number of minor units of an ISO 4217 currency. Money never goes through floating
// point except in doubleValue(), which charts and goal inputs ask for.
struct Money {
    qint64 minor = 0;
    QString currency;

    bool operator==(const Money&) const = default;

    using FormatOptions = MoneyFormatOptions;

    // Minor-unit digits of a currency (0, 2, 3 or 4); unknown codes have 2.
    static int fractionDigits(QStringView currency);

    // Exact base-10 conversion from major units, halves rounded away from zero; the code is upper-cased.
    // No value for text that is not a decimal number or an amount beyond 64 bits.
    static std::optional<Money> fromDecimal(QStringView decimalText, QStringView currency);
    // A double goes through its shortest round-trip text first, so 19.99 gives 1999 cents.
    static std::optional<Money> fromDecimal(double amount, QStringView currency);
    // From thousandths of a major unit (store prices).
    static std::optional<Money> fromMilliunits(qint64 milliunits, QStringView currency);

    double doubleValue() const;
    QString formatted(const FormatOptions& options = {}) const;

    // The ICU locale identifier used for a currency: its table row, else the process's current locale.
    static QString locale(QStringView currency);
};

size_t qHash(const Money& money, size_t seed = 0) noexcept;

// The fixed currency-to-locale table; EUR deliberately has no row.
struct CurrencyLocale {
    const char* locale;
    bool narrowSymbol;
};
std::optional<CurrencyLocale> currencyLocale(QStringView currency);

// The privacy form of formatted money: every run of digits (any script) and of the marks that group or
// separate them becomes "•••", so neither the amount nor its magnitude shows.
QString maskedAmount(const QString& formatted);

// {"minor": …, "currency": …} in that order; reading needs both members with those types.
nlohmann::ordered_json toJson(const Money& money);
std::optional<Money> moneyFromJson(const nlohmann::json& json);
