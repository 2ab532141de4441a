/*
 * Derives the editor's currency, target, totals and wording from a draft, and turns the draft into
 * the goal to store. The functions keep no state, so the caller passes in the apps, points, rates
 * and time. The currency has to be settled first, since both the target and the totals are
 * expressed in it.
 */
#include "milestones/goaleditorrules.h"

#include "model/calendar.h"
#include "model/goalperiod.h"

#include <algorithm>

namespace GoalEditorRules {

// The pointer leads into `apps` and holds only as long as that vector is neither changed nor
// destroyed.
const TrackedApp* selectedApp(const GoalDraft& draft, const std::vector<TrackedApp>& apps) {
    if (!draft.appID)
        return nullptr;
    const auto app = std::find_if(apps.begin(), apps.end(),
                                  [&](const TrackedApp& candidate) { return candidate.id == *draft.appID; });
    return app == apps.end() ? nullptr : &*app;
}

QString currency(const GoalDraft& draft, const std::vector<TrackedApp>& apps, const QString& baseCurrency,
                 const QString& preferredBaseCurrency) {
    // With a stored EUR goal of app A, choosing app B switches to B's currency, and going back to
    // A restores EUR.
    if (draft.goal && draft.goal->appID == draft.appID)
        return draft.goal->currency.toUpper();
    if (const TrackedApp* app = selectedApp(draft, apps))
        return app->currencyCode.value_or(preferredBaseCurrency).toUpper();
    // Reached for all apps, and also for an id that no app has.
    return baseCurrency.toUpper();
}

std::optional<Money> target(const GoalDraft& draft, const QString& currency) {
    if (!draft.amount)
        return std::nullopt;
    return Money::fromDecimal(*draft.amount, currency);
}

bool canSave(const std::optional<Money>& target) {
    // A typed 0.004 is read as 0, so it has no minor unit and cannot be saved.
    return target && target->minor >= 1;
}

Totals totals(const GoalDraft& draft, const QString& currency,
              const std::vector<GoalEvaluator::Point>& points, const RateTable& rates, const QDateTime& now,
              const Calendar& calendar) {
    const auto current = periodInterval(draft.period, now, calendar);
    std::vector<GoalEvaluator::Query> queries = {{draft.appID, currency, current, now}};
    // All time has no period before it, so only one query is sent. The sums come back in query
    // order: the current period first, the previous one second if asked for.
    if (draft.period != GoalPeriod::allTime)
        queries.push_back({draft.appID, currency, previousPeriodInterval(draft.period, now, calendar), now});
    const std::vector<qint64> sums = GoalEvaluator::totals(points, queries, rates);
    Totals result;
    result.soFar = sums[0];
    result.previous = sums.size() > 1 ? sums[1] : 0;
    // Suggestions are worked out in major units, the form in which the draft holds an amount.
    result.suggestions = suggestedTargets(draft.period, Money{result.previous, currency}.doubleValue(),
                                          Money{result.soFar, currency}.doubleValue());
    return result;
}

QString title(const GoalDraft& draft) {
    return draft.goal ? QStringLiteral("Edit milestone") : QStringLiteral("New milestone");
}

QString saveTitle(const GoalDraft& draft) {
    return draft.goal ? QStringLiteral("Save") : QStringLiteral("Add milestone");
}

QString soFarLabel(GoalPeriod period) {
    return period == GoalPeriod::allTime ? QStringLiteral("So far:") : periodCurrentTitle(period) + ':';
}

QString previousLabel(GoalPeriod period) {
    return period == GoalPeriod::allTime ? QString() : QStringLiteral("· ") + periodPreviousPhrase(period);
}

QString celebrationNote(GoalPeriod period) {
    if (period == GoalPeriod::allTime)
        return QStringLiteral("Once, with the island and confetti.");
    // The title is lower-cased because it stands in the middle of a sentence.
    return QStringLiteral("Once ") + periodCurrentPhrase(period) +
           QStringLiteral(", with the island and confetti. It starts again next ") +
           periodTitle(period).toLower() + '.';
}

RevenueGoal applied(const RevenueGoal& stored, const GoalDraft& draft, const Money& target) {
    // Compared before the copy takes on the draft's terms. Switching only the celebration leaves
    // this false and keeps the reached periods.
    const bool changed =
        stored.appID != draft.appID || stored.period() != draft.period || stored.target() != target;
    // Starting from the stored goal carries over what the draft does not edit, such as its id and
    // creation time.
    RevenueGoal goal = stored;
    goal.appID = draft.appID;
    goal.setPeriod(draft.period);
    goal.setTarget(target);
    goal.celebrate = draft.celebrate;
    if (changed)
        goal.reachedKeys.clear();
    return goal;
}

RevenueGoal created(const GoalDraft& draft, const Money& target, const QDateTime& now) {
    RevenueGoal goal;
    // A fresh id, since the draft's own names the editing session.
    goal.id = QUuid::createUuid();
    goal.appID = draft.appID;
    goal.setPeriod(draft.period);
    goal.setTarget(target);
    goal.createdAt = now;
    goal.celebrate = draft.celebrate;
    return goal;
}

} // namespace GoalEditorRules
