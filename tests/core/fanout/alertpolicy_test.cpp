/*
 * Checks how alert settings are read from UserDefaults, when quiet hours apply, and how a
 * notification pause is stored and expires. Settings::load only turns stored values into typed
 * ones, with a fallback for values of the wrong kind; whether a time is quiet or a pause is over
 * is decided later against a moment passed in. The tests therefore use fixed times and never wait.
 * NotificationPause and Settings::load share the key notificationsPausedUntil.
 */
#include "core/fanout/alertpolicy.h"
#include "core/fanout/notificationpause.h"

#include "model/preferences.h"
#include "platform/userdefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(QDate day, QTime time) {
    return QDateTime(day, time, berlin);
}

// Each test gets a new folder and so starts with nothing stored. The folder is declared before
// defaults because the path of defaults is built from it, and members are destroyed in reverse
// order, so the folder outlives its user.
class AlertPolicyTest : public testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
};

} // namespace

// The quiet hours are minutes after midnight: 1320 is 22:00 and 480 is 08:00, a window that runs
// over midnight but is switched off by default.
TEST_F(AlertPolicyTest, RegisteredDefaults) {
    registerDefaultPreferences(defaults);
    const auto settings = AlertPolicy::Settings::load(defaults);
    EXPECT_EQ(settings, (AlertPolicy::Settings{.alertStyle = AlertStyle::both,
                                               .soundEnabled = true,
                                               .sandboxAlerts = false,
                                               .pausedUntil = std::nullopt,
                                               .quietHoursEnabled = false,
                                               .quietStartMinutes = 1320,
                                               .quietEndMinutes = 480}));
}

TEST_F(AlertPolicyTest, NothingStoredOrRegisteredReadsAsFalseAndZero) {
    EXPECT_EQ(AlertPolicy::Settings::load(defaults), AlertPolicy::Settings{});
}

TEST_F(AlertPolicyTest, StoredValues) {
    struct Case {
        UserDefaults::Value stored;
        AlertStyle style;
    };
    // The match is exact and case-sensitive: "Island", an unknown word and a bool all fall back to
    // both.
    const Case styles[] = {
        {QString("island"), AlertStyle::island}, {QString("notification"), AlertStyle::notification},
        {QString("Island"), AlertStyle::both},   {QString("none"), AlertStyle::both},
        {QString(""), AlertStyle::both},         {true, AlertStyle::both}};
    for (const Case& c : styles) {
        defaults.set("alertStyle", c.stored);
        EXPECT_EQ(AlertPolicy::Settings::load(defaults).alertStyle, c.style);
    }

    // A moment in January 1970, long over, yet load returns it: expiry is not its concern.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    defaults.set("notificationsPausedUntil", past);
    EXPECT_EQ(AlertPolicy::Settings::load(defaults).pausedUntil, past); // taken as stored
    // A string is not taken for a date, even when it looks like one.
    defaults.set("notificationsPausedUntil", QString("2030-01-01"));
    EXPECT_EQ(AlertPolicy::Settings::load(defaults).pausedUntil, std::nullopt);

    defaults.set("soundEnabled", true);
    defaults.set("sandboxAlerts", true);
    defaults.set("quietHoursEnabled", true);
    // One limit is stored as an integer and the other as a double; both must load as whole
    // minutes.
    defaults.set("quietStartMinutes", qint64(60));
    defaults.set("quietEndMinutes", 90.0);
    const auto settings = AlertPolicy::Settings::load(defaults);
    EXPECT_TRUE(settings.soundEnabled);
    EXPECT_TRUE(settings.sandboxAlerts);
    EXPECT_TRUE(settings.quietHoursEnabled);
    EXPECT_EQ(settings.quietStartMinutes, 60);
    EXPECT_EQ(settings.quietEndMinutes, 90);
}

TEST(AlertPolicy, QuietTime) {
    struct Case {
        bool enabled;
        qint64 start;
        qint64 end;
        QTime time;
        bool quiet;
    };
    // The start belongs to the window and the end does not: with 1320 to 480, 22:00 and 07:59:59
    // are quiet but 08:00 is not. A start after the end wraps over midnight, and equal limits mean
    // an empty window, not a full day.
    const Case cases[] = {
        {true, 1320, 480, QTime(22, 0), true},   {true, 1320, 480, QTime(23, 59), true},
        {true, 1320, 480, QTime(0, 0), true},    {true, 1320, 480, QTime(7, 59, 59), true},
        {true, 1320, 480, QTime(8, 0), false},   {true, 1320, 480, QTime(21, 59), false},
        {true, 480, 1320, QTime(8, 0), true},    {true, 480, 1320, QTime(21, 59), true},
        {true, 480, 1320, QTime(22, 0), false},  {true, 480, 1320, QTime(7, 59), false},
        {true, 600, 600, QTime(10, 0), false},   {true, 600, 600, QTime(3, 0), false},
        {false, 1320, 480, QTime(23, 0), false}, {false, 0, 1440, QTime(12, 0), false},
    };
    // In July Berlin is two hours ahead of UTC, so 22:00 there is minute 1320, while the UTC clock
    // would give 1200 and miss the window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString() + " " + std::to_string(c.start) + "-" +
                     std::to_string(c.end));
        AlertPolicy::Settings settings;
        settings.quietHoursEnabled = c.enabled;
        settings.quietStartMinutes = c.start;
        settings.quietEndMinutes = c.end;
        // The wall clock of the given zone decides, not UTC.
        EXPECT_EQ(settings.isQuietTime(berlinTime(QDate(2026, 7, 1), c.time), berlin), c.quiet);
    }
}

TEST_F(AlertPolicyTest, Pause) {
    const QDateTime now = berlinTime(QDate(2026, 3, 2), QTime(14, 5, 30));
    EXPECT_EQ(NotificationPause::pausedUntil(defaults, now), std::nullopt);

    NotificationPause::pause(defaults, 3600, now);
    EXPECT_EQ(NotificationPause::pausedUntil(defaults, now), berlinTime(QDate(2026, 3, 2), QTime(15, 5, 30)));
    // The pause covers the time before its end, not the end itself, so at exactly 15:05:30 it is
    // over.
    EXPECT_EQ(NotificationPause::pausedUntil(defaults, now.addSecs(3600)), std::nullopt); // expired
    EXPECT_TRUE(defaults.hasStoredValue("notificationsPausedUntil"));                     // but kept

    NotificationPause::pauseUntilTomorrow(defaults, berlin, now); // replaces the hour
    EXPECT_EQ(NotificationPause::pausedUntil(defaults, now), berlinTime(QDate(2026, 3, 3), QTime(8, 0)));

    // A stored value that is no date counts as no pause.
    defaults.set("notificationsPausedUntil", QString("tomorrow"));
    EXPECT_EQ(NotificationPause::pausedUntil(defaults, now), std::nullopt);
}

// The target is 08:00 on the wall clock of the next date in the zone, even just after midnight:
// from 00:30 on 3 March the pause runs to 4 March. Adding eight hours to the start of the day
// would be wrong when clocks change: in Santiago that day starts at 01:00 and would give 09:00.
TEST_F(AlertPolicyTest, PauseUntilTomorrowIsAlwaysTheNextCalendarDay) {
    struct Case {
        const char* name;
        QTimeZone zone;
        QDateTime now;
        QDateTime until;
    };
    const QTimeZone lordHowe("Australia/Lord_Howe"); // moves by half an hour at 02:00
    const QTimeZone santiago("America/Santiago");    // skips midnight in September
    // The expected times of the clock-change rows are in UTC so that they do not depend on the
    // conversion under test: 08:00 in Berlin is 06:00 UTC after the spring change and 07:00 UTC
    // after the autumn one.
    const Case cases[] = {
        {"late evening", berlin, berlinTime(QDate(2026, 3, 2), QTime(23, 50)),
         berlinTime(QDate(2026, 3, 3), QTime(8, 0))},
        {"just after midnight", berlin, berlinTime(QDate(2026, 3, 3), QTime(0, 30)),
         berlinTime(QDate(2026, 3, 4), QTime(8, 0))},
        {"night of the spring change", berlin, berlinTime(QDate(2026, 3, 28), QTime(23, 0)),
         QDateTime(QDate(2026, 3, 29), QTime(6, 0), Qt::UTC)},
        {"night of the autumn change", berlin, berlinTime(QDate(2026, 10, 24), QTime(23, 0)),
         QDateTime(QDate(2026, 10, 25), QTime(7, 0), Qt::UTC)},
        {"half-hour zone", lordHowe, QDateTime(QDate(2026, 10, 3), QTime(12, 0), lordHowe),
         QDateTime(QDate(2026, 10, 3), QTime(21, 0), Qt::UTC)},
        {"day that starts at one", santiago, QDateTime(QDate(2026, 9, 5), QTime(20, 0), santiago),
         QDateTime(QDate(2026, 9, 6), QTime(11, 0), Qt::UTC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationPause::pauseUntilTomorrow(defaults, c.zone, c.now);
        // Reads the stored date itself, since pausedUntil would also filter it by the current
        // time.
        EXPECT_EQ(defaults.date("notificationsPausedUntil"), c.until);
    }
}
