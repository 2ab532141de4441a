#pragma once

#include "shared/widget/money.h"

struct IslandItem;

// What an alert's sales add up to: their app amounts when all share one app currency, else their base
// amounts in the first sale's base currency. The item holds at least one sale.
Money islandItemTotal(const IslandItem& item);
