/*
 * Builds the editor's starting drafts; one for a stored goal also keeps the whole goal, against
 * which later edits are compared.
 */
#include "milestones/goaldraft.h"

GoalDraft GoalDraft::newDraft(const std::optional<QUuid>& appID) {
    GoalDraft draft;
    draft.appID = appID;
    return draft;
}

GoalDraft GoalDraft::forGoal(const RevenueGoal& goal) {
    GoalDraft draft;
    draft.goal = goal;
    draft.appID = goal.appID;
    draft.period = goal.period();
    draft.amount = goal.target().doubleValue();
    draft.celebrate = goal.celebrate;
    return draft;
}
