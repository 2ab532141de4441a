/*
 * Sorts goals into the sections of the screen and sums them up for the summary card. The list is
 * built first; the statuses are then computed over its visible goals, and the summary reads goals
 * and statuses by the same index. Sections hold indices into the visible goals and pointers to the
 * caller's apps, not copies.
 */
#include "milestones/milestonelist.h"

#include "milestones/goalcardtext.h"
#include "milestones/goalstatus.h"
#include "model/goalperiod.h"

#include <algorithm>

MilestoneList MilestoneList::make(const std::vector<RevenueGoal>& goals,
                                  const std::vector<TrackedApp>& apps) {
    MilestoneList list;
    for (const TrackedApp& app : apps) {
        if (!list.appsByID.contains(app.id))
            list.appsByID.insert(app.id, &app);
    }
    for (const RevenueGoal& goal : goals) {
        // This filter also guarantees that the app of a visible goal is found in appsByID, which
        // the summary relies on.
        if (!goal.appID || list.appsByID.contains(*goal.appID))
            list.visible.push_back(goal);
    }
    const auto section = [&](const TrackedApp* app) {
        Section result{app, {}};
        for (size_t i = 0; i < list.visible.size(); ++i) {
            const auto& appID = list.visible[i].appID;
            // A goal without an app never equals an app's id, so it lands in the all-apps section
            // alone.
            if (app ? appID == app->id : !appID)
                result.goals.push_back(i);
        }
        // The indices start in creation order, and the stable sort keeps that order among goals of
        // one period.
        std::stable_sort(result.goals.begin(), result.goals.end(), [&](size_t a, size_t b) {
            return list.visible[a].period() < list.visible[b].period();
        });
        if (!result.goals.empty())
            list.sections.push_back(std::move(result));
    };
    section(nullptr);
    // An id two apps share gets one section, the first app's.
    for (const TrackedApp& app : apps) {
        if (list.appsByID.value(app.id) == &app)
            section(&app);
    }
    return list;
}

MilestoneSummary MilestoneSummary::make(const MilestoneList& list,
                                        const std::vector<GoalMath::Status>& statuses, bool masked) {
    MilestoneSummary summary;
    summary.count = int(list.visible.size());
    for (size_t i = 0; i < list.visible.size(); ++i) {
        // Only unreached goals compete, and the strict comparison keeps the earlier of equals:
        // with unreached fractions 0.4, 0.9 and 0.9, index 1 is closest.
        if (GoalCardText::isReached(statuses[i]))
            ++summary.reached;
        else if (!summary.closest || statuses[i].fraction > statuses[*summary.closest].fraction)
            summary.closest = i;
    }
    summary.title = summary.reached == summary.count
                        ? QStringLiteral("Every milestone reached")
                        : QStringLiteral("%1 of %2 reached").arg(summary.reached).arg(summary.count);
    // Nothing is closest when no visible goal is left unreached.
    if (!summary.closest) {
        summary.line = QStringLiteral("Set a bigger one?");
        return summary;
    }
    const RevenueGoal& goal = list.visible[*summary.closest];
    const GoalMath::Status& status = statuses[*summary.closest];
    const auto amount = [&](const Money& money) { return GoalCardText::compactAmount(money, masked); };
    std::optional<QString> appName;
    // The lookup cannot give null, because visible goals with an app were admitted by that same
    // table.
    if (goal.appID)
        appName = list.appsByID.value(*goal.appID)->name;
    // In minor units: a target of 50000 with 42000 earned leaves 8000 to go.
    const qint64 remaining = saturatedDifference(status.target, status.current);
    summary.line = QStringLiteral("Closest: ") + periodLabel(amount(goal.target()), goal.period(), appName) +
                   QStringLiteral(", ") +
                   (remaining >= 1 ? amount({remaining, goal.currency.toUpper()}) + QStringLiteral(" to go")
                                   : QStringLiteral("done"));
    return summary;
}
