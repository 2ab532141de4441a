/*
 * Checks the rules behind the milestone editor as plain functions on values, with no store or
 * window. A stored goal or a fresh start becomes a GoalDraft; `currency` picks the currency from
 * the draft and the apps, `target` turns the typed amount into Money, and `canSave` judges the
 * result. From there `applied` merges a draft into an existing goal, while `created` builds a new
 * one. `totals` supplies the sums shown beside the amount, and AmountInput converts between text
 * and number. Most tests are tables, with SCOPED_TRACE or a streamed value naming the failing row.
 */
#include "milestones/amountinput.h"
#include "milestones/goaleditorrules.h"
#include "model/calendar.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace GoalEditorRules;

const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday);
// Noon UTC is 14:00 in Berlin on this date, so both zones agree on the day and points an hour
// earlier still fall on it.
const QDateTime now(QDate(2025, 4, 16), QTime(12, 0), QTimeZone::utc());

// The id is a version 5 UUID of the name, so the same name yields the same id on each run.
TrackedApp app(const char* name, std::optional<QString> currency) {
    TrackedApp result;
    result.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(name));
    result.name = QString::fromLatin1(name);
    result.currencyCode = currency;
    return result;
}

// 150'000 minor units are 1,500.00 in USD but 150,000 in JPY, which has no minor unit. The one
// reached key is there so that a test can see whether an edit keeps or clears it.
RevenueGoal storedGoal(std::optional<QUuid> appID, const char* currency) {
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.appID = appID;
    goal.setPeriod(GoalPeriod::month);
    goal.targetMinor = 150'000;
    goal.currency = QString::fromLatin1(currency);
    goal.createdAt = now.addDays(-30);
    goal.reachedKeys = {QStringLiteral("month:2025-03-01")};
    return goal;
}

TEST(GoalEditorRules, DraftsAndTexts) {
    const GoalDraft fresh = GoalDraft::newDraft(std::nullopt);
    EXPECT_FALSE(fresh.goal);
    EXPECT_FALSE(fresh.appID);
    EXPECT_EQ(fresh.period, GoalPeriod::month);
    EXPECT_FALSE(fresh.amount);
    EXPECT_TRUE(fresh.celebrate);
    EXPECT_EQ(title(fresh), QStringLiteral("New milestone"));
    EXPECT_EQ(saveTitle(fresh), QStringLiteral("Add milestone"));
    // Each draft gets an id of its own, even when both start from the same empty input.
    EXPECT_NE(GoalDraft::newDraft(std::nullopt).id, fresh.id);

    const GoalDraft edit = GoalDraft::forGoal(storedGoal(std::nullopt, "USD"));
    // The minor units are turned back into the number a user would type: 150'000 cents / 100 =
    // 1500.0.
    EXPECT_EQ(edit.amount, 1500.0);
    EXPECT_EQ(title(edit), QStringLiteral("Edit milestone"));
    EXPECT_EQ(saveTitle(edit), QStringLiteral("Save"));

    EXPECT_EQ(soFarLabel(GoalPeriod::allTime), QStringLiteral("So far:"));
    EXPECT_EQ(soFarLabel(GoalPeriod::week), QStringLiteral("This week:"));
    EXPECT_EQ(previousLabel(GoalPeriod::allTime), QString());
    EXPECT_EQ(previousLabel(GoalPeriod::day), QStringLiteral("· yesterday"));
    EXPECT_EQ(celebrationNote(GoalPeriod::allTime), QStringLiteral("Once, with the island and confetti."));
    EXPECT_EQ(celebrationNote(GoalPeriod::month),
              QStringLiteral("Once this month, with the island and confetti. It starts again next month."));
    EXPECT_EQ(celebrationNote(GoalPeriod::day),
              QStringLiteral("Once today, with the island and confetti. It starts again next day."));
}

TEST(GoalEditorRules, Currency) {
    const TrackedApp kite = app("Kite", QStringLiteral("EUR"));
    const TrackedApp owl = app("Owl", std::nullopt);
    const std::vector<TrackedApp> apps = {kite, owl};
    // The app is set again after `forGoal`, so a row can pair a stored goal with a different app
    // and act out the user switching it in the editor.
    const auto draft = [](std::optional<QUuid> appID, std::optional<RevenueGoal> goal = std::nullopt) {
        GoalDraft result = goal ? GoalDraft::forGoal(*goal) : GoalDraft::newDraft(appID);
        result.appID = appID;
        return result;
    };
    // A goal keeps its stored currency as long as its app is unchanged. Moving Kite's USD goal to
    // Owl drops USD, and because Owl has no currency the preferred base CHF is used. Codes come
    // out in capitals: the base is passed as "gbp" and one goal stores "usd", yet GBP and USD are
    // expected.
    const struct {
        const char* name;
        GoalDraft draft;
        const char* currency;
    } cases[] = {
        {"all apps: the base currency", draft(std::nullopt), "GBP"},
        {"an app's own currency", draft(kite.id), "EUR"},
        {"an app without one: the preferred base", draft(owl.id), "CHF"},
        {"an app no longer there counts as all apps", draft(QUuid::createUuid()), "GBP"},
        {"a goal keeps its stored currency", draft(kite.id, storedGoal(kite.id, "usd")), "USD"},
        {"an all-apps goal after the base changed", draft(std::nullopt, storedGoal(std::nullopt, "JPY")),
         "JPY"},
        {"another app switches", draft(owl.id, storedGoal(kite.id, "USD")), "CHF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(currency(c.draft, apps, QStringLiteral("gbp"), QStringLiteral("CHF")),
                  QString::fromLatin1(c.currency));
    }
    // The result points into the caller's vector, so it is valid only while `apps` lives and is
    // not reallocated.
    EXPECT_EQ(selectedApp(draft(owl.id), apps), &apps[1]);
    EXPECT_EQ(selectedApp(draft(std::nullopt), apps), nullptr);
}

TEST(GoalEditorRules, TargetAndSave) {
    // Amounts are scaled by the currency's minor unit and rounded to the nearest: 0.004 USD is 0.4
    // cents and becomes 0, 0.005 USD is 0.5 cents and becomes 1. 1500 gives 150'000 in USD but
    // 1'500 in JPY. An amount too large for 64 bits, such as 1e300, gives no target at all, the
    // same as an empty field. Zero and negative amounts do give a target, but one that can't be
    // saved.
    const struct {
        std::optional<double> amount;
        const char* currency;
        std::optional<Money> target;
        bool canSave;
    } cases[] = {
        {std::nullopt, "USD", std::nullopt, false}, {0, "USD", Money{0, "USD"}, false},
        {-5, "USD", Money{-500, "USD"}, false},     {0.004, "USD", Money{0, "USD"}, false},
        {0.005, "USD", Money{1, "USD"}, true},      {1500, "USD", Money{150'000, "USD"}, true},
        {1500, "JPY", Money{1'500, "JPY"}, true},   {1e300, "USD", std::nullopt, false},
    };
    for (const auto& c : cases) {
        GoalDraft draft;
        draft.amount = c.amount;
        const std::optional<Money> money = target(draft, QString::fromLatin1(c.currency));
        EXPECT_EQ(money, c.target) << c.amount.value_or(-1);
        EXPECT_EQ(canSave(money), c.canSave) << c.amount.value_or(-1);
    }
}

TEST(GoalEditorRules, ReachedKeysSurviveOnlyUnchangedTerms) {
    const QUuid kite = QUuid::createUuid();
    const RevenueGoal stored = storedGoal(kite, "USD");
    // Each row starts from a fresh draft of the same stored goal, so a change in one row can't
    // leak into the next.
    const auto edited = [&](auto change) {
        GoalDraft draft = GoalDraft::forGoal(stored);
        change(draft);
        return draft;
    };
    // App, period, amount and currency are the terms of a goal: changing one of them clears the
    // keys, because they were reached under other terms. The amount and currency rows leave the
    // draft untouched and vary only the target, since `applied` takes both from there. One cent
    // more, 150'001, is enough to clear them.
    const struct {
        const char* name;
        GoalDraft draft;
        Money target;
        bool keepsKeys;
    } cases[] = {
        {"celebrate only", edited([](GoalDraft& d) { d.celebrate = false; }), {150'000, "USD"}, true},
        {"same amount typed again", edited([](GoalDraft&) {}), {150'000, "USD"}, true},
        {"another app", edited([](GoalDraft& d) { d.appID = QUuid::createUuid(); }), {150'000, "USD"}, false},
        {"all apps", edited([](GoalDraft& d) { d.appID.reset(); }), {150'000, "USD"}, false},
        {"another period",
         edited([](GoalDraft& d) { d.period = GoalPeriod::year; }),
         {150'000, "USD"},
         false},
        {"another amount", edited([](GoalDraft&) {}), {150'001, "USD"}, false},
        {"another currency", edited([](GoalDraft&) {}), {150'000, "EUR"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RevenueGoal goal = applied(stored, c.draft, c.target);
        // Identity and creation time survive every edit, even one that clears the keys.
        EXPECT_EQ(goal.id, stored.id);
        EXPECT_EQ(goal.createdAt, stored.createdAt);
        EXPECT_EQ(goal.appID, c.draft.appID);
        EXPECT_EQ(goal.period(), c.draft.period);
        EXPECT_EQ(goal.target(), c.target);
        EXPECT_EQ(goal.celebrate, c.draft.celebrate);
        EXPECT_EQ(goal.reachedKeys.isEmpty(), !c.keepsKeys);
    }
    GoalDraft fresh = GoalDraft::newDraft(kite);
    fresh.period = GoalPeriod::day;
    fresh.celebrate = false;
    // The qualified name is needed: the new variable is already in scope in its own initialiser
    // and hides the function.
    const RevenueGoal created = GoalEditorRules::created(fresh, {2'500, "USD"}, now);
    // The goal gets a new id and does not take over the draft's.
    EXPECT_NE(created.id, fresh.id);
    EXPECT_EQ(created.appID, kite);
    EXPECT_EQ(created.periodRaw, QStringLiteral("day"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(created.target(), (Money{2'500, "USD"}));
    EXPECT_EQ(created.createdAt, now);
    EXPECT_FALSE(created.celebrate);
    EXPECT_TRUE(created.reachedKeys.isEmpty());
}

TEST(GoalEditorRules, TotalsFollowAppAndPeriod) {
    const QUuid kite = QUuid::createUuid();
    // Both amount and currency pairs of the point get the same values, so the sums don't depend on
    // which pair is read.
    const auto point = [](std::optional<QUuid> appID, const QDateTime& date, qint64 minor) {
        return GoalEvaluator::Point{appID, date, minor, "USD", minor, "USD"};
    };
    const std::vector<GoalEvaluator::Point> points = {
        point(kite, now.addSecs(-3600), 20'000),                                  // today
        point(std::nullopt, now.addSecs(-3600), 5'000),                           // today, no app
        point(kite, QDateTime(QDate(2025, 3, 5), {}, QTimeZone::utc()), 100'000), // last month
        point(kite, now.addDays(-400), -3'000),                                   // long ago, a refund
    };
    const RateTable rates = {{"EUR", 1.0}, {"USD", 1.0}};
    const auto totalsFor = [&](std::optional<QUuid> appID, GoalPeriod period) {
        GoalDraft draft = GoalDraft::newDraft(appID);
        draft.period = period;
        return totals(draft, "USD", points, rates, now, berlin);
    };
    // For Kite the month holds 20'000 and the previous one 100'000; the sale without an app is
    // left out. Without an app filter it joins in: 20'000 + 5'000 = 25'000 today. All time adds
    // the refund too, 20'000 + 100'000 - 3'000 = 117'000, and has no previous period, so that
    // total is 0.
    EXPECT_EQ(totalsFor(kite, GoalPeriod::month), (Totals{20'000, 100'000, {1'200, 1'500, 2'500}}));
    EXPECT_EQ(totalsFor(std::nullopt, GoalPeriod::day), (Totals{25'000, 0, {300, 400, 750}}));
    EXPECT_EQ(totalsFor(kite, GoalPeriod::allTime), (Totals{117'000, 0, {2'500, 5'000, 10'000}}));
}

TEST(AmountInput, ParsesWhatUsersType) {
    // Blank text means no amount, which differs from a typed 0. Grouping commas, outer spaces and
    // the currency sign are accepted, but trailing letters void the whole text. Digits beyond the
    // currency's precision are rounded, 12.345 to 12.35 in USD. A negative number parses; refusing
    // it is left to `canSave`.
    const struct {
        const char* text;
        std::optional<double> amount;
    } cases[] = {
        {"", std::nullopt},  {"   ", std::nullopt}, {"1500", 1500},          {"1,500", 1500},
        {"1,500.5", 1500.5}, {" 12.34 ", 12.34},    {"12.345", 12.35},       {"$1,500.00", 1500},
        {"-20", -20},        {"abc", std::nullopt}, {"12abc", std::nullopt}, {"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInput::parse(QString::fromLatin1(c.text), "USD"), c.amount) << c.text;
    // Formatting adds grouping but no padding zeros, so 1500.5 does not become "1,500.50".
    EXPECT_EQ(AmountInput::text(1500), QStringLiteral("1,500"));
    EXPECT_EQ(AmountInput::text(1500.5), QStringLiteral("1,500.5"));
}

} // namespace
