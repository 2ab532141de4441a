/*
 * Checks what a goal card says and how far its bar is filled: time left, status line, reached
 * badge, percentage and fill width. Each test runs a table of inputs chosen around the points
 * where the result changes. Expected amounts go through the application's own money formatting, so
 * the status line tests pin down wording and arithmetic, not how an amount is written.
 */
#include "milestones/goalcardtext.h"
#include "milestones/goalstatus.h"
#include "shared/widget/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using GoalCardText::StatusLine;

QString compact(qint64 minor, const char* currency = "USD") {
    MoneyFormatOptions options;
    options.compact = true;
    return Money{minor, QString::fromLatin1(currency)}.formatted(options);
}

TEST(GoalCardText, TimeLeft) {
    // Units are rounded down, with one minute as the least: 3599 seconds are 59 min. Hours run up
    // to 48, so 47 h 59 min is "47 h", and 71 hours are still "2 days".
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-30, "1 min"},
        {0, "1 min"},
        {59, "1 min"},
        {60, "1 min"},
        {3'599, "59 min"},
        {3'600, "1 h"},
        {47 * 3600 + 59 * 60, "47 h"},
        {48 * 3600, "2 days"},
        {71 * 3600, "2 days"},
        {72 * 3600, "3 days"},
        {400 * 24 * 3600, "400 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoalCardText::timeLeftText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(GoalCardText, StatusLine) {
    // Sets only the fields a case needs. No timeLeft means a goal without an end, no projected
    // means no pace to report.
    const auto status = [](qint64 current, qint64 target, std::optional<double> timeLeft = std::nullopt,
                           std::optional<qint64> projected = std::nullopt) {
        GoalMath::Status result;
        result.current = current;
        result.target = target;
        result.timeLeft = timeLeft;
        result.projected = projected;
        return result;
    };
    // A projection equal to the target is on pace, one minor unit less is not. A target of 0 never
    // counts as passed, so 500 against 0 gives "0 to go" in money, not "500 over". In the last
    // case 1 minus the smallest qint64 does not fit the type, and the shortfall stays at the
    // largest value.
    const struct {
        const char* name;
        GoalMath::Status status;
        StatusLine line;
    } cases[] = {
        {"right on target", status(150'000, 150'000, 3600), {"Right on target", {}, false}},
        {"over", status(200'000, 150'000, 3600), {compact(50'000) + " over", {}, false}},
        {"all time below", status(40'000, 150'000), {compact(110'000) + " to go", {}, false}},
        {"target 0 is never reached", status(500, 0), {compact(0) + " to go", {}, false}},
        {"refunds below zero", status(-500, 1'000), {compact(1'500) + " to go", {}, false}},
        {"no projection", status(100, 1'000, 5 * 86400), {"5 days left", {}, false}},
        {"on pace exactly",
         status(100, 1'000, 7200, 1'000),
         {"2 h left · ", "on pace for " + compact(1'000), true}},
        {"behind", status(100, 1'000, 7200, 999), {"2 h left · ", "pace " + compact(999), false}},
        {"largest shortfall",
         status(std::numeric_limits<qint64>::min(), 1),
         {compact(std::numeric_limits<qint64>::max()) + " to go", {}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoalCardText::statusLine(c.status, QStringLiteral("usd"), false), c.line);
    }
    // Privacy masks every amount in the line.
    const StatusLine masked = GoalCardText::statusLine(status(100, 1'000, 7200, 1'000), "USD", true);
    EXPECT_EQ(masked.pace, "on pace for " + maskedAmount(compact(1'000)));
    EXPECT_EQ(GoalCardText::statusLine(status(0, 150'000), "USD", true).text,
              maskedAmount(compact(150'000)) + " to go");
}

TEST(GoalCardText, ReachedBadgeAndPercentage) {
    // The badge compares amounts, not the rounded percentage: 99,999 of 100,000 is 99.999%, shown
    // as 100% but not reached. A target of 0 gives 0% whatever the current amount.
    const struct {
        qint64 current;
        qint64 target;
        bool reached;
        const char* percent;
    } cases[] = {
        {100, 100, true, "100%"}, {250, 100, true, "250%"},         {0, 0, false, "0%"},
        {5, 0, false, "0%"},      {99'999, 100'000, false, "100%"}, // rounds up without being reached
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        const GoalMath::Status status = goalStatus(c.current, c.target, std::nullopt, {});
        EXPECT_EQ(GoalCardText::isReached(status), c.reached);
        EXPECT_EQ(GoalCardText::percentage(status.fraction), QString::fromLatin1(c.percent));
    }
}

TEST(GoalCardText, ProgressFill) {
    // Any progress above zero fills at least 8: 0.001 of 300 would be 0.3. That minimum holds even
    // in a bar only 4 wide. Zero or less fills nothing, and anything above 1 stops at the full
    // width.
    const struct {
        double fraction;
        double width;
        double fill;
    } cases[] = {
        {0.001, 300, 8},       {0, 300, 0},   {-0.5, 300, 0},  {0.5, 300, 150},
        {0.9999, 300, 299.97}, {1, 300, 300}, {2.5, 300, 300}, {0.5, 4, 8},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GoalCardText::progressFillWidth(c.fraction, c.width), c.fill) << c.fraction;
}

} // namespace
