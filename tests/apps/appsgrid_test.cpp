#include "apps/appsgrid.h"

#include <gtest/gtest.h>

namespace {

TEST(AppsGrid, ColumnsForAWidth) {
    struct Case {
        double width;
        int columns;
        double columnWidth;
    };
    const Case cases[] = {
        {0, 1, 0},     // nothing to lay out
        {180, 1, 180}, // narrower than a column: one, as wide as there is
        {250, 1, 250}, // exactly one column
        {515, 1, 420}, // one column, capped: the grid is centred
        {516, 2, 250}, // two columns of the least width
        {1000, 3, 968.0 / 3},
        {2000, 7, 272},
        {4000, 15, (4000.0 - 16 * 14) / 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AppsGrid::columnCount(c.width), c.columns);
        EXPECT_DOUBLE_EQ(AppsGrid::columnWidth(c.width), c.columnWidth);
        EXPECT_LE(c.columns * c.columnWidth + 16 * (c.columns - 1), std::max(c.width, 0.0) + 1e-9);
    }
}

} // namespace
