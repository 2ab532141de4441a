#pragma once

#include "model/goalmath.h"
#include "model/revenuegoal.h"
#include "model/trackedapp.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// The goals the screen shows, grouped as it shows them.
struct MilestoneList {
    struct Section {
        const TrackedApp* app = nullptr; // none: the all-apps section
        std::vector<size_t> goals;       // into `visible`, by period, then oldest first
    };

    // Apps by id; of two apps with one id the first keeps it.
    QHash<QUuid, const TrackedApp*> appsByID;
    // Goals of all apps or of an app that still exists, in creation order.
    std::vector<RevenueGoal> visible;
    // All apps first, then the apps in their order; none without goals.
    std::vector<Section> sections;

    // `goals` oldest first, `apps` in display order; both must outlive the list.
    static MilestoneList make(const std::vector<RevenueGoal>& goals, const std::vector<TrackedApp>& apps);
};

// The summary card's figures over the visible goals and their statuses.
struct MilestoneSummary {
    int reached = 0;
    int count = 0;
    std::optional<size_t> closest; // the unreached goal nearest its target; the oldest of equals
    QString title;                 // "2 of 3 reached", or "Every milestone reached"
    QString line;                  // "Closest: …", or "Set a bigger one?"

    // Amounts in the line are masked with `masked`.
    static MilestoneSummary make(const MilestoneList& list, const std::vector<GoalMath::Status>& statuses,
                                 bool masked);
};
