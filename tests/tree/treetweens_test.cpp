/*
 * Checks how a tree grows on screen and how the view follows it. animateGrowth compares the new
 * input with the previous one and yields tweens, each naming a part by its index in the prepared
 * pieces, or the whole tree when it names none. GrowthTweens then plays them against a clock that
 * the caller passes in, so the tests need no waiting. The last tests cover the box that frames the
 * crown and the shadow distance that follows it.
 */
#include "tree/growth/treeentitybuilder.h"
#include "tree/growth/treefocus.h"
#include "tree/growth/treetweens.h"

#include "treefixtures.h"

#include <gtest/gtest.h>

using Role = PreparedTree::Role;
using Curve = Tween::Curve;

namespace {

// Keeps the order of the pieces, because a tween's part is an index into this list.
std::vector<Role> rolesOf(const TreeGrowth::Input& input) {
    std::vector<Role> roles;
    for (const PreparedTree::Piece& piece : TreeEntityBuilder::build(input).pieces)
        roles.push_back(piece.role);
    return roles;
}

// The tween of the part with that role, if any.
std::optional<Tween> tweenOf(const std::vector<Tween>& tweens, const std::vector<Role>& roles,
                             const Role& role) {
    for (const Tween& tween : tweens) {
        // The tween of the whole tree has no part, so this must be tested before the index is
        // used.
        if (tween.part && roles[*tween.part] == role)
            return tween;
    }
    return std::nullopt;
}

} // namespace

TEST(TreeTweens, EasingCurves) {
    // 1 − 0.5³ = 0.875.
    EXPECT_DOUBLE_EQ(eased(Curve::out, 0.5), 0.875);
    // Above 1 because this curve overshoots its end and settles back: 1 − 2.70158 · 0.125 +
    // 1.70158 · 0.25.
    EXPECT_NEAR(eased(Curve::back, 0.5), 1.0876975, 1e-12);
    for (const Curve curve : {Curve::out, Curve::back}) {
        // Only near 0, since the terms of the back curve cancel with rounding. At 1 they vanish,
        // so the end is exact.
        EXPECT_NEAR(eased(curve, 0), 0, 1e-12);
        EXPECT_EQ(eased(curve, 1), 1);
    }
}

TEST(TreeTweens, FirstShowGrowsEverythingInTurn) {
    const TreeGrowth::Input bare;
    const std::vector<Role> bareRoles = rolesOf(bare);
    // No previous input means the first show.
    const std::vector<Tween> first = animateGrowth(bare, bareRoles, std::nullopt);
    ASSERT_EQ(first.size(), 2u) << "the whole tree and the crown's one chunk; the trunk never tweens alone";
    // The fields are part, from, to, delay, duration and curve: the whole tree scales from 0.35 to
    // 1 over 2 seconds, starting at once.
    EXPECT_EQ(first[0], (Tween{std::nullopt, 0.35f, 1, 0, 2.0, Curve::out}));
    EXPECT_EQ(first[1], (Tween{1, 0, 1, 0.55, 0.55, Curve::back}));

    // With two limbs, n = 2: limb 1 starts at 0.25 + 0.55 / 2.
    const TreeGrowth::Input two = appsInput(2, 20000, 300);
    const std::vector<Role> roles = rolesOf(two);
    const std::vector<Tween> grown = animateGrowth(two, roles, std::nullopt);
    // 0.525, so below the third foliage chunk starts at 0.525 + 0.45 + 0.32 = 1.295 and the coins
    // at 1.775, after the bark has begun.
    const double b1 = 0.25 + 0.55 / 2;
    EXPECT_EQ(tweenOf(grown, roles, Role::limbBark(1)), (Tween{2, 0, 1, b1, 0.9, Curve::out}));
    const std::optional<Tween> leaves = tweenOf(grown, roles, Role::foliage(1, 2));
    ASSERT_TRUE(leaves);
    EXPECT_DOUBLE_EQ(leaves->delay, b1 + 0.45 + 0.16 * 2);
    const std::optional<Tween> coins = tweenOf(grown, roles, Role::coins(1));
    ASSERT_TRUE(coins);
    EXPECT_DOUBLE_EQ(coins->delay, b1 + 1.25);
    EXPECT_EQ(coins->duration, 0.45);
    EXPECT_FALSE(tweenOf(grown, roles, Role::trunk()));
    // Starts at 2 because tween 0 is the whole tree and has no part to compare.
    for (std::size_t i = 2; i < grown.size(); ++i)
        EXPECT_LT(*grown[i - 1].part, *grown[i].part) << "tweens in part order";
}

TEST(TreeTweens, RegrowthMovesOnlyWhatChanged) {
    const TreeGrowth::Input before = appsInput(2, 20000, 300);

    TreeGrowth::Input richer = before;
    richer.limbs[1].revenue = 25000;
    const std::vector<Role> roles = rolesOf(richer);
    const std::vector<Tween> pulse = animateGrowth(richer, roles, before);
    for (const Tween& tween : pulse) {
        // Regrowth must not scale the whole tree: each tween here is expected to name a part.
        const Role& role = roles[*tween.part];
        ASSERT_NE(role.kind, Role::Kind::limbBark) << "bark stays still";
        // The crown's foliage has no limb, so it passes this check and may pulse.
        ASSERT_NE(role.limb, 0) << "the unchanged limb stays still";
        // A pulse starts slightly shrunk, not from 0, as the part is already on screen. Foliage
        // chunks follow each other by 0.06, so chunk 2 starts at 0.12.
        if (role.kind == Role::Kind::coins)
            EXPECT_EQ(tween, (Tween{tween.part, 0.7f, 1, 0.2, 0.5, Curve::back}));
        else
            EXPECT_EQ(tween, (Tween{tween.part, 0.86f, 1, 0.06 * role.chunk, 0.7, Curve::back}));
    }
    EXPECT_TRUE(tweenOf(pulse, roles, Role::foliage(std::nullopt, 0)))
        << "the total changed: the crown pulses";
    EXPECT_TRUE(tweenOf(pulse, roles, Role::foliage(1, 0)));
    EXPECT_TRUE(tweenOf(pulse, roles, Role::coins(1)));

    TreeGrowth::Input added = before;
    added.limbs.push_back({fixtureID(9), QStringLiteral("#FF9F0A"), 0, 0});
    added.limbs.back().revenue = 150;
    // Takes from limb 0 what the new limb brings: 19850 + 20000 + 150 is still 40000, so the crown
    // has no reason to move. The 150 also reaches the first coin threshold, so the new limb has
    // coins to tween.
    added.limbs[0].revenue -= 150;
    const std::vector<Role> addedRoles = rolesOf(added);
    const std::vector<Tween> grown = animateGrowth(added, addedRoles, before);
    // A limb added to a standing tree grows at once instead of waiting for its turn as on the
    // first show.
    EXPECT_EQ(tweenOf(grown, addedRoles, Role::limbBark(2))->delay, 0);
    EXPECT_DOUBLE_EQ(tweenOf(grown, addedRoles, Role::foliage(2, 0))->delay, 0.45);
    // The part is copied from the result, so this compares the other fields only.
    EXPECT_EQ(tweenOf(grown, addedRoles, Role::coins(2)),
              (Tween{tweenOf(grown, addedRoles, Role::coins(2))->part, 0, 1, 1.2, 0.5, Curve::back}));
    EXPECT_FALSE(tweenOf(grown, addedRoles, Role::foliage(std::nullopt, 0))) << "the total is unchanged";
    EXPECT_TRUE(tweenOf(grown, addedRoles, Role::foliage(0, 0))) << "limb 0's revenue changed";
    EXPECT_FALSE(tweenOf(grown, addedRoles, Role::foliage(1, 0)));

    EXPECT_TRUE(animateGrowth(before, rolesOf(before), before).empty());
}

TEST(TreeTweens, StepsToExactlyTheEndAndDrops) {
    GrowthTweens tweens;
    EXPECT_FALSE(tweens.stepTweens(5).running);
    // Starts at clock time 10; the second tween waits until 10.5 and ends at 11.
    tweens.start({{std::nullopt, 0.35f, 1, 0, 2.0, Curve::out}, {3, 0, 1, 0.5, 0.5, Curve::back}}, 10);

    const GrowthTweens::Step start = tweens.stepTweens(10);
    EXPECT_TRUE(start.running);
    // A tween still in its delay already sets its start scale; otherwise the part would show at
    // full size and then jump.
    EXPECT_EQ(start.scales, (std::vector<GrowthTweens::Scale>{{std::nullopt, 0.35f}, {3, 0.0001f}}))
        << "a part growing from 0 is never degenerate";

    const GrowthTweens::Step middle = tweens.stepTweens(11);
    // Half of the 2 seconds have passed, and the curve is at 0.875 there, which gives about 0.919.
    EXPECT_FLOAT_EQ(middle.scales[0].scale, 0.35f + 0.65f * 0.875f);
    EXPECT_EQ(middle.scales[1].scale, 1) << "the step that ends a tween sets exactly `to`";
    // The finished tween is gone, so later steps no longer touch part 3.
    ASSERT_EQ(tweens.tweens().size(), 1u);

    const GrowthTweens::Step end = tweens.stepTweens(12);
    EXPECT_EQ(end.scales, (std::vector<GrowthTweens::Scale>{{std::nullopt, 1.0f}}));
    // The step that sets the last end scale already reports that nothing is running.
    EXPECT_FALSE(end.running);
    EXPECT_FALSE(tweens.running());
}

TEST(TreeFocus, FramesTheCrown) {
    EXPECT_EQ(TreeFocus::framing(0.5f, 0.4f), TreeFocus{}) << "a small tree keeps the initial box";
    const TreeFocus focus = TreeFocus::framing(2.8f, 1.5f);
    EXPECT_FLOAT_EQ(focus.size.x, 3.45f);
    EXPECT_FLOAT_EQ(focus.size.y, 4.09f);
    EXPECT_FLOAT_EQ(focus.size.z, 3.45f);
    // With a height of 4.09 the box reaches from -0.3 to 3.79, so it includes some space below the
    // ground.
    EXPECT_FLOAT_EQ(focus.center.y, 1.745f);
    EXPECT_EQ(focus.center.x, 0);
}

TEST(TreeFocus, ShadowFollowsOnlyLargerMoves) {
    ShadowReach shadow;
    const TreeFocus focus;
    EXPECT_NEAR(*shadow.update(7.0321f, focus), 11.0921f, 1e-3);
    EXPECT_FALSE(shadow.update(7.4f, focus));
    // Distances are measured from the last accepted 7.0321, not from the last call: 7.4 and 6.6
    // are 0.37 and 0.43 away from it, though 0.8 apart from each other.
    EXPECT_FALSE(shadow.update(6.6f, focus));
    // 0.57 away is enough. The new reach is again 4.06 more than the distance, as in the first
    // update.
    EXPECT_NEAR(*shadow.update(7.6f, focus), 11.66f, 1e-3);
    EXPECT_NEAR(shadow.reach(), 11.66f, 1e-3);
}
