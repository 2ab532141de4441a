/*
 * Runs MilestonesModel and its editor against a fixture with a real store. Two kinds of waiting
 * matter: `settle` lets announced store changes reach the model, while `waitForPoints` also waits
 * for the sales to be read again. Changes to goals and apps need only the first; new sales count
 * after the second. The editor tests cover a sheet from opening to saving, including changes made
 * to the store while it is open.
 */
#include "milestones/milestonesmodel.h"

#include "dashboardfixture.h"
#include "milestones/goaleditormodel.h"
#include "milestones/keyedrowsmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "storedgoal.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Reads the goal afresh from the store and returns a copy, or nothing once it is deleted.
std::optional<RevenueGoal> storedGoal(DashboardFixture& fixture, const QUuid& id) {
    for (const RevenueGoal& goal : fixture.context().goals()) {
        if (goal.id == id)
            return goal;
    }
    return std::nullopt;
}

// The card rows of the section with the given key.
QList<QVariantMap> cards(const MilestonesModel& milestones, const QString& sectionKey) {
    for (const QVariantMap& section : milestones.sections()->rows()) {
        if (section.value("key").toString() == sectionKey)
            return qobject_cast<KeyedRowsModel*>(section.value("cards").value<QObject*>())->rows();
    }
    return {};
}

// Members are destroyed in reverse order, so the tester goes before the model it watches, and the
// model before the fixture that owns the app model.
class MilestonesModelTest : public testing::Test {
protected:
    void SetUp() override {
        // Attaching the app model triggers the first read; waiting for it here keeps its signal
        // from being mistaken for a later one.
        waitForPoints([&] { milestones.setAppModel(fixture.model.get()); });
    }

    // Runs `change`, then waits until the points it caused have been read and applied.
    template <typename Change> void waitForPoints(Change change) {
        // The spy has to exist before the change runs, or a signal sent during it would be lost.
        QSignalSpy loaded(&milestones, &MilestonesModel::pointsLoaded);
        change();
        // `wait` only notices signals that arrive after it is called, so it is skipped when one
        // has already come. A failed assertion leaves just this helper, and the calling test goes
        // on.
        if (loaded.isEmpty()) {
            ASSERT_TRUE(loaded.wait(5000));
        }
        DashboardFixture::settle();
    }

    DashboardFixture fixture;
    MilestonesModel milestones;
    QAbstractItemModelTester sectionsTester{milestones.sections(),
                                            QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(MilestonesModelTest, FollowsSalesCurrencyAndDeletions) {
    EXPECT_FALSE(milestones.hasGoals());
    EXPECT_FALSE(milestones.hasApps());
    // The chips need an app as well as an empty goal list, so nothing is offered yet.
    EXPECT_TRUE(milestones.quickStart().isEmpty());

    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    const RevenueGoal goal = addGoal(fixture, kite.id, GoalPeriod::allTime, 50'000);
    DashboardFixture::settle();
    ASSERT_TRUE(milestones.hasGoals());
    const QString kiteKey = uuidText(kite.id);
    ASSERT_EQ(cards(milestones, kiteKey).size(), 1);
    // Stays attached for the rest of the test, so the later updates to the cards are checked too.
    QAbstractItemModelTester cardsTester(
        qobject_cast<KeyedRowsModel*>(milestones.sections()->rows().front().value("cards").value<QObject*>()),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(cards(milestones, kiteKey).front().value("current").toLongLong(), 0);

    // A new sale counts once the revision is bumped and the points are read again.
    fixture.addSale("s1", kite.id, QDateTime::currentDateTimeUtc().addSecs(-60), 12'000);
    DashboardFixture::settle();
    // Settling alone does not pick up the sale; the sum remains 0 until the points are read again.
    EXPECT_EQ(cards(milestones, kiteKey).front().value("current").toLongLong(), 0);
    waitForPoints([&] { fixture.model->scheduleRevisionBump(); });
    EXPECT_EQ(cards(milestones, kiteKey).front().value("current").toLongLong(), 12'000);
    EXPECT_EQ(milestones.summary().value("line").toString().startsWith("Closest: "), true);
    EXPECT_EQ(milestones.nextMilestone().value("target").toLongLong(), 50'000);

    // A new base currency reads the points again.
    waitForPoints([&] { fixture.defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR")); });

    // Deleting the last goal brings back the empty screen with its chips.
    milestones.deleteGoal(uuidText(goal.id));
    DashboardFixture::settle();
    EXPECT_FALSE(milestones.hasGoals());
    EXPECT_EQ(milestones.sections()->count(), 0);
    EXPECT_EQ(milestones.quickStart().size(), 3);
}

TEST_F(MilestonesModelTest, AChipStoresOneGoal) {
    fixture.addApp("Kite", "#5E5CE6", 0);
    DashboardFixture::settle();
    ASSERT_EQ(milestones.quickStart().size(), 3);
    // The second click lands before the store's announcement replaces the chips.
    milestones.addQuickGoal(1);
    milestones.addQuickGoal(1);
    milestones.addQuickGoal(0);
    DashboardFixture::settle();
    // The first chip chosen blocks the others, so neither the repeat nor the different chip adds a
    // goal. What is stored comes from chip 1: 10'000 for all time.
    const std::vector<RevenueGoal> goals = fixture.context().goals();
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals.front().period(), GoalPeriod::allTime);
    EXPECT_EQ(goals.front().target(), (Money{10'000, "USD"}));
    EXPECT_TRUE(goals.front().celebrate);
    EXPECT_TRUE(milestones.hasGoals());
    // The block is lifted again by the time the stored goal has been announced.
    EXPECT_FALSE(milestones.quickStartTaken());
    // Goals without an app sit in the section with the key "all".
    EXPECT_EQ(cards(milestones, "all").size(), 1);
}

TEST_F(MilestonesModelTest, AddAppAsksTheAppsScreen) {
    QSignalSpy pending(fixture.model.get(), &AppModel::pendingAddAppChanged);
    milestones.addApp();
    EXPECT_EQ(fixture.model->sidebarSelection(), SidebarItem::apps);
    EXPECT_TRUE(fixture.model->pendingAddApp());
    // The request is already pending, so asking again sends no second signal.
    milestones.addApp();
    EXPECT_EQ(pending.count(), 1);
}

TEST_F(MilestonesModelTest, EditorAddsAGoal) {
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    DashboardFixture::settle();
    milestones.newGoal(uuidText(kite.id));
    GoalEditorModel* editor = milestones.editor();
    ASSERT_NE(editor, nullptr);
    // A new goal starts in the amount field; opening an existing one, as in the next test, does
    // not.
    EXPECT_TRUE(editor->focusAmount());
    EXPECT_FALSE(editor->canSave());
    editor->setPeriod("day");
    editor->setAmountText("25");
    EXPECT_TRUE(editor->canSave());
    editor->save();
    // Imitates a double click. The call uses the pointer taken earlier, so the editor object must
    // outlive the first save, and the second must not store another goal.
    editor->save();
    EXPECT_EQ(milestones.editor(), nullptr);
    // Read without settling: saving writes to the store before it returns.
    const std::vector<RevenueGoal> goals = fixture.context().goals();
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(goals.front().appID, kite.id);
    EXPECT_EQ(goals.front().period(), GoalPeriod::day);
    EXPECT_EQ(goals.front().target(), (Money{2'500, "USD"}));
}

TEST_F(MilestonesModelTest, SaveKeepsPeriodsTheCoreRecordedMeanwhile) {
    const RevenueGoal goal = addGoal(fixture, std::nullopt, GoalPeriod::month, 150'000);
    DashboardFixture::settle();
    milestones.editGoal(uuidText(goal.id));
    GoalEditorModel* editor = milestones.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->focusAmount());
    EXPECT_EQ(editor->amountText(), QStringLiteral("1,500"));

    // While the sheet is open the core records a reached period.
    RevenueGoal reached = *storedGoal(fixture, goal.id);
    reached.reachedKeys = {QStringLiteral("month:2025-04-01")};
    fixture.context().update(reached);

    editor->setCelebrate(false);
    editor->save();
    // Saving has to merge the draft into the goal as it is stored now. Merging into the copy from
    // when the sheet opened would lose the new key, though only the celebration setting was
    // changed.
    const RevenueGoal saved = *storedGoal(fixture, goal.id);
    EXPECT_FALSE(saved.celebrate);
    EXPECT_EQ(saved.reachedKeys, reached.reachedKeys);
    EXPECT_EQ(saved.target(), goal.target());
}

TEST_F(MilestonesModelTest, SaveDoesNotBringBackADeletedGoal) {
    const RevenueGoal goal = addGoal(fixture, std::nullopt, GoalPeriod::month, 150'000);
    DashboardFixture::settle();
    milestones.editGoal(uuidText(goal.id));
    ASSERT_NE(milestones.editor(), nullptr);
    // Removed directly in the store without settling, so the sheet is still open when the user
    // types and saves.
    fixture.context().removeGoal(goal.id);
    milestones.editor()->setAmountText("2000");
    milestones.editor()->save();
    // The save closes the sheet as usual but stores nothing.
    EXPECT_EQ(milestones.editor(), nullptr);
    EXPECT_TRUE(fixture.context().goals().empty());
}

} // namespace
