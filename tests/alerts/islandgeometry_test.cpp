/*
 * Checks in two tables how a screen's frame and available area turn into the island's panel, menu
 * bar height and notch, and which texts are accepted as the size of a fake notch.
 */
#include "alerts/islandgeometry.h"

#include <gtest/gtest.h>

TEST(IslandGeometry, PrimaryScreenTopPanelAndNotch) {
    struct Case {
        const char* name;
        QRect frame;
        QRect available;
        // Stands in for a real notch; without it the notch size is 180 wide and as high as the
        // menu bar.
        std::optional<QSize> fakeNotch;
        QRect panel;
        double menuBarHeight;
        bool hasNotch;
        QSize notch;
    };
    // The panel of 720 × 360 is centred at the top of its own screen: 1920 + (2560 - 720) / 2 =
    // 2840 for the one on the right. The menu bar is as high as the gap above the available area,
    // 1108 - 1080 = 28 for the last case, and 24 when there is no gap; a bottom panel does not
    // count. A fake notch leaves that height alone.
    const Case cases[] = {
        {"a 1920 × 1200 primary without panels",
         {0, 0, 1920, 1200},
         {0, 0, 1920, 1200},
         std::nullopt,
         {600, 0, 720, 360},
         24,
         false,
         {180, 24}},
        {"a primary right of another screen",
         {1920, 0, 2560, 1440},
         {1920, 0, 2560, 1440},
         std::nullopt,
         {2840, 0, 720, 360},
         24,
         false,
         {180, 24}},
        {"a 32-point top panel",
         {0, 0, 1920, 1080},
         {0, 32, 1920, 1048},
         std::nullopt,
         {600, 0, 720, 360},
         32,
         false,
         {180, 32}},
        {"a bottom panel only",
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1040},
         std::nullopt,
         {600, 0, 720, 360},
         24,
         false,
         {180, 24}},
        {"the fake notch",
         {0, 0, 1920, 1200},
         {0, 0, 1920, 1200},
         QSize(200, 32),
         {600, 0, 720, 360},
         24,
         true,
         {200, 32}},
        {"a screen below another",
         {0, 1080, 1280, 800},
         {0, 1108, 1280, 772},
         std::nullopt,
         {280, 1080, 720, 360},
         28,
         false,
         {180, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IslandGeometry geometry = islandGeometry(c.frame, c.available, c.fakeNotch);
        EXPECT_EQ(geometry.screenFrame, c.frame);
        EXPECT_EQ(islandPanelFrame(geometry), c.panel);
        EXPECT_EQ(geometry.menuBarHeight, c.menuBarHeight);
        EXPECT_EQ(geometry.hasNotch, c.hasNotch);
        EXPECT_EQ(geometry.notchSize, c.notch);
    }
}

TEST(IslandGeometry, FakeNotchText) {
    EXPECT_EQ(parseFakeNotch("200x32"), QSize(200, 32));
    EXPECT_EQ(parseFakeNotch(" 180x24 "), QSize(180, 24));
    // Spaces around the text are ignored, but the separator must be a small x, both sides are
    // required, and zero, a sign or trailing text is refused. So is a width of 99999, though it is
    // well formed.
    for (const char* text : {"", "200", "200x", "x32", "0x32", "200X32", "-200x32", "200x32px", "99999x1"})
        EXPECT_EQ(parseFakeNotch(text), std::nullopt) << text;
}
