#pragma once

#include <QString>

#include <optional>

// The goal editor's amount field in the current (ICU default) locale: a number with up to two fraction
// digits, written plain or as a currency amount.
namespace AmountInput {

// None for empty or unreadable text; more than two fraction digits are rounded away.
std::optional<double> parse(const QString& text, const QString& currency);
// The amount as the field first shows it, grouped, with no more fraction digits than it needs.
QString text(double amount);

} // namespace AmountInput
