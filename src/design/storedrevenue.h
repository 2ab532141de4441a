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

// The functions below take the base currency (for apps without a currency of their own) rather than the
// defaults, so that they can run on a worker with a connection of its own.

// Every listed app's summary from one read of the stored sales that are neither sandbox nor test; a failed
// read gives summaries without sales.
QHash<QUuid, AppRevenueSummary> appRevenueSummaries(const std::vector<TrackedApp>& apps,
                                                    const StoreContext& context, const FXRates& rates,
                                                    const QString& baseCurrency, const QDateTime& now,
                                                    const Calendar& calendar);

// Every listed app's production revenue from the start of `period` up to `now`, in its own currency (else
// the base currency, upper-cased), zero for an app without sales; sales of apps not listed are left out. One
// read for all apps, bounded by the period; a failed read gives zeros.
QHash<QUuid, Money> revenueByApp(const std::vector<TrackedApp>& apps, RevenuePeriod period,
                                 const FXRates& rates, const StoreContext& context,
                                 const QString& baseCurrency, const QDateTime& now, const Calendar& calendar);
