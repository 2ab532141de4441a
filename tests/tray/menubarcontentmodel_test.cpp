/*
 * Tests the menu bar panel's content model: its sales figures, the comparison with yesterday, and
 * the notification pause. Each test builds its own fixture with a temporary home and a manual
 * clock, so stored settings and the current time are under its control. Figures enter through
 * setSnapshot, while pauses come from the model's actions or straight from the defaults store.
 */
#include "tray/menubarcontentmodel.h"

#include "core/appmodel.h"
#include "platform/userdefaults.h"
#include "support/manualclock.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Member order matters: the defaults file lies inside the temporary home, and each later member
// takes references to earlier ones, so they must be built first and destroyed last.
struct ContentFixture {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    AppModel model{defaults};
    // 14:05:30 in Berlin, the suite's time zone.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 5, 30), Qt::UTC)};
    MenuBarContentModel content{model, clock};
};

WidgetSnapshot snapshot(qint64 today, qint64 yesterday, qint64 count) {
    WidgetSnapshot s = WidgetSnapshot::empty();
    // A fixed time keeps two snapshots with the same arguments equal, which the test for repeated
    // figures relies on.
    s.generatedAt = QDateTime(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC);
    s.todayTotalMinor = today;
    s.yesterdaySameTimeMinor = yesterday;
    s.todaySalesCount = count;
    return s;
}

} // namespace

TEST(MenuBarContentModel, DeltaAgainstYesterdayAtThisTime) {
    struct Case {
        qint64 yesterday;
        qint64 today;
        std::optional<double> fraction;
    };
    // The fraction is (today - yesterday) / yesterday, so 100 then 150 gives 0.5 and 1 then 0
    // gives -1. A yesterday of zero or below has no meaningful base and gives no value.
    const Case cases[] = {
        {0, 50, std::nullopt}, {100, 150, 0.5}, {200, 100, -0.5}, {-300, 100, std::nullopt}, {1, 0, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yesterday);
        EXPECT_EQ(MenuBarContentModel::deltaFraction(c.today, c.yesterday), c.fraction);
    }
    ContentFixture f;
    f.content.setSnapshot(snapshot(150, 100, 5));
    EXPECT_DOUBLE_EQ(f.content.delta().toDouble(), 0.5);
    f.content.setSnapshot(snapshot(50, 0, 5));
    EXPECT_TRUE(f.content.delta().isNull()) << "QML reads null as no comparison";
}

TEST(MenuBarContentModel, FiguresFollowTheSnapshot) {
    ContentFixture f;
    EXPECT_EQ(f.content.currency(), "USD") << "the empty snapshot before the first build";
    EXPECT_EQ(f.content.todayMinor(), 0);
    EXPECT_EQ(f.content.salesCountText(), "0 sales");
    EXPECT_TRUE(f.content.hourlyBars().isEmpty());

    QSignalSpy changed(&f.content, &MenuBarContentModel::figuresChanged);
    f.content.setSnapshot(snapshot(123450, 0, 1));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(f.content.todayMinor(), 123450);
    EXPECT_EQ(f.content.salesCountText(), "1 sale");
    f.content.setSnapshot(snapshot(123450, 0, 1));
    EXPECT_EQ(changed.size(), 1) << "the same figures announce nothing";
    f.content.setSnapshot(snapshot(123450, 0, 5));
    EXPECT_EQ(f.content.salesCountText(), "5 sales");
}

TEST(MenuBarContentModel, PauseIsReadOnShowingAndAfterEachAction) {
    ContentFixture f;
    EXPECT_FALSE(f.content.paused());
    QSignalSpy changed(&f.content, &MenuBarContentModel::pausedUntilChanged);

    f.content.pauseForOneHour();
    EXPECT_EQ(changed.size(), 1);
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(f.content.pausedUntil());
    // One hour after 13:05:30 UTC; Berlin is an hour ahead in early March, hence 3:05 PM in the
    // text.
    EXPECT_EQ(*f.content.pausedUntil(), QDateTime(QDate(2026, 3, 10), QTime(14, 5, 30), Qt::UTC));
    // ICU puts a narrow no-break space before the day period.
    EXPECT_EQ(f.content.pausedLine().toStdString(), "Notifications paused until 3:05\u202FPM");

    f.content.pauseUntilTomorrow();
    EXPECT_EQ(*f.content.pausedUntil(), QDateTime(QDate(2026, 3, 11), QTime(7, 0), Qt::UTC))
        << "08:00 in Berlin replaces the hour's pause";
    EXPECT_EQ(f.content.pausedLine().toStdString(), "Notifications paused until 8:00\u202FAM");

    f.content.resumeNotifications();
    EXPECT_FALSE(f.content.paused());
    // Resuming removes the stored key instead of leaving an old time behind.
    EXPECT_FALSE(f.defaults.hasStoredValue("notificationsPausedUntil"));
    EXPECT_TRUE(f.content.pausedLine().isEmpty());

    // Set elsewhere (the Settings window): shown from the next showing on, not while the panel is open.
    f.defaults.set("notificationsPausedUntil", f.clock.now().addSecs(600));
    // The model still holds the value it read earlier, so a write to the store shows only after
    // refreshPause.
    EXPECT_FALSE(f.content.paused());
    f.content.refreshPause();
    EXPECT_TRUE(f.content.paused());
    // A pause that ended while the panel was closed is gone at the next showing.
    f.clock.advance(601);
    // The pause was set to end 600 seconds ahead and the clock has moved 601, so the stored time
    // is now past.
    f.content.refreshPause();
    EXPECT_FALSE(f.content.paused());
}

TEST(MenuBarContentModel, AStoredPauseIsReadTheFirstTimeItIsAskedFor) {
    ContentFixture f;
    // Stored after the model was built but before its first read, so the next check passes without
    // refreshPause only if the model reads the store lazily.
    f.defaults.set("notificationsPausedUntil", f.clock.now().addSecs(3600));
    EXPECT_TRUE(f.content.paused());
    // A value of the wrong type must replace the pause already read, not leave it in force.
    f.defaults.set("notificationsPausedUntil", QStringLiteral("soon"));
    f.content.refreshPause();
    EXPECT_FALSE(f.content.paused()) << "a text is no pause";
}
