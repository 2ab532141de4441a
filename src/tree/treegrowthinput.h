#pragma once

#include "model/fxrates.h"
#include "model/trackedapp.h"
#include "tree/growth/treegrowth.h"

#include <QString>

#include <vector>

class StoreContext;

// The tree's input from the stored production sales: one limb per app in list order, its all-time
// revenue in major units of the base currency. Trial starts, cancellations and sales without an app do not
// count; refunds, stored negative, reduce the revenue. Each app's sums are exact per stored base currency
// (order-free, so equal sales give equal limbs) and converted once; a sum stored in another base currency
// is converted at `rates`, or read in its own units when no rate is known. A failed read counts as no sales.
TreeGrowth::Input treeGrowthInput(const std::vector<TrackedApp>& apps, const StoreContext& context,
                                  const QString& baseCurrency, const FXRates& rates);
