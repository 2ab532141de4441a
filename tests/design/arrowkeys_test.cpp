/*
 * Runs one table of key presses through the neighbour lookup of a group laid out in rows. Each
 * case gives an index, the group's size and its row length, and the index the key should lead to.
 */
#include "design/arrowkeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An empty expected value means the key moves nothing. Left and right step by one, up and down by
// a whole row: with 12 items in rows of 6, down from 2 gives 2 + 6 = 8, while down from 9 would
// give 15, past the last index 11.
struct Case {
    const char* name;
    int index;
    int count;
    int columns;
    Qt::Key key;
    std::optional<int> expected;
};

// The twelve swatches in rows of six, the five chips in one row, a last row that is not full.
const Case cases[] = {
    {"right steps on", 0, 12, 6, Qt::Key_Right, 1},
    {"right at a row's end goes on in reading order", 5, 12, 6, Qt::Key_Right, 6},
    {"left at a row's start goes back in reading order", 6, 12, 6, Qt::Key_Left, 5},
    {"left stops at the first", 0, 12, 6, Qt::Key_Left, std::nullopt},
    {"right stops at the last", 11, 12, 6, Qt::Key_Right, std::nullopt},
    {"down goes a row down", 2, 12, 6, Qt::Key_Down, 8},
    {"up goes a row up", 8, 12, 6, Qt::Key_Up, 2},
    {"up from the first row stays", 3, 12, 6, Qt::Key_Up, std::nullopt},
    {"down from the last row stays", 9, 12, 6, Qt::Key_Down, std::nullopt},
    {"down into a short last row with nothing below stays", 2, 8, 3, Qt::Key_Down, 5},
    {"down past a short last row stays", 5, 8, 3, Qt::Key_Down, std::nullopt},
    {"a single row ignores up and down", 2, 5, 5, Qt::Key_Down, std::nullopt},
    {"other keys pass", 2, 5, 5, Qt::Key_Space, std::nullopt},
    {"an item outside the group moves nothing", -1, 5, 5, Qt::Key_Right, std::nullopt},
    {"no columns moves nothing", 0, 5, 0, Qt::Key_Right, std::nullopt},
};

TEST(ArrowKeys, MoveWithinTheGroupAndStopAtItsEdges) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrowKeys::neighbour(c.index, c.count, c.columns, c.key), c.expected);
    }
}

} // namespace
