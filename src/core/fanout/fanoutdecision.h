#pragma once

#include "core/fanout/alertpolicy.h"
#include "model/ingestedsale.h"
#include "model/milestone.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

class UserDefaults;

// What goes out for one stored sale, decided before anything is shown.
struct FanOutDecision {
    bool showIsland = false;
    bool celebrate = false;
    bool notify = false;
    bool playSound = false;
    bool recordLastSale = false;
    bool flash = false;

    bool operator==(const FanOutDecision&) const = default;
};

struct FanOutInput {
    IngestedSale sale;
    std::optional<Milestone> milestone; // found before the decision, also when alerts are then suppressed
    AlertPolicy::Settings settings;
    bool celebrationsEnabled = true;
    QDateTime now;
    QTimeZone zone;
    bool reducedMotion = false;
};

// Milestones are looked for only for production sales that bring money.
bool evaluatesMilestone(const IngestedSale& sale);

// "milestoneCelebrations" is off only when it holds the boolean false.
bool celebrationsEnabled(const UserDefaults& defaults);

FanOutDecision decideFanOut(const FanOutInput& input);
