#pragma once

#include "model/eventpoint.h"
#include "model/storedenum.h"

#include <QList>

namespace Analytics {

// How often a subscription charges; the case name is its text.
enum class BillingPeriod { weekly, monthly, yearly };

// Monthly recurring revenue at a moment: subscription charges (starts, renewals, trial conversions) with a
// positive amount that are younger than their billing period, each scaled to one month. Points after the
// moment do not count.
qint64 mrr(const QList<EventPoint>& points, const QDateTime& at);

} // namespace Analytics

template <> struct StoredNames<Analytics::BillingPeriod> {
    static constexpr std::array<std::string_view, 3> names = {"weekly", "monthly", "yearly"};
};

// Read from the product name: "year", "annual" or "12 month" is yearly, else "week" is weekly, else monthly.
Analytics::BillingPeriod inferBillingPeriod(const std::optional<QString>& productName);

// Whether a kind is a subscription charge when its amount is positive.
constexpr bool isSubscriptionCharge(SaleKind kind) {
    return kind == SaleKind::subscriptionStarted || kind == SaleKind::renewal ||
           kind == SaleKind::trialConverted;
}
