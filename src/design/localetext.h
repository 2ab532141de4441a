#pragma once

#include <QString>
#include <QStringView>

// Numbers, percentages and region names in the current (ICU default) locale.

// `fraction` × 100 as a percentage with 0 to `maxFractionDigits` fraction digits; `showSign` shows the sign
// always, zero included.
QString percentText(double fraction, int maxFractionDigits, bool showSign);
QString integerText(qint64 value);
// A count in the locale's digits without grouping separators: "1234 sold".
QString countText(qint64 value);
// With a plus or minus sign, none for zero.
QString signedIntegerText(qint64 value);
// A currency amount in major units, in the locale the money formatter uses for that currency.
QString currencyAmountText(double major, QStringView currency, int minFractionDigits, int maxFractionDigits);

// The current locale's name of a region code, else the code itself.
QString countryName(QStringView code);
