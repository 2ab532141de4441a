/*
 * Checks how a display text yields a screen number, and that the window calls tolerate a null
 * connection.
 */
#include "platform/x11windowshape.h"

#include <QByteArray>

#include <gtest/gtest.h>

TEST(X11WindowShape, ScreenOfTheDisplayText) {
    // What follows the dot counts only as a plain number: ":0.1" gives 1, but ":1.x" and ":1.-3"
    // give 0.
    const std::pair<const char*, int> cases[] = {
        {":0", 0}, {":99", 0}, {":0.1", 1}, {"localhost:10.2", 2}, {"unix/:1.0", 0},
        {"", 0},   {":1.", 0}, {":1.x", 0}, {":1.-3", 0},
    };
    for (const auto& [display, screen] : cases)
        EXPECT_EQ(X11WindowShape::screenOfDisplay(display), screen) << display;
}

TEST(X11WindowShape, WithoutAConnectionNothingHappens) {
    EXPECT_FALSE(X11WindowShape::compositorPresent(nullptr, 0));
    X11WindowShape::setInputRegion(nullptr, 1, {QRect(0, 0, 10, 10)});
    EXPECT_TRUE(X11WindowShape::inputRegion(nullptr, 1).isEmpty());
}
