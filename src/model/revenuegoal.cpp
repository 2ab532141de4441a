/*
 * Translates a goal's stored fields to and from typed values; currency is upper-cased on reading,
 * while setTarget() stores it as given.
 */
#include "model/revenuegoal.h"

GoalPeriod RevenueGoal::period() const {
    return fromStoredText<GoalPeriod>(periodRaw).value_or(GoalPeriod::month);
}

void RevenueGoal::setPeriod(GoalPeriod period) {
    periodRaw = storedText(period);
}

Money RevenueGoal::target() const {
    return {targetMinor, currency.toUpper()};
}

void RevenueGoal::setTarget(const Money& target) {
    targetMinor = target.minor;
    currency = target.currency;
}
