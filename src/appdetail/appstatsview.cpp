/*
 * Works out display values from one period's AppStats, with no state of its own. Shares and bar
 * widths count only positive totals, so a row with a negative total keeps that figure but takes no
 * share. The sums pass through denominatorOf before anything is divided by them.
 */
#include "appdetail/appstatsview.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<double, 5> productOpacities = {1.0, 0.5, 0.32, 0.22, 0.15};
constexpr std::array<double, 3> planOpacities = {1.0, 0.5, 0.32};

// Places past the end repeat the last value: the fourth plan gets 0.32, the same as the third.
template <std::size_t N> double opacityAt(const std::array<double, N>& opacities, std::size_t index) {
    return opacities[std::min(index, N - 1)];
}

qint64 positivePart(qint64 total) {
    return std::max<qint64>(total, 0);
}

// A sum below 2 counts as 1, so that shares never divide by 0.
qint64 denominatorOf(qint64 sum) {
    return sum < 2 ? 1 : sum;
}

} // namespace

StatTiles statTiles(const AppStats& stats) {
    StatTiles tiles;
    tiles.sales = stats.sales;
    if (stats.sales >= 1)
        tiles.averageSale = (stats.revenue + stats.refundedAmount) / stats.sales;
    tiles.refunds = stats.refunds;
    if (stats.refundedAmount >= 1)
        tiles.refundDetail = -stats.refundedAmount;
    tiles.countries = stats.countryCount;
    return tiles;
}

ProductsView productsView(const std::vector<AppStats::ProductRow>& rows, int limit) {
    ProductsView view;
    view.productCount = int(rows.size());
    qint64 sum = 0;
    // The sum runs over all rows, also those past the limit, so the shown shares and the rest make
    // up one whole. With limit 2 and totals 600, 300, 100 and -50, the denominator is 1000, other
    // is 100, the shares are 0.6 and 0.3, and moreCount is 2. The limit must not be negative,
    // since the cast would make it huge.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        sum += positivePart(rows[index].total);
        if (index >= std::size_t(limit))
            view.other += positivePart(rows[index].total);
    }
    view.denominator = denominatorOf(sum);
    view.moreCount = std::max(0, view.productCount - limit);
    for (std::size_t index = 0; index < rows.size() && index < std::size_t(limit); ++index) {
        const AppStats::ProductRow& row = rows[index];
        ProductLineView line;
        line.name = row.name;
        line.units = row.units;
        line.total = row.total;
        if (row.units >= 1)
            line.average = row.total / row.units;
        line.share = double(positivePart(row.total)) / double(view.denominator);
        line.opacity = opacityAt(productOpacities, index);
        view.lines.push_back(line);
    }
    return view;
}

SubscriptionsView subscriptionsView(const AppStats& stats) {
    SubscriptionsView view;
    view.activity = stats.newSubscriptions + stats.renewals + stats.trialsStarted + stats.trialsConverted +
                    stats.cancellations;
    // A trial counts once it converts, not when it starts, and renewals do not count: 5 new, 2
    // converted and 3 cancelled give 4.
    view.netNew = stats.newSubscriptions + stats.trialsConverted - stats.cancellations;
    view.showsTrials = stats.trialsStarted + stats.trialsConverted >= 1;
    // Conversions can outnumber starts, so 3 converted of 2 started is held at 1.0. With
    // conversions but no start, the trials are shown without a rate.
    if (stats.trialsStarted >= 1)
        view.trialRate = std::min(double(stats.trialsConverted) / double(stats.trialsStarted), 1.0);

    // The stats are const, so a copy is sorted; opacities then follow the sorted place.
    std::vector<AppStats::PlanRow> plans = stats.plans;
    std::stable_sort(plans.begin(), plans.end(), [](const AppStats::PlanRow& a, const AppStats::PlanRow& b) {
        return a.total > b.total;
    });
    qint64 sum = 0;
    for (const AppStats::PlanRow& plan : plans)
        sum += positivePart(plan.total);
    view.planDenominator = denominatorOf(sum);
    for (std::size_t index = 0; index < plans.size(); ++index) {
        const AppStats::PlanRow& plan = plans[index];
        view.plans.push_back({plan.period, plan.charges, plan.total,
                              double(positivePart(plan.total)) / double(view.planDenominator),
                              opacityAt(planOpacities, index)});
    }
    return view;
}

double barPieceWidth(qint64 part, double width, qint64 denominator) {
    // The 2 taken off is the gap to the next piece. A part of 250 in 1000 on a bar 200 wide gives
    // 48; a part of 5 would give -1 and is raised to 2.
    return std::max(2.0, double(positivePart(part)) * width / double(std::max<qint64>(denominator, 1)) - 2);
}

QString planTitle(Analytics::BillingPeriod period) {
    switch (period) {
    case Analytics::BillingPeriod::weekly:
        return QStringLiteral("Weekly");
    case Analytics::BillingPeriod::monthly:
        return QStringLiteral("Monthly");
    case Analytics::BillingPeriod::yearly:
        return QStringLiteral("Yearly");
    }
    return {};
}
