#pragma once

#include "model/recordenums.h"

#include <QString>

#include <optional>

// The words for a sale that rows, notifications and share cards all use.

// "New monthly subscription", "Yearly renewal", "Purchase · Icon Pack" and the like: the billing period is
// read from the product name.
QString kindLabel(SaleKind kind, const std::optional<QString>& productName);

// The flag emoji of a two-letter country code in either case; none for anything else.
std::optional<QString> countryFlag(const std::optional<QString>& code);
