#pragma once

#include "model/appstats.h"

#include <QString>

#include <optional>
#include <vector>

// What the statistics section and its subscriptions card show of one period's AppStats: figures, shares
// and the opacities of the pieces. Amounts stay minor units for the views to format.

struct StatTiles {
    int sales = 0;
    std::optional<qint64> averageSale; // none without a sale
    int refunds = 0;
    std::optional<qint64> refundDetail; // minus the refunded amount, when any was refunded
    int countries = 0;

    bool operator==(const StatTiles&) const = default;
};

struct ProductLineView {
    QString name;
    int units = 0;
    qint64 total = 0;
    std::optional<qint64> average; // none when no unit was sold
    double share = 0;
    double opacity = 1;

    bool operator==(const ProductLineView&) const = default;
};

struct ProductsView {
    std::vector<ProductLineView> lines; // the first `limit` rows
    int productCount = 0;
    int moreCount = 0;      // rows past the limit
    qint64 other = 0;       // their positive totals together
    qint64 denominator = 1; // every positive total together, at least 1

    bool operator==(const ProductsView&) const = default;
};

struct PlanView {
    Analytics::BillingPeriod period = Analytics::BillingPeriod::monthly;
    int charges = 0;
    qint64 total = 0;
    double share = 0;
    double opacity = 1;

    bool operator==(const PlanView&) const = default;
};

struct SubscriptionsView {
    int activity = 0;
    int netNew = 0;
    bool showsTrials = false;
    std::optional<double> trialRate; // none without a trial start; at most 1
    std::vector<PlanView> plans;     // largest total first, equal totals in their given order
    qint64 planDenominator = 1;

    bool operator==(const SubscriptionsView&) const = default;
};

StatTiles statTiles(const AppStats& stats);
ProductsView productsView(const std::vector<AppStats::ProductRow>& rows, int limit);
SubscriptionsView subscriptionsView(const AppStats& stats);

// A piece of a share bar `width` wide whose pieces lie 2 apart: its part of the denominator, at least 2.
double barPieceWidth(qint64 part, double width, qint64 denominator);
// "Weekly", "Monthly" or "Yearly".
QString planTitle(Analytics::BillingPeriod period);
