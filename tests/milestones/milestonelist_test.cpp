/*
 * Checks how goals are arranged for the milestones screen and summed up in one line.
 * `MilestoneList::make` drops goals whose app is gone and groups the rest into sections of
 * indices. `MilestoneSummary::make` takes that list with one status per visible goal, in the same
 * order, counts the reached ones and names the closest open one.
 */
#include "milestones/goalstatus.h"
#include "milestones/milestonelist.h"
#include "model/goalperiod.h"

#include <gtest/gtest.h>

namespace {

// Equal names give equal ids, which lets a test build two apps that share an id.
TrackedApp app(const char* name, int n) {
    TrackedApp result;
    result.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(name));
    result.name = QString::fromLatin1(name);
    result.sortIndex = n;
    return result;
}

RevenueGoal goal(const char* tag, std::optional<QUuid> appID, GoalPeriod period, qint64 target = 1'000) {
    RevenueGoal result;
    result.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(tag));
    result.appID = appID;
    result.setPeriod(period);
    result.targetMinor = target;
    result.currency = QStringLiteral("USD");
    return result;
}

// No period is passed, so only the amounts decide the fraction and the time argument can stay
// empty.
GoalMath::Status status(qint64 current, qint64 target) {
    return goalStatus(current, target, std::nullopt, {});
}

// Builds the expected amounts with the real formatter, so the tests don't fix its exact output.
QString compact(qint64 minor) {
    MoneyFormatOptions options;
    options.compact = true;
    return Money{minor, QStringLiteral("USD")}.formatted(options);
}

TEST(MilestoneList, SectionsAndCardOrder) {
    const TrackedApp kite = app("Kite", 0);
    const TrackedApp owl = app("Owl", 1);
    // Same id as the first Kite under another name, to show that the first entry wins and no
    // second section appears.
    TrackedApp kiteAgain = app("Kite", 2);
    kiteAgain.name = QStringLiteral("Kite copy");
    const QUuid gone = QUuid::createUuid();
    const std::vector<TrackedApp> apps = {kite, owl, kiteAgain};
    const std::vector<RevenueGoal> goals = {
        goal("yearly", kite.id, GoalPeriod::year),     goal("all", std::nullopt, GoalPeriod::allTime),
        goal("monthly 1", kite.id, GoalPeriod::month), goal("gone", gone, GoalPeriod::day),
        goal("weekly", kite.id, GoalPeriod::week),     goal("monthly 2", kite.id, GoalPeriod::month),
        goal("daily", kite.id, GoalPeriod::day),       goal("unknown period", std::nullopt, GoalPeriod::day),
    };
    // Only the period changes in the copy, not the ids, so `goals` can still serve for the
    // expected ids below.
    std::vector<RevenueGoal> stored = goals;
    stored.back().periodRaw = QStringLiteral("fortnight"); // reads as month

    const MilestoneList list = MilestoneList::make(stored, apps);
    // Eight goals are stored, and the one whose app is not in `apps` is dropped. Owl has no goals
    // and so gets no section, which leaves two.
    EXPECT_EQ(list.visible.size(), 7u);
    EXPECT_EQ(list.appsByID.value(kite.id)->name, QStringLiteral("Kite"));
    ASSERT_EQ(list.sections.size(), 2u);
    // A section stores positions in `list.visible`, not in the input. They differ after a dropped
    // goal: "weekly" is at 4 in the input but at 3 in `visible`.
    const auto tags = [&](const MilestoneList::Section& section) {
        std::vector<QUuid> ids;
        for (size_t index : section.goals)
            ids.push_back(list.visible[index].id);
        return ids;
    };
    EXPECT_EQ(list.sections[0].app, nullptr);
    // The unknown period sorts as month, ahead of all time, although it was stored last.
    EXPECT_EQ(tags(list.sections[0]), (std::vector<QUuid>{goals[7].id, goals[1].id}));
    EXPECT_EQ(list.sections[1].app->name, QStringLiteral("Kite"));
    // Cards run from the shortest period to the longest: day, week, month, year. The two monthly
    // goals keep their stored order.
    EXPECT_EQ(tags(list.sections[1]),
              (std::vector<QUuid>{goals[6].id, goals[4].id, goals[2].id, goals[5].id, goals[0].id}));
}

TEST(MilestoneList, Summary) {
    const TrackedApp kite = app("Kite", 0);
    const std::vector<TrackedApp> apps = {kite};
    const auto line = [](const QString& label, const QString& rest) {
        return "Closest: " + label + ", " + rest;
    };
    // Reached goals are out of the running for closest: in the fourth row the goal at 100 / 100 is
    // skipped and 1'500 / 2'000 = 0.75 beats 0.5, leaving 500 to go. At equal fractions the
    // earlier goal in the list wins. The app name is added only for a goal tied to an app. With no
    // visible goals the text is the same as when all are reached. A zero target reads "done" but
    // isn't counted as reached.
    const struct {
        const char* name;
        std::vector<RevenueGoal> goals;
        std::vector<GoalMath::Status> statuses;
        int reached;
        const char* title;
        QString line;
    } cases[] = {
        {"only goals of deleted apps",
         {goal("gone", QUuid::createUuid(), GoalPeriod::day)},
         {},
         0,
         "Every milestone reached",
         "Set a bigger one?"},
        {"every goal reached",
         {goal("a", std::nullopt, GoalPeriod::day), goal("b", kite.id, GoalPeriod::month)},
         {status(1'000, 1'000), status(2'000, 1'000)},
         2,
         "Every milestone reached",
         "Set a bigger one?"},
        {"equal fractions: the older is closest",
         {goal("a", kite.id, GoalPeriod::month, 1'000), goal("b", std::nullopt, GoalPeriod::day, 2'000)},
         {status(500, 1'000), status(1'000, 2'000)},
         0,
         "0 of 2 reached",
         line(compact(1'000) + " this month · Kite", compact(500) + " to go")},
        {"the larger fraction wins",
         {goal("a", kite.id, GoalPeriod::month, 1'000), goal("b", std::nullopt, GoalPeriod::allTime, 2'000),
          goal("c", std::nullopt, GoalPeriod::day, 100)},
         {status(500, 1'000), status(1'500, 2'000), status(100, 100)},
         1,
         "1 of 3 reached",
         line(compact(2'000) + " all time", compact(500) + " to go")},
        {"a target of 0 is done",
         {goal("zero", std::nullopt, GoalPeriod::week, 0)},
         {status(0, 0)},
         0,
         "0 of 1 reached",
         line(compact(0) + " this week", "done")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MilestoneList list = MilestoneList::make(c.goals, apps);
        const MilestoneSummary summary = MilestoneSummary::make(list, c.statuses, false);
        EXPECT_EQ(summary.reached, c.reached);
        EXPECT_EQ(summary.count, int(list.visible.size()));
        EXPECT_EQ(summary.title, QString::fromLatin1(c.title));
        EXPECT_EQ(summary.line, c.line);
    }
}

TEST(MilestoneList, SummaryMasksItsAmountsNotTheAppName) {
    // The digits in the name would be masked as well if masking ran over the finished line, so it
    // has to be applied to each amount first. The amount to go is 150'000 - 50'000 = 100'000.
    TrackedApp app2048 = app("2048 Deluxe", 0);
    const std::vector<TrackedApp> apps = {app2048};
    const std::vector<RevenueGoal> goals = {goal("a", app2048.id, GoalPeriod::month, 150'000)};
    const MilestoneList list = MilestoneList::make(goals, apps);
    const MilestoneSummary summary = MilestoneSummary::make(list, {status(50'000, 150'000)}, true);
    EXPECT_EQ(summary.line, "Closest: " + maskedAmount(compact(150'000)) + " this month · 2048 Deluxe, " +
                                maskedAmount(compact(100'000)) + " to go");
}

} // namespace
