/*
 * Drives the notification settings and the per-app alert list through their C++ models, without a
 * window. The fixture joins a settable clock, a shell with its stored defaults and a private bus;
 * tests call a model's methods, then check both what the model reads back and what landed in the
 * defaults or the store. Doubles stand in for the permission prompt and the sound player, so that
 * requests and plays can be counted. The clock is handed to the shell, so moving it changes what
 * the models take for now.
 */
#include "shellfixture.h"

#include "core/fanout/salesoundplayer.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/desktopnotifications.h"
#include "settings/notificationsettingsmodel.h"
#include "settings/perappalertsmodel.h"
#include "support/manualclock.h"
#include "support/privatebus.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A desktop that asks the user: it starts undecided and grants or denies when asked.
class AskingPermission : public NotificationPermission {
public:
    AskingPermission(DesktopNotifications& notifications, NotificationAuthorization status, bool grants)
        : NotificationPermission(notifications)
        , status(status)
        , grants(grants) {}

    // Finishes without suspending, which lets the tests check results right after a call instead
    // of waiting.
    QCoro::Task<NotificationAuthorization> readNotificationAuthorization() override {
        ++reads;
        co_return status;
    }
    QCoro::Task<bool> requestNotificationAuthorization() override {
        ++requests;
        // The outcome is kept as the new status, so a read after the request sees the user's
        // answer, and a second request would find the question decided.
        status = grants ? NotificationAuthorization::authorized : NotificationAuthorization::denied;
        co_return grants;
    }

    NotificationAuthorization status;
    bool grants;
    // The counters go up per call, whatever the result, so they show what the model asked for and
    // not what it got.
    int reads = 0;
    int requests = 0;
};

// Notes each play instead of making a sound. The list is the test's own, held by reference,
// because the player itself is moved into the model; the list must therefore outlive the model's
// last play.
class RecordingPlayer : public SaleSoundPlayer {
public:
    explicit RecordingPlayer(QList<std::pair<SaleSound, bool>>& plays)
        : m_plays(plays) {}
    void play(SaleSound sound, bool force) override { m_plays.append({sound, force}); }

private:
    QList<std::pair<SaleSound, bool>>& m_plays;
};

ShellOptions liveCoreOn(const Clock& clock) {
    ShellOptions options;
    options.keyringBus = QDBusConnection::sessionBus();
    // Just the address is kept, so the clock must outlive the shell that is built from these
    // options.
    options.clock = &clock;
    return options;
}

class NotificationSettingsTest : public testing::Test {
protected:
    // Runs once all members are built, so the model it passes on is ready.
    NotificationSettingsTest() { settings.setModel(f.model.get()); }

    // Declared before the shell, which holds its address: it is built earlier and destroyed later.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 5, 30), Qt::UTC)};
    ShellFixture f{liveCoreOn(clock)};
    PrivateBus bus;
    DesktopNotifications notifications{bus.connect("client")};
    NotificationSettingsModel settings;
};

TEST_F(NotificationSettingsTest, AnUndecidedPermissionIsAskedOnlyForStylesThatNotify) {
    using A = NotificationAuthorization;
    struct Case {
        const char* name;
        A status;
        bool readFirst;
        int style; // island, notification, both
        int requests;
    };
    // An undecided permission leads to one request for styles 1 and 2 and none for 0. Before the
    // first read the model doesn't know that the question is open, so it doesn't ask; an answer
    // already given, yes or no, is not asked for again.
    const Case cases[] = {
        {"notification", A::notDetermined, true, 1, 1},
        {"both", A::notDetermined, true, 2, 1},
        {"island", A::notDetermined, true, 0, 0},
        {"before the first read", A::notDetermined, false, 1, 0},
        {"already granted", A::authorized, true, 1, 0},
        {"already denied", A::denied, true, 1, 0},
    };
    for (const Case& c : cases) {
        // Starts from another style than the one about to be chosen, so that each choice is a real
        // change: "both" before style 0, "island" before 1 and 2.
        f.defaults.set("alertStyle", c.style == 0 ? QStringLiteral("both") : QStringLiteral("island"));
        AskingPermission permission(notifications, c.status, true);
        // A new model for each case, since the fixture's would carry over the authorization read
        // in the case before. It is declared after the permission it points to, so it goes first.
        NotificationSettingsModel model;
        model.setModel(f.model.get());
        model.setPermission(&permission);
        // The double answers at once, so each step has ended when it returns.
        if (c.readFirst)
            model.readAuthorization();
        model.chooseAlertStyle(c.style);
        EXPECT_EQ(permission.requests, c.requests) << c.name;
        EXPECT_EQ(model.alertStyleIndex(), c.style) << c.name << ": stored whatever the answer";
    }
}

TEST_F(NotificationSettingsTest, ADeniedRequestShowsTheWarning) {
    AskingPermission permission(notifications, NotificationAuthorization::notDetermined, false);
    settings.setPermission(&permission);
    settings.readAuthorization();
    EXPECT_EQ(settings.authorizationText(), "notDetermined");
    // Undecided is not denied: the warning waits until the user has said no.
    EXPECT_FALSE(settings.showsPermissionWarning());
    settings.chooseAlertStyle(1);
    EXPECT_EQ(permission.requests, 1);
    // One read came from readAuthorization() and one from the model itself after the request,
    // which is how the warning below learns of the denial.
    EXPECT_EQ(permission.reads, 2) << "the answer is read after the request";
    EXPECT_TRUE(settings.showsPermissionWarning());
    // Asked once: the next change finds it decided.
    settings.chooseAlertStyle(2);
    EXPECT_EQ(permission.requests, 1);
}

TEST_F(NotificationSettingsTest, NoNotificationServerShowsTheWarning) {
    // The real permission, on a bus where no notification server was started.
    NotificationPermission desktop(notifications);
    settings.setPermission(&desktop);
    EXPECT_TRUE(settings.authorizationText().isEmpty());
    settings.readAuthorization();
    // This answer comes over the bus and not at once, so the event loop has to run until the
    // optional is filled, for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.authorization().has_value(); }, 10'000));
    EXPECT_EQ(settings.authorizationText(), "denied");
    EXPECT_TRUE(settings.showsPermissionWarning());
}

TEST_F(NotificationSettingsTest, PreviewsAreForcedAndFallBackToTheDefaultSound) {
    QList<std::pair<SaleSound, bool>> plays;
    settings.setPlayer(std::make_unique<RecordingPlayer>(plays));
    settings.chooseSound(2);
    EXPECT_EQ(f.defaults.string("soundName"), "glass");
    settings.chooseSound(2);
    settings.previewSound();
    // Three calls, two plays: the first choice of row 2 plays, choosing it again doesn't, and
    // previewSound() does.
    ASSERT_EQ(plays.size(), 2) << "the chosen row again plays nothing";
    EXPECT_EQ(plays.at(0), std::pair(SaleSound::glass, true));
    EXPECT_EQ(plays.at(1), std::pair(SaleSound::glass, true));

    f.defaults.set("soundName", QStringLiteral("trumpet"));
    // An unknown stored name matches no row, so nothing is shown as chosen, yet the preview still
    // has a sound to play.
    EXPECT_EQ(settings.soundIndex(), -1);
    settings.previewSound();
    EXPECT_EQ(plays.constLast(), std::pair(SaleSound::chaching, true));
    EXPECT_EQ(settings.sounds().at(6).toMap().value("value"), "register");
}

TEST_F(NotificationSettingsTest, QuietHoursAreStoredAsTheMinutesTheyRead) {
    // Minutes since midnight: 1320 is 22 * 60, or 22:00, and 480 is 8 * 60, or 08:00.
    EXPECT_EQ(settings.quietStart(), 1320);
    EXPECT_EQ(settings.quietEnd(), 480);
    // 02:30 does not exist in Berlin on 29 March 2026; as a time of day it is still 02:30.
    clock.set(QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC));
    settings.setQuietStart(2, 30);
    // 2 * 60 + 30 = 150. Going through a date and time on this day could have moved it by the
    // skipped hour.
    EXPECT_EQ(f.defaults.integer("quietStartMinutes"), 150);
    EXPECT_EQ(settings.quietStart(), 150);
    // Hours and minutes past the end of the day are held at 23:59, minute 1439, and don't wrap
    // round into the next day.
    settings.setQuietEnd(25, 75);
    EXPECT_EQ(settings.quietEnd(), 23 * 60 + 59);
}

TEST_F(NotificationSettingsTest, PauseUntilMorningEndsAtEightTheNextCalendarDay) {
    struct Case {
        QTime localNow;
        qint64 seconds;
    };
    // From 23:50 it is 10 minutes to midnight and 8 hours more, 29,400 seconds. From 00:10 the
    // same day's 08:00 is passed over for the next one, 31 hours and 50 minutes away, or 114,600
    // seconds.
    const Case cases[] = {{QTime(23, 50), 8 * 3600 + 10 * 60}, {QTime(0, 10), 31 * 3600 + 50 * 60}};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const Case& c : cases) {
        const QDateTime now(QDate(2026, 6, 10), c.localNow, zone);
        // The case is a local time and the clock is set in UTC; the conversion keeps the instant,
        // so secsTo() below still counts from it. The second case pauses over the first without a
        // resume between.
        clock.set(now.toUTC());
        settings.pauseUntilMorning();
        ASSERT_TRUE(settings.paused());
        EXPECT_EQ(now.secsTo(*f.defaults.date("notificationsPausedUntil")), c.seconds)
            << c.localNow.toString().toStdString();
    }
}

TEST_F(NotificationSettingsTest, PauseAndResume) {
    // Counts one signal for the pause and one for the resume, so a view bound to the line updates
    // both times.
    QSignalSpy changed(&settings, &NotificationSettingsModel::pauseChanged);
    EXPECT_FALSE(settings.paused());
    EXPECT_TRUE(settings.pausedLine().isEmpty());
    settings.pauseFor(3600);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(*f.defaults.date("notificationsPausedUntil"), clock.now().addSecs(3600));
    // 14:05:30 UTC is 15:05 in Berlin; ICU puts a narrow no-break space before the day period.
    EXPECT_EQ(settings.pausedLine().toStdString(), "Paused until Mar 10, 2026, 3:05\u202FPM");
    settings.resume();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(settings.paused());
    // Resuming removes the key, leaving no old date behind.
    EXPECT_FALSE(f.defaults.hasStoredValue("notificationsPausedUntil"));
    settings.pauseFor(10800);
    // One second past the 10,800 of the pause. Nobody calls resume(): the comparison with the
    // clock alone ends it.
    clock.advance(10801);
    EXPECT_FALSE(settings.paused()) << "an ended pause reads as none";
}

// Leaves the notification and sound switches at the struct's defaults, which the tests below rely
// on being on.
TrackedApp app(const QString& name, qint64 sortIndex) {
    return TrackedApp{.id = QUuid::createUuid(),
                      .name = name,
                      .colorHex = "#30D158",
                      .platformRaw = "iOS",
                      .createdAt = QDateTime::currentDateTimeUtc(),
                      .sortIndex = sortIndex};
}

TEST_F(NotificationSettingsTest, AppRowsFollowTheStoreAndAClickWritesOnlyItsSwitch) {
    StoreContext& context = f.model->store().mainContext();
    PerAppAlertsModel alerts;
    // Attached while the list is still empty, so it also watches the rows arrive. It checks the
    // model's signals against its contents and aborts on a mismatch.
    QAbstractItemModelTester tester(&alerts, QAbstractItemModelTester::FailureReportingMode::Fatal);
    alerts.setModel(f.model.get());
    EXPECT_EQ(alerts.rowCount(), 0);

    const TrackedApp second = app("Tide Tables", 1);
    const TrackedApp first = app("<b>x</b>", 0);
    // Inserted in reverse on purpose: sortIndex decides the rows, so "<b>x</b>" with 0 becomes row
    // 0 and "Tide Tables" with 1 becomes row 1.
    context.insert(second);
    context.insert(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.rowCount() == 2; }))
        << "new apps appear without reopening";
    // The model hands the name on as it is stored, markup and all.
    EXPECT_EQ(alerts.index(0).data(PerAppAlertsModel::NameRole), "<b>x</b>");

    // Changed elsewhere after the row was read (the list not told yet): the click must not undo it.
    QObject::disconnect(&f.model->store(), nullptr, &alerts, nullptr);
    TrackedApp renamed = *context.app(second.id);
    renamed.name = "Tide Tables Pro";
    renamed.soundEnabled = false;
    context.update(renamed);
    // Row 1 still holds the old name with sound on. Writing that whole row back would undo the
    // rename and the sound change, so the model has to write the one switch onto the app as stored
    // now.
    alerts.setNotify(1, false);
    const TrackedApp stored = *context.app(second.id);
    EXPECT_EQ(stored.name, "Tide Tables Pro");
    EXPECT_FALSE(stored.notificationsEnabled);
    EXPECT_FALSE(stored.soundEnabled);
    // The neighbouring row must not change either.
    EXPECT_TRUE(context.app(first.id)->notificationsEnabled);

    alerts.setSound(0, false);
    EXPECT_FALSE(context.app(first.id)->soundEnabled);
    EXPECT_TRUE(context.app(first.id)->notificationsEnabled);
}

} // namespace
