/*
 * Proposes goals from revenue already earned: the chips of the empty screen and the next step of
 * the all-time ladder. Totals are computed in minor units, turned into major units to choose a
 * round target, and turned back into money for the result. Masking affects only the texts; the
 * targets themselves stay exact.
 */
#include "milestones/milestonesuggestions.h"

#include "milestones/goalcardtext.h"
#include "model/calendar.h"
#include "model/milestone.h"

namespace {

double major(qint64 minor, const QString& currency) {
    return Money{minor, currency.toUpper()}.doubleValue();
}

// A round target as money; a figure beyond 64 bits of minor units stays at the largest.
Money targetMoney(double major, const QString& currency) {
    return Money::fromDecimal(major, currency)
        .value_or(Money{std::numeric_limits<qint64>::max(), currency.toUpper()});
}

// Only the label is masked, so a goal created from the chip gets the real target.
QuickStartChip chip(std::optional<QUuid> appID, GoalPeriod period, const Money& target,
                    const std::optional<QString>& appName, bool masked) {
    return {appID, period, target, periodLabel(GoalCardText::compactAmount(target, masked), period, appName)};
}

} // namespace

std::vector<QuickStartChip> quickStartChips(const SuggestionInputs& inputs, bool masked) {
    const auto lastMonth = previousPeriodInterval(GoalPeriod::month, inputs.now, inputs.calendar);
    const auto thisMonth = periodInterval(GoalPeriod::month, inputs.now, inputs.calendar);
    const QString& base = inputs.baseCurrency;
    // Every app's last month rides in the same pass as the three totals of all apps.
    std::vector<GoalEvaluator::Query> queries = {{std::nullopt, base, lastMonth, inputs.now},
                                                 {std::nullopt, base, thisMonth, inputs.now},
                                                 {std::nullopt, base, std::nullopt, inputs.now}};
    std::vector<QString> appCurrencies;
    for (const TrackedApp& app : inputs.apps) {
        appCurrencies.push_back(app.currencyCode.value_or(inputs.preferredBaseCurrency));
        // Two totals for each app: one in the base currency, so that apps can be ranked against
        // each other, and one in its own currency, in which its target is set.
        queries.push_back({app.id, base, lastMonth, inputs.now});
        queries.push_back({app.id, appCurrencies.back(), lastMonth, inputs.now});
    }
    const std::vector<qint64> totals = GoalEvaluator::totals(inputs.points, queries, inputs.rates);

    const std::vector<double> month =
        suggestedTargets(GoalPeriod::month, major(totals[0], base), major(totals[1], base));
    const std::vector<double> allTime = suggestedTargets(GoalPeriod::allTime, 0, major(totals[2], base));
    // The monthly chip takes the second suggestion and the all-time chip the first; 1000 and 10000
    // major units stand in when there are too few.
    std::vector<QuickStartChip> chips = {
        chip(std::nullopt, GoalPeriod::month, targetMoney(month.size() >= 2 ? month[1] : 1000, base),
             std::nullopt, masked),
        chip(std::nullopt, GoalPeriod::allTime, targetMoney(allTime.empty() ? 10000 : allTime.front(), base),
             std::nullopt, masked)};
    if (inputs.apps.empty())
        return chips;
    // The strict comparison keeps the first of equals. Last months of 300, 500 and 500 give app 1,
    // whose own-currency total is at index 6.
    size_t top = 0;
    for (size_t i = 1; i < inputs.apps.size(); ++i) {
        if (totals[3 + 2 * i] > totals[3 + 2 * top])
            top = i;
    }
    const QString& currency = appCurrencies[top];
    const std::vector<double> app =
        suggestedTargets(GoalPeriod::month, major(totals[4 + 2 * top], currency), 0);
    chips.push_back(chip(inputs.apps[top].id, GoalPeriod::month,
                         targetMoney(app.empty() ? 500 : app.front(), currency), inputs.apps[top].name,
                         masked));
    return chips;
}

std::optional<NextMilestone> nextMilestone(const SuggestionInputs& inputs, bool masked) {
    const qint64 total = GoalEvaluator::total(inputs.points, std::nullopt, inputs.baseCurrency, std::nullopt,
                                              inputs.rates, inputs.now);
    // Minor units in one major unit: 100 for a currency with two fraction digits, 1 for one with
    // none. A threshold of 500 then becomes 50000 or 500.
    qint64 scale = 1;
    for (int digit = 0; digit < Money::fractionDigits(inputs.baseCurrency.toUpper()); ++digit)
        scale *= 10;
    for (const double threshold : milestoneLadder) {
        const qint64 step = qint64(threshold) * scale;
        // Revenue exactly on a threshold has passed it. Taking the first step above the total
        // relies on the ladder being in ascending order.
        if (step <= total)
            continue;
        NextMilestone next;
        next.step = {step, inputs.baseCurrency.toUpper()};
        next.status.current = total;
        next.status.target = step;
        // A negative total shows an empty bar while current keeps the real figure; 12500 of 50000
        // gives 0.25.
        next.status.fraction = double(std::max<qint64>(total, 0)) / double(step);
        next.title = GoalCardText::compactAmount(next.step, masked) + QStringLiteral(" total revenue");
        return next;
    }
    return std::nullopt;
}
