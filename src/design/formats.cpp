/*
 * QML reaches the text helpers through these methods, which convert between QVariant and
 * std::optional and leave the wording to the free functions. Input from QML that holds no usable
 * number is treated as no value.
 */
#include "design/formats.h"

#include "design/deltatext.h"
#include "design/localetext.h"
#include "model/countryflag.h"
#include "shared/widget/money.h"

#include <cmath>
#include <optional>

namespace {

// Null, text that is not a number, NaN and infinity all give none; numeric text such as "12" is
// accepted as 12.
std::optional<double> optionalNumber(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

QString Formats::amount(qint64 minor, const QString& currency, bool showSign, bool compact,
                        const QVariant& wholeUnitsAbove, bool privacy) const {
    Money::FormatOptions options;
    options.showSign = showSign;
    options.compact = compact;
    // The cast drops any fraction, so 999.9 acts as 999. Without a number the option keeps its
    // default.
    if (const std::optional<double> threshold = optionalNumber(wholeUnitsAbove))
        options.wholeAbove = qint64(*threshold);
    const QString text = Money{minor, currency.toUpper()}.formatted(options);
    return privacy ? maskedAmount(text) : text;
}

QVariant Formats::deltaFraction(qint64 current, qint64 previous) const {
    // The leading :: is needed, as the member of the same name hides the free function.
    const std::optional<double> fraction = ::deltaFraction(current, previous);
    // A QVariant holding nullptr reaches QML as null; an empty QVariant would arrive as undefined.
    return fraction ? QVariant(*fraction) : QVariant::fromValue(nullptr);
}

QString Formats::deltaTitle(const QVariant& fraction) const {
    return ::deltaTitle(optionalNumber(fraction));
}

QString Formats::deltaAccessibilityLabel(const QVariant& fraction) const {
    return ::deltaAccessibilityLabel(optionalNumber(fraction));
}

QString Formats::share(double fraction) const {
    return percentText(fraction, 0, false);
}

QString Formats::integer(qint64 value) const {
    return integerText(value);
}

QString Formats::count(qint64 value) const {
    return countText(value);
}

QString Formats::countryFlag(const QString& code) const {
    return ::countryFlag(code).value_or(QStringLiteral("🏳️"));
}

QString Formats::countryName(const QString& code) const {
    return ::countryName(code);
}
