/*
 * Checks tree geometry from the bottom up: the random sequence, the seed of a limb, the small
 * vector helpers, and then whole trees grown from an Input. Whole-tree tests call geometry and
 * read its branches, puffs and coins. Branch 0 is the trunk, and an optional limb index ties a
 * puff to its place in Input::limbs; without one the puff belongs to the crown. Expected values
 * are exact counts or numbers worked out by hand, so a change to a growth formula shows up here.
 */
#include "tree/growth/splitmix64.h"
#include "tree/growth/treegrowth.h"

#include "treefixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TreeGrowth;

TEST(SplitMix64, FirstDrawIsThePublishedSecondValue) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ULL);
    SplitMix64 again(0);
    // The same draw as a fraction of 2^64: 0x6E78… is about 0.4315 of the full range.
    EXPECT_FLOAT_EQ(again.unit(), 0.43152797f);
    // The published sequence of seed 1234567 starts 0x599ED017FB08FC85; its second value is our first.
    SplitMix64 published(1234567 - SplitMix64::gamma);
    // The state advances by gamma per draw, so seeding one gamma lower cancels the extra step, and
    // the first draw lands on the published first value.
    EXPECT_EQ(published.next(), 0x599ED017FB08FC85ULL);
}

TEST(TreeGeometry, LimbSeedHashesTheIdInItsByteOrder) {
    EXPECT_EQ(limbSeed(QUuid()), 0xEEBB60C961CEA7A5ULL);
    // The two ids hold the same single byte 01 in neighbouring places (…0001 and …0100). A hash
    // that ignored byte order, such as a plain sum, would give both the same seed.
    EXPECT_NE(limbSeed(fixtureID(1)), limbSeed(fixtureID(256)));
}

TEST(TreeGeometry, ZeroTotalGrowsTheSmallestTree) {
    const Geometry tree = geometry(Input{});
    EXPECT_FLOAT_EQ(tree.trunkHeight, 0.32f);
    ASSERT_EQ(tree.branches.size(), 2u);
    const Branch& trunk = tree.branches[0];
    // One stub point below the ground, then eleven from the foot at index 1 to the top at index
    // 11, which makes ten segments above ground.
    ASSERT_EQ(trunk.points.size(), 12u);
    EXPECT_EQ(trunk.points[0], (Float3{0, -0.06f, 0}));
    EXPECT_FALSE(trunk.limb);
    // No root flare: the stub is as thick as the base plus 0.004.
    EXPECT_FLOAT_EQ(trunk.radii[0], 0.026f);
    EXPECT_FLOAT_EQ(trunk.radii[1], 0.026f);
    // A crown limit of 0.6 is one branch of 7 segments with the whole minimum budget: one blob on its tip.
    const Branch& crown = tree.branches[1];
    EXPECT_EQ(crown.points.size(), 9u);
    EXPECT_EQ(crown.depth, 0);
    ASSERT_EQ(tree.puffs.size(), 1u);
    EXPECT_FALSE(tree.puffs[0].limb);
    EXPECT_TRUE(tree.coins.empty());
    EXPECT_TRUE(tree.limbOrigins.empty());
    EXPECT_GE(tree.crownTop, tree.trunkHeight);
    EXPECT_FLOAT_EQ(tree.spread, 0.4f);
}

TEST(TreeGeometry, AFullGrownTrunkFlaresAtItsRoot) {
    const Geometry tree = geometry(appsInput(1, 100000, 10));
    // 0.32 is the height of the empty tree; full growth adds 2.
    EXPECT_FLOAT_EQ(tree.trunkHeight, 2.32f);
    const Branch& trunk = tree.branches[0];
    // R0 = 0.022 + 0.13 + 0.05 at g = 1; the stub and the foot carry the whole flare of 1.7.
    EXPECT_FLOAT_EQ(trunk.radii[0], 0.206f * 1.7f);
    EXPECT_FLOAT_EQ(trunk.radii[1], 0.206f * 1.7f);
    // At the top the taper leaves 0.34 of the base radius 0.202, and the flare has faded to 0.7 ·
    // e^-16, about 8e-8, so the radius is in effect 0.0727.
    EXPECT_FLOAT_EQ(trunk.radii[11], (0.34f * 0.202f + 0.004f) * (1 + 0.7f * std::exp(-16.0f)));
    EXPECT_FLOAT_EQ(trunk.points[11].y, 2.32f);
}

TEST(TreeGeometry, CountsMatchAnIndependentModel) {
    struct Case {
        int apps;
        double revenue;
        int sales;
        std::size_t branches, blobs, coins;
    };
    // Every app at 20000 earns four coins, hence 12 · 4 = 48 and 40 · 4 = 160. Without revenue or
    // sales, 40 limbs are one branch and one blob each: with trunk and crown that makes 42
    // branches, and with the crown's blob 41 blobs.
    const Case cases[] = {
        {1, 20000, 300, 49, 124, 4},       {5, 20000, 300, 431, 686, 20}, {12, 20000, 300, 976, 907, 48},
        {40, 20000, 300, 2843, 2382, 160}, {40, 0, 0, 42, 41, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apps << " apps at " << c.revenue);
        const Geometry tree = geometry(appsInput(c.apps, c.revenue, c.sales));
        EXPECT_EQ(tree.branches.size(), c.branches);
        EXPECT_EQ(tree.puffs.size(), c.blobs);
        EXPECT_EQ(tree.coins.size(), c.coins);
        EXPECT_EQ(tree.limbOrigins.size(), static_cast<std::size_t>(c.apps));
    }
}

TEST(TreeGeometry, SameInputSameBits) {
    // Equality covers the float values without tolerance, so a result that depended on a global
    // random state or on addresses would fail.
    const Input input = appsInput(5, 20000, 300);
    EXPECT_EQ(geometry(input), geometry(input));
}

TEST(TreeGeometry, OneCoinPerThresholdReachedCappedByBlobs) {
    struct Case {
        double revenue;
        int sales;
        std::size_t coins;
    };
    // Many sales give the limb enough blobs for all ten coins.
    const Case cases[] = {{99.99, 0, 0}, {100, 0, 1}, {24999, 500, 4}, {1000000, 1200, 10}};
    // The first coin comes at 100 inclusive: 99.99 earns none. 24999 still earns four, and 1000000
    // earns all ten.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revenue);
        const Geometry tree = geometry(appsInput(1, c.revenue, c.sales));
        EXPECT_EQ(tree.coins.size(), c.coins);
        for (const Coin& coin : tree.coins) {
            EXPECT_EQ(coin.limb, 0);
            EXPECT_GE(coin.yaw, 0);
            EXPECT_LT(coin.yaw, 2 * 3.1415927f);
        }
    }
    // A limb with fewer blobs than thresholds gets a coin per blob.
    Input rich = appsInput(40, 1000000, 0);
    // Without sales the blob budget is smaller, so the number of blobs can become the limit.
    const Geometry capped = geometry(rich);
    std::vector<std::size_t> blobs(40), coins(40);
    for (const Puff& puff : capped.puffs) {
        // Crown puffs have no limb, and dereferencing their empty index would be undefined.
        if (puff.limb)
            ++blobs[*puff.limb];
    }
    for (const Coin& coin : capped.coins)
        ++coins[coin.limb];
    // Each limb is checked on its own: one with 6 blobs must carry 6 coins, one with 30 stops at
    // 10.
    for (int limb = 0; limb < 40; ++limb)
        EXPECT_EQ(coins[limb], std::min<std::size_t>(10, blobs[limb])) << "limb " << limb;
}

TEST(TreeGeometry, NegativeRevenueGrowsLikeZero) {
    Input negative = appsInput(2, 500, 7);
    negative.limbs[1].revenue = -20;
    // Sales add blobs too, so they must be 0 for the single blob expected at the end.
    negative.limbs[1].sales = 0;
    Input zero = negative;
    zero.limbs[1].revenue = 0;
    const Geometry tree = geometry(negative);
    // The whole trees are equal, so the -20 neither shrinks its own limb nor lowers the total that
    // sizes trunk and crown.
    EXPECT_EQ(tree, geometry(zero));
    std::size_t blobs = 0;
    for (const Puff& puff : tree.puffs)
        blobs += puff.limb == 1;
    // The minimum budget: a limb that earned nothing still carries one blob.
    EXPECT_EQ(blobs, 1u);
}

TEST(TreeGeometry, RemovingTheLastAppKeepsTheOtherSeeds) {
    // Both totals reach the full growth factor, so only the limbs' places on the trunk differ.
    const Input three = appsInput(3, 50000, 40);
    // The totals are 150000 and 100000. Dropping the last limb leaves the indices of the others
    // unchanged, so limbs can be compared by index.
    Input two = three;
    two.limbs.pop_back();
    const Geometry before = geometry(three);
    const Geometry after = geometry(two);
    for (int limb = 0; limb < 2; ++limb) {
        std::vector<std::uint32_t> seedsBefore, seedsAfter;
        for (const Puff& puff : before.puffs) {
            if (puff.limb == limb)
                seedsBefore.push_back(puff.seed);
        }
        for (const Puff& puff : after.puffs) {
            if (puff.limb == limb)
                seedsAfter.push_back(puff.seed);
        }
        EXPECT_FALSE(seedsBefore.empty());
        EXPECT_EQ(seedsBefore, seedsAfter) << "limb " << limb;
        EXPECT_NE(before.limbOrigins[limb], after.limbOrigins[limb]) << "limbs spread over the trunk anew";
    }
}

TEST(TreeGeometry, NoBranchPointsBelowTheLimit) {
    // Straight down has no sideways part to keep, so the result is straight up.
    EXPECT_EQ(upward({0, -1, 0}), (Float3{0, 1, 0}));
    const Float3 bent = upward({1, -1, 0});
    // y is exactly 0.12 after normalising, not before: the sideways part becomes √(1 − 0.12²),
    // about 0.993.
    EXPECT_FLOAT_EQ(bent.y, 0.12f);
    EXPECT_NEAR(length(bent), 1, 1e-6);
    // A unit direction already above the limit comes back unchanged, to the last bit.
    EXPECT_EQ(upward({0.6f, 0.8f, 0}), (Float3{0.6f, 0.8f, 0}));

    for (const Input& input : {appsInput(12, 20000, 300), appsInput(40, 1000000, 1200)}) {
        const Geometry tree = geometry(input);
        // Starts at 1 because branch 0 is the trunk, which this check leaves out.
        for (std::size_t b = 1; b < tree.branches.size(); ++b) {
            const std::vector<Float3>& points = tree.branches[b].points;
            for (std::size_t i = 1; i < points.size(); ++i) {
                // Short collars far from the origin lose a few bits in the subtraction.
                const Float3 step = normalize(points[i] - points[i - 1]);
                ASSERT_GE(step.y, 0.12f - 1e-3f) << "branch " << b << " segment " << i;
            }
        }
    }
}

TEST(TreeGeometry, TiltedTurnsAboutTheAxisAndKeepsUnitLength) {
    const Float3 up{0, 1, 0};
    // Straight up uses the x reference: the axis is up × x = -z, turned by the azimuth about up.
    const Float3 leaned = tilted(up, 0.5f, 0);
    // The second argument is the angle away from the given direction, so the dot product with it
    // is cos 0.5, about 0.878, whatever the azimuth.
    EXPECT_NEAR(length(leaned), 1, 1e-6);
    EXPECT_NEAR(dot(leaned, up), std::cos(0.5f), 1e-6);
    EXPECT_NEAR(leaned.z, 0, 1e-6);
    // A quarter turn of azimuth moves the lean from the x axis to the z axis; abs below leaves
    // open to which side.
    const Float3 turned = tilted(up, 0.5f, 3.1415925f / 2);
    EXPECT_NEAR(dot(turned, up), std::cos(0.5f), 1e-6);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(std::abs(turned.z), std::sin(0.5f), 1e-6);
}

TEST(TreeGeometry, TrunkPointInterpolatesPastTheStub) {
    // Each point's height equals its index, so the result reads directly as a position in the
    // list.
    std::vector<Float3> trunk;
    for (int i = 0; i < 12; ++i)
        trunk.push_back({0, static_cast<float>(i), 0});
    EXPECT_EQ(trunkPoint(trunk, 0).y, 1);
    // Positions outside 0 to 1 are clamped to the foot and the top; the stub at index 0 is never
    // returned.
    EXPECT_EQ(trunkPoint(trunk, -1).y, 1);
    // 0.55 of ten segments is 5.5, plus 1 for the stub: halfway between points 6 and 7.
    EXPECT_FLOAT_EQ(trunkPoint(trunk, 0.55f).y, 6.5f);
    EXPECT_EQ(trunkPoint(trunk, 1).y, 11);
    EXPECT_EQ(trunkPoint(trunk, 2).y, 11);
}
