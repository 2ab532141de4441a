/*
 * Follows a TrayItem on a real QSystemTrayIcon while sales, preferences and virtual time change
 * the core beneath it. Changes are gathered and reach the tooltip and icon when the event loop
 * turns, so each step acts first, then waits for labelChanged, then reads the tooltip. Clicks are
 * played by emitting the tray's own activated signal.
 */
#include "tray/trayitem.h"

#include "core/fanout/salefanout.h"
#include "design/motion.h"
#include "platform/userdefaults.h"
#include "tray/traypanel.h"
#include "trayfixture.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Makes a new core and item for each test, on defaults that the whole process shares.
class TrayItemTest : public testing::Test {
protected:
    void SetUp() override {
        // Motion is global state too, and the flash depends on it, so it is set before the core is
        // made.
        Motion::setReduced(false);
        fixture = std::make_unique<TrayFixture>();
        for (const char* key : {"menuBarMode", "privacyMode", "notificationsPausedUntil"})
            fixture->defaults.remove(key);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        item = std::make_unique<TrayItem>(tray, engine, *fixture->model);
    }

    void TearDown() override {
        // The item refers to the fixture's model and so has to go first.
        item.reset();
        fixture.reset();
    }

    std::unique_ptr<TrayFixture> fixture;
    QQmlEngine engine;
    QSystemTrayIcon tray;
    std::unique_ptr<TrayItem> item;
};

} // namespace

TEST_F(TrayItemTest, LabelFollowsASaleItsFlashAndThePreferencesOncePerTurn) {
    EXPECT_EQ(tray.toolTip(), "$0.00");
    EXPECT_FALSE(tray.icon().isNull());
    QSignalSpy changed(item.get(), &TrayItem::labelChanged);

    const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6");
    fixture->sell(kite, "s1", 499);
    EXPECT_EQ(changed.size(), 0) << "nothing before the event loop turns";
    ASSERT_TRUE(changed.wait(1000));
    // Gives a second, surplus signal the chance to arrive; without this turn the count of one
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1) << "a new snapshot, a last sale and a flash make one label";
    EXPECT_EQ(tray.toolTip(), "+$4.99");
    EXPECT_EQ(item->label().tone, MenuBarLabel::Tone::sale);

    // Ends the flash on virtual time. The sale was 499 minor units, which is now the day's total.
    fixture->scheduler.advance(4000ms);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(tray.toolTip(), "$4.99") << "today's total once the flash ends";

    // Both preferences change before the loop turns, and the label read afterwards shows both: the
    // masked amount and the count of one.
    fixture->defaults.set("menuBarMode", QStringLiteral("todayAndCount"));
    fixture->defaults.set("privacyMode", true);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(tray.toolTip(), "$••• · 1");
    fixture->defaults.set("menuBarMode", QStringLiteral("iconOnly"));
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(tray.toolTip(), "Pennyloft");
    EXPECT_EQ(item->label().symbol, "chart.line.uptrend.xyaxis");
    // Privacy is still on from above, so the total appears masked.
    fixture->defaults.set("menuBarMode", QStringLiteral("Unknown"));
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(tray.toolTip(), "$•••") << "an unknown mode is today's total";
}

// Without a flash the label has to move by the last sale alone. The purchase comes first, so the
// refund has a label to replace.
TEST_F(TrayItemTest, ReducedMotionLeavesTheFlashOutButLastSaleStillMoves) {
    Motion::setReduced(true);
    fixture = std::make_unique<TrayFixture>();
    item = std::make_unique<TrayItem>(tray, engine, *fixture->model);
    fixture->defaults.set("menuBarMode", QStringLiteral("lastSale"));
    QSignalSpy changed(item.get(), &TrayItem::labelChanged);
    const TrackedApp kite = fixture->addApp("Kite", "#5E5CE6");
    fixture->sell(kite, "s1", 1999);
    ASSERT_TRUE(changed.wait(1000));
    fixture->sell(kite, "r1", -499, SaleKind::refund);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(tray.toolTip(), "-$4.99");
    // The minus sign comes from the amount; the reversal tone belongs to a flash, and there was
    // none.
    EXPECT_EQ(item->label().tone, MenuBarLabel::Tone::plain);
    // Put back for tests that don't set it themselves.
    Motion::setReduced(false);
}

// Only a Trigger moves the panel: the first opens it, the second closes it, and a Context
// activation leaves it closed.
TEST_F(TrayItemTest, ATriggerTogglesThePanel) {
    emit tray.activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(item->panel().isVisible()) << "the context menu is the tray's own";
    emit tray.activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(item->panel().window());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(item->panel().window()));
    emit tray.activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(item->panel().isVisible());
}
