#pragma once

#include "model/recordenums.h"

#include <QString>

#include <optional>

// The words for a sale that rows, notifications and share cards all use.

// "New monthly subscription", "Yearly renewal", "Purchase · Icon Pack" and the like: the billing period is
// read from the product name.
QString kindLabel(SaleKind kind, const std::optional<QString>& productName);

// The kind alone: "Purchase", "New subscription", "Refund" and the like.
QString kindTitle(SaleKind kind);
