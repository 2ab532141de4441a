#pragma once

#include "milestones/goaldraft.h"
#include "model/fxrates.h"
#include "model/goalevaluator.h"
#include "model/trackedapp.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class Calendar;

// What the goal editor derives from its draft, and how a save changes the store's goal.
namespace GoalEditorRules {

// The first app with the draft's id; none for all apps or an id no app has.
const TrackedApp* selectedApp(const GoalDraft& draft, const std::vector<TrackedApp>& apps);

// The currency the amount is read in, upper-cased. A goal that keeps its own app keeps its stored
// currency, so that a save does not silently re-denominate it; otherwise the chosen app's currency (the
// preferred base currency when it has none), or the base currency for all apps.
QString currency(const GoalDraft& draft, const std::vector<TrackedApp>& apps, const QString& baseCurrency,
                 const QString& preferredBaseCurrency);

// The draft's amount in `currency`; none without an amount or beyond 64 bits.
std::optional<Money> target(const GoalDraft& draft, const QString& currency);
// A target of at least one minor unit.
bool canSave(const std::optional<Money>& target);

// Earned in the draft's period so far and in the period before (0 for all time), and round targets
// around them.
struct Totals {
    qint64 soFar = 0;
    qint64 previous = 0;
    std::vector<double> suggestions; // major units

    bool operator==(const Totals&) const = default;
};
Totals totals(const GoalDraft& draft, const QString& currency,
              const std::vector<GoalEvaluator::Point>& points, const RateTable& rates, const QDateTime& now,
              const Calendar& calendar);

QString title(const GoalDraft& draft);
QString saveTitle(const GoalDraft& draft);
// "This month:", or "So far:" for all time.
QString soFarLabel(GoalPeriod period);
// "· last month"; empty for all time.
QString previousLabel(GoalPeriod period);
// What celebrating means for the period.
QString celebrationNote(GoalPeriod period);

// The stored goal with the draft's terms. Reached periods are forgotten only when the app, the period or
// the target changed, so that the goal can be reached again under its new terms.
RevenueGoal applied(const RevenueGoal& stored, const GoalDraft& draft, const Money& target);
RevenueGoal created(const GoalDraft& draft, const Money& target, const QDateTime& now);

} // namespace GoalEditorRules
