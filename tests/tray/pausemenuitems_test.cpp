/*
 * Drives the pause entries of a plain QMenu by triggering its actions, on a manual clock and
 * defaults kept in a temporary home. What a click does is read back from the stored end time and
 * from which entries are visible.
 */
#include "tray/pausemenuitems.h"

#include "platform/userdefaults.h"
#include "support/manualclock.h"
#include "support/temporaryhome.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Hidden actions stay in the menu's list, so they are filtered out here; the order is the menu's
// own.
QStringList visibleNamed(const QMenu& menu) {
    QStringList items;
    for (const QAction* action : menu.actions())
        if (action->isVisible())
            items << action->text();
    return items;
}

// Finds hidden entries too, which lets the test ask whether the resume entry is visible. Null when
// no text matches.
QAction* item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST(PauseMenuItems, ResumeShowsOnlyWhilePaused) {
    TemporaryHome home;
    UserDefaults defaults(QDir(home.configPath()).filePath("pennyloft/defaults.json"));
    ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(13, 5), Qt::UTC));
    QMenu menu;
    new PauseMenuItems(menu, defaults, clock);
    EXPECT_EQ(visibleNamed(menu), QStringList({"Pause for 1 hour", "Pause until tomorrow"}));

    item(menu, "Pause for 1 hour")->trigger();
    EXPECT_EQ(defaults.date("notificationsPausedUntil"), clock.now().addSecs(3600));
    EXPECT_EQ(visibleNamed(menu),
              QStringList({"Resume notifications", "Pause for 1 hour", "Pause until tomorrow"}));

    item(menu, "Resume notifications")->trigger();
    EXPECT_FALSE(defaults.hasStoredValue("notificationsPausedUntil"));
    EXPECT_EQ(visibleNamed(menu).size(), 2);

    // A pause from elsewhere shows at once; one that ran out is gone when the menu next opens.
    defaults.set("notificationsPausedUntil", clock.now().addSecs(60));
    EXPECT_TRUE(item(menu, "Resume notifications")->isVisible());
    // One second past the 60 second pause. Only the clock moves and no default changes, so the
    // menu's opening signal is what brings the entries up to date.
    clock.advance(61);
    emit menu.aboutToShow();
    EXPECT_FALSE(item(menu, "Resume notifications")->isVisible());
}
