// The onboarding's way through its pages and its one lasting effect, on a real preferences file.
#include "core/appmodel.h"
#include "onboarding/onboardingcompletion.h"
#include "onboarding/onboardingflow.h"
#include "onboarding/onboardingproviders.h"
#include "platform/userdefaults.h"
#include "support/currentlocale.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Step = OnboardingFlow::Step;

class OnboardingFlowTest : public testing::Test {
protected:
    OnboardingFlowTest() { flow.setModel(&model); }

    // Only goes forward. A page behind the current one would never be reached, since advanceStep()
    // stays on the last page and the loop would not end.
    void goTo(Step step) {
        while (flow.step() != step)
            flow.advanceStep();
    }

    // Built from the top down: the file's folder, the preferences in it, the model on them, then
    // the flow, which the constructor's body connects to the model.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    AppModel model{defaults};
    OnboardingFlow flow;
};

TEST_F(OnboardingFlowTest, StartsOnTheHeroPageGoingForward) {
    EXPECT_EQ(OnboardingFlow::steps(),
              (QList<Step>{Step::hero, Step::notifications, Step::privacy, Step::firstApp}));
    EXPECT_EQ(flow.step(), Step::hero);
    EXPECT_TRUE(flow.forward());
    EXPECT_FALSE(flow.showingAddApp());
    EXPECT_EQ(flow.dotIndex(), 0);
    EXPECT_EQ(flow.stepCount(), 4);
}

TEST_F(OnboardingFlowTest, MovesOnePageAtATimeAndNotPastEitherEnd) {
    struct Move {
        bool advance;
        Step to;
        bool forward;
        int dot;
    };
    // Each move starts where the one before ended, from the hero page to the last page and back,
    // turning round twice at the end. `dot` is the page's place in steps(), so privacy is 2 from
    // either side.
    const Move path[] = {
        {true, Step::notifications, true, 1},   {true, Step::privacy, true, 2},
        {true, Step::firstApp, true, 3},        {false, Step::privacy, false, 2},
        {true, Step::firstApp, true, 3},        {false, Step::privacy, false, 2},
        {false, Step::notifications, false, 1}, {false, Step::hero, false, 0},
    };
    for (const Move& move : path) {
        move.advance ? flow.advanceStep() : flow.previousStep();
        EXPECT_EQ(flow.step(), move.to);
        EXPECT_EQ(flow.forward(), move.forward);
        EXPECT_EQ(flow.dotIndex(), move.dot);
    }
}

TEST_F(OnboardingFlowTest, TheEndsChangeNothing) {
    QSignalSpy steps(&flow, &OnboardingFlow::stepChanged);
    QSignalSpy directions(&flow, &OnboardingFlow::forwardChanged);
    // A refused step back must not turn the direction either, or the next page would come in from
    // the wrong side.
    flow.previousStep();
    EXPECT_EQ(flow.step(), Step::hero);
    EXPECT_TRUE(flow.forward());

    goTo(Step::firstApp);
    flow.previousStep();
    flow.advanceStep();
    // The moves up to here have sent signals of their own; clearing leaves only what the refused
    // advance would send.
    steps.clear();
    directions.clear();
    flow.advanceStep();
    EXPECT_EQ(flow.step(), Step::firstApp);
    EXPECT_TRUE(flow.forward());
    EXPECT_EQ(steps.count(), 0);
    EXPECT_EQ(directions.count(), 0);
}

TEST_F(OnboardingFlowTest, TheDirectionIsSetBeforeThePage) {
    goTo(Step::privacy);
    QList<bool> directionAtPageChange;
    // Reads the direction from inside the page's signal, as a view starting its transition would.
    // Were the direction set after the page, going back would record the old true and going
    // forward the old false: {true, false} instead of {false, true}.
    QObject::connect(&flow, &OnboardingFlow::stepChanged, [&] { directionAtPageChange << flow.forward(); });
    flow.previousStep();
    flow.advanceStep();
    EXPECT_EQ(directionAtPageChange, (QList<bool>{false, true}));
}

TEST_F(OnboardingFlowTest, OnlyMarkCompletedEndsOnboarding) {
    OnboardingCompletion completion;
    completion.setModel(&model);
    QSignalSpy changes(&completion, &OnboardingCompletion::completedChanged);
    goTo(Step::firstApp);
    // Opening and closing the sheet must leave no trace: the key is not even stored as false.
    flow.showAddApp();
    EXPECT_TRUE(flow.showingAddApp());
    flow.setShowingAddApp(false);
    EXPECT_FALSE(completion.completed());
    EXPECT_FALSE(defaults.hasStoredValue(OnboardingCompletion::key));

    flow.markCompleted();
    EXPECT_TRUE(completion.completed());
    EXPECT_EQ(changes.count(), 1);
    // A later run reads it from the file.
    UserDefaults reread(defaults.filePath());
    // A second object on the same path has only the file to go by, so this shows that the
    // completion was written and not just kept in memory.
    EXPECT_EQ(reread.boolean(OnboardingCompletion::key), true);
}

TEST_F(OnboardingFlowTest, CompletionFollowsThePreferenceBothWays) {
    OnboardingCompletion completion;
    // Without a model there is nothing to read, which counts as not completed. The value stored
    // next is older than setModel(), so setModel() has to read it and not merely wait for a
    // change.
    EXPECT_FALSE(completion.completed());
    defaults.set(OnboardingCompletion::key, true);
    completion.setModel(&model);
    EXPECT_TRUE(completion.completed());
    defaults.set(OnboardingCompletion::key, false);
    EXPECT_FALSE(completion.completed());
    // A value of another type is not a completion.
    defaults.set(OnboardingCompletion::key, QStringLiteral("yes"));
    EXPECT_FALSE(completion.completed());
}

TEST(OnboardingProviders, TheWallListsEveryProviderOnceAndIsNamedInTheLocalesListForm) {
    EXPECT_EQ(OnboardingProviders::firstRow(),
              (QStringList{"stripe", "appStore", "revenueCat", "polar", "lemonSqueezy", "paddle"}));
    EXPECT_EQ(OnboardingProviders::secondRow(),
              (QStringList{"creem", "dodoPayments", "razorpay", "shopify", "whop", "googlePlay"}));
    {
        // Lives in a scope of its own so that it ends before the British locale begins. US English
        // puts a comma before the last "and".
        CurrentLocale english("en_US");
        EXPECT_EQ(
            OnboardingProviders::accessibleName(),
            "Works with Stripe, App Store, RevenueCat, Polar, Lemon Squeezy, Paddle, Creem, Dodo Payments, "
            "Razorpay, Shopify, Whop, and Google Play");
    }
    // British English has no comma there, so the end of the sentence is enough to show that the
    // list form comes from the locale.
    CurrentLocale british("en_GB");
    EXPECT_TRUE(OnboardingProviders::accessibleName().endsWith("Whop and Google Play"))
        << OnboardingProviders::accessibleName().toStdString();
}

} // namespace
