#pragma once

#include "design/apprevenuesummary.h"
#include "model/fxrates.h"
#include "model/preferences.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <vector>

class Calendar;
class StoreContext;
class UserDefaults;
struct TrackedApp;

// The per-app figures read from the store: each sale in its app's currency at the given rates.

// One app's summary from its own sales.
AppRevenueSummary appRevenueSummary(const TrackedApp& app, StoreContext& context, const FXRates& rates,
                                    const UserDefaults& defaults, const QDateTime& now,
                                    const Calendar& calendar);

// Every listed app's summary from one read of the stored sales that are neither sandbox nor test; a failed
// read gives summaries without sales.
QHash<QUuid, AppRevenueSummary> appRevenueSummaries(const std::vector<TrackedApp>& apps,
                                                    StoreContext& context, const FXRates& rates,
                                                    const UserDefaults& defaults, const QDateTime& now,
                                                    const Calendar& calendar);

// Every listed app's production revenue over `period`, with one query bounded by the period; a failed
// query gives zeros.
QHash<QUuid, Money> revenueByApp(const std::vector<TrackedApp>& apps, RevenuePeriod period,
                                 const FXRates& rates, StoreContext& context, const UserDefaults& defaults,
                                 const QDateTime& now, const Calendar& calendar);
