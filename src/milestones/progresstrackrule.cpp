/*
 * Hands QML's fill width question to GoalCardText and returns its answer unchanged.
 */
#include "milestones/progresstrackrule.h"

#include "milestones/goalcardtext.h"

double ProgressTrackRule::fillWidth(double fraction, double width) const {
    return GoalCardText::progressFillWidth(fraction, width);
}
