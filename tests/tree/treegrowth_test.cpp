/*
 * Checks the input side of the tree: how a total picks its stage, which revenues count towards
 * that total, and when two inputs are equal. The tests chain as the code does, from Input through
 * total() to stage().
 */
#include "tree/growth/treegrowth.h"

#include "treefixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TreeGrowth;

TEST(TreeGrowthStage, ChosenByInclusiveFloorsFromTheTop) {
    struct Case {
        double total;
        const char* name;
        // The floor of the following stage; empty for the last one.
        std::optional<double> next;
    };
    // NaN satisfies no comparison with a floor and -5 lies below them all, so both end in the
    // lowest stage. A floor belongs to its own stage: 10 is already a Sprout.
    const Case cases[] = {
        {0, "Seedling", 10},
        {9.999, "Seedling", 10},
        {std::numeric_limits<double>::quiet_NaN(), "Seedling", 10},
        {-5, "Seedling", 10},
        {10, "Sprout", 100},
        {99.99, "Sprout", 100},
        {1000, "Young tree", 10000},
        {49999, "Flourishing tree", 50000},
        {50000, "Grand tree", 250000},
        {250000, "Ancient tree", std::nullopt},
        {1e12, "Ancient tree", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const Stage found = stage(c.total);
        EXPECT_EQ(found.name.toStdString(), c.name);
        EXPECT_EQ(found.next, c.next);
    }
}

TEST(TreeGrowthInput, TotalCountsOnlyPositiveRevenue) {
    EXPECT_EQ(Input{}.total(), 0);
    EXPECT_EQ(stage(Input{}.total()).name, QStringLiteral("Seedling"));
    const Input mixed{
        {{fixtureID(1), QStringLiteral("#FF0000"), -50, 1},
         {fixtureID(2), QStringLiteral("#FF0000"), 30, 2},
         {fixtureID(3), QStringLiteral("#FF0000"), std::numeric_limits<double>::quiet_NaN(), 0}}};
    // Adding -50 would give -20, and adding NaN would make the whole sum NaN; both are skipped.
    EXPECT_EQ(mixed.total(), 30);
    EXPECT_EQ(stage(mixed.total()).name, QStringLiteral("Sprout"));
}

TEST(TreeGrowthInput, EqualOnlyWithTheSameLimbsInTheSameOrder) {
    const Input base = appsInput(2, 120, 3);
    Input recoloured = base;
    // Colours compare as text, so a change of letter case alone makes the inputs differ.
    recoloured.limbs[1].colorHex = QStringLiteral("#30d158");
    Input reordered = base;
    std::swap(reordered.limbs[0], reordered.limbs[1]);
    Input moreSales = base;
    moreSales.limbs[0].sales = 4;
    Input negativeZero = appsInput(2, 0, 3);
    Input zero = negativeZero;
    // -0.0 and 0.0 differ in their bits but compare equal.
    negativeZero.limbs[0].revenue = -0.0;

    EXPECT_EQ(base, appsInput(2, 120, 3));
    EXPECT_NE(base, recoloured);
    EXPECT_NE(base, reordered);
    EXPECT_NE(base, moreSales);
    EXPECT_NE(base, appsInput(1, 120, 3));
    EXPECT_EQ(negativeZero, zero) << "revenues compare as numbers";
}
