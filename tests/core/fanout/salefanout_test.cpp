/*
 * Stores sales, hands them to a SaleFanOut and checks which outlets hear of them, in which order,
 * and what last sale, flash, snapshot and fired milestones remain afterwards. The outlets are
 * recorders that write into one shared Recording, so a test acts through handle() or
 * refreshWidgetSnapshot() and then reads that record. Time comes from a manual clock that starts
 * at noon, so a flash ends or a delayed widget reload happens when the test advances it.
 * Preferences sit in a UserDefaults that tests change between calls.
 */
#include "core/fanout/salefanout.h"

#include "core/fanout/celebration.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/islanditem.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesound.h"
#include "core/fanout/salesoundplayer.h"
#include "core/salefixtures.h"
#include "core/widgetfeed/widgetcenter.h"
#include "model/revenuegoal.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/manualscheduler.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A fixed zone and a midday start keep small clock moves inside one calendar day, whatever zone
// the machine running the tests is in. Noon in Berlin in June is 10:00 UTC.
const QTimeZone zone("Europe/Berlin");
const QDateTime start(QDate(2026, 6, 10), QTime(12, 0), zone);

// Every outlet writes one line to a shared log, so the order of calls across them shows.
struct Recording {
    QStringList log;
    std::vector<IslandItem> island;
    std::vector<Celebration> celebrations;
    std::vector<IslandItem> notifications;
    std::vector<std::pair<SaleSound, bool>> sounds;
    int reloads = 0;
};

struct RecordingIsland : IslandPresenter {
    // Written through by reference, so the Recording has to outlive the outlet. The fixture
    // ensures this by declaring recording before fanOut.
    Recording& r;
    explicit RecordingIsland(Recording& r)
        : r(r) {}
    void enqueue(const IslandItem& item) override {
        r.log << "island";
        r.island.push_back(item);
    }
};
struct RecordingCelebration : CelebrationPresenter {
    Recording& r;
    explicit RecordingCelebration(Recording& r)
        : r(r) {}
    void show(const Celebration& celebration) override {
        r.log << "celebration";
        r.celebrations.push_back(celebration);
    }
};
struct RecordingNotifier : SaleNotifier {
    Recording& r;
    explicit RecordingNotifier(Recording& r)
        : r(r) {}
    void post(const IslandItem& item) override {
        r.log << "notification";
        r.notifications.push_back(item);
    }
};
struct RecordingSound : SaleSoundPlayer {
    Recording& r;
    explicit RecordingSound(Recording& r)
        : r(r) {}
    void play(SaleSound sound, bool force) override {
        r.log << "sound";
        r.sounds.emplace_back(sound, force);
    }
};
struct RecordingWidgets : WidgetCenter {
    Recording& r;
    explicit RecordingWidgets(Recording& r)
        : r(r) {}
    // Counted apart and kept out of the log, so a widget reload can't upset a test that compares
    // the order of the other outlets.
    void reloadAllTimelines() override { ++r.reloads; }
};

SaleFanOut::Outlets recordingOutlets(Recording& recording) {
    return {.island = std::make_unique<RecordingIsland>(recording),
            .celebration = std::make_unique<RecordingCelebration>(recording),
            .notifications = std::make_unique<RecordingNotifier>(recording),
            .sound = std::make_unique<RecordingSound>(recording),
            .widgets = std::make_unique<RecordingWidgets>(recording)};
}

class SaleFanOutTest : public testing::Test {
protected:
    SaleFanOutTest() {
        // Member initialisers run before this body, so fanOut already exists when these values are
        // registered. What it reads while being built has to be tested on a second instance, as
        // the first test does. Taken as minutes after midnight, 1320 and 480 are 22:00 and 08:00,
        // a span across midnight that leaves the noon start outside.
        defaults.registerDefaults({{"alertStyle", QString("both")},
                                   {"soundEnabled", true},
                                   {"quietStartMinutes", qint64(1320)},
                                   {"quietEndMinutes", qint64(480)},
                                   {"baseCurrency", QString("USD")}});
        context().insert(app);
    }

    StoreContext& context() { return store->mainContext(); }

    // Stores the sale first, as the pipeline does, then hands it over.
    IngestedSale handle(const QString& id, qint64 baseMinor, SaleKind kind = SaleKind::purchase,
                        SaleEnvironment environment = SaleEnvironment::production) {
        // The event is dated at the clock's present time, so advancing the clock between two calls
        // spaces the sales apart. The caller gets back the very value that was announced, to
        // compare with lastSale() and the recorded items.
        const SaleEvent sale = fixtureSale(id, app.id, clock.now(), baseMinor, kind, environment);
        context().insert(sale);
        const IngestedSale announced = ingested(sale, &app);
        fanOut.handleSale(announced, context());
        return announced;
    }

    // Has to come first: defaults takes its path from home, and members are initialised in the
    // order of declaration.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    ManualScheduler clock{start.toUTC()};
    // The lambda in environment reads this flag when it is called, so a test can flip it after
    // fanOut has been built.
    bool reducedMotion = false;
    Recording recording;
    std::unique_ptr<Store> store = Store::makeSharedContainer(false);
    TrackedApp app = fixtureApp("Lumen", 0);
    SaleFanOut::Environment environment{.defaults = defaults,
                                        .scheduler = clock,
                                        .calendar = [] { return Calendar(zone, Qt::Monday); },
                                        .reducedMotion = [this] { return reducedMotion; },
                                        .thumbnail = {}};
    // Declared last because it is built from the members above and its outlets write into
    // recording. Destruction runs in reverse, so it is gone before they are.
    SaleFanOut fanOut{recordingOutlets(recording), environment};
};

} // namespace

TEST_F(SaleFanOutTest, StartsWithTheEmptySnapshotInTheBaseCurrency) {
    defaults.set("baseCurrency", QString("EUR"));
    // A new instance is needed because the fixture's own was built before the currency became EUR.
    // The expected value differs from the empty snapshot in the currency alone.
    SaleFanOut fresh(recordingOutlets(recording), environment);
    WidgetSnapshot expected = WidgetSnapshot::empty();
    expected.baseCurrency = "EUR";
    EXPECT_EQ(fresh.snapshot(), expected);
    EXPECT_EQ(fresh.lastSale(), std::nullopt);
    EXPECT_TRUE(recording.log.isEmpty());
}

TEST_F(SaleFanOutTest, IslandCelebrationNotificationSoundInThatOrder) {
    defaults.set("soundName", QString("marimba"));
    // The first 100 dollars cross the first all-time threshold.
    const IngestedSale sale = handle("s1", 10'000);
    EXPECT_EQ(recording.log, (QStringList{"island", "celebration", "notification", "sound"}));

    ASSERT_EQ(recording.island.size(), 1u);
    const IslandItem& item = recording.island[0];
    EXPECT_EQ(item.sales, QList<IngestedSale>{sale});
    ASSERT_TRUE(item.milestone);
    EXPECT_TRUE(std::holds_alternative<Milestone::AllTimeTotal>(item.milestone->value));
    EXPECT_EQ(recording.notifications.at(0), item); // one item for both
    EXPECT_FALSE(item.id.isNull());

    const Celebration& celebration = recording.celebrations.at(0);
    EXPECT_EQ(celebration.milestone, *item.milestone);
    EXPECT_EQ(celebration.appName, "Lumen");
    EXPECT_EQ(celebration.appColorHex, "#3478F6");
    EXPECT_EQ(celebration.sale, (Money{10'000, "USD"}));
    // The celebration gets an id of its own, while the island and the notification share one item
    // and so one id.
    EXPECT_NE(celebration.id, item.id);

    EXPECT_EQ(recording.sounds, (std::vector<std::pair<SaleSound, bool>>{{SaleSound::marimba, false}}));
    EXPECT_EQ(fanOut.lastSale(), sale);
}

TEST_F(SaleFanOutTest, APausedSaleSpendsItsMilestoneSilently) {
    // The pause ends at 13:00 and the clock stays at 12:00, so the sale falls inside it.
    defaults.set("notificationsPausedUntil", start.addSecs(3600));
    QSignalSpy last(&fanOut, &SaleFanOut::lastSaleChanged);
    const IngestedSale sale = handle("s1", 10'000);
    EXPECT_TRUE(recording.log.isEmpty());
    EXPECT_EQ(fanOut.lastSale(), sale);
    EXPECT_EQ(fanOut.flashingSale(), sale);
    EXPECT_EQ(last.count(), 1);
    // The threshold is stored as fired although no outlet was called; this is what keeps it from
    // firing late once the pause is over.
    EXPECT_FALSE(defaults.stringList("milestones.fired.v1").value_or(QStringList()).isEmpty());

    // After the pause the threshold does not fire again.
    defaults.remove("notificationsPausedUntil");
    handle("s2", 100);
    ASSERT_EQ(recording.island.size(), 1u);
    // The total is now 10'100, still past the threshold. The check rules out the all-time kind and
    // nothing more, because this sale may rightly carry another milestone.
    EXPECT_FALSE(recording.island[0].milestone &&
                 std::holds_alternative<Milestone::AllTimeTotal>(recording.island[0].milestone->value));
}

TEST_F(SaleFanOutTest, SandboxSalesWithSandboxAlertsOffLeaveNoTrace) {
    handle("s1", 10'000, SaleKind::purchase, SaleEnvironment::sandbox);
    EXPECT_TRUE(recording.log.isEmpty());
    EXPECT_EQ(fanOut.lastSale(), std::nullopt);
    EXPECT_EQ(fanOut.flashingSale(), std::nullopt);

    defaults.set("sandboxAlerts", true);
    // A sale from the test environment is held to the same switch as a sandbox one. With alerts on
    // it reaches the outlets but still leaves the last sale and the fired milestones untouched.
    handle("s2", 10'000, SaleKind::purchase, SaleEnvironment::test);
    EXPECT_EQ(recording.log, (QStringList{"island", "notification", "sound"})); // no milestone evaluated
    EXPECT_EQ(fanOut.lastSale(), std::nullopt);
    EXPECT_TRUE(defaults.stringList("milestones.fired.v1").value_or(QStringList()).isEmpty());
}

TEST_F(SaleFanOutTest, EachProductionSaleFlashesForItsOwnFourSeconds) {
    QSignalSpy flashing(&fanOut, &SaleFanOut::flashingSaleChanged);
    const IngestedSale first = handle("s1", 500);
    clock.advance(1s);
    // This flash starts at 1 s and so runs until 5 s. The first one would have ended at 4 s; the
    // next advance stops at 4.5 s, where a leftover timer from the first sale would already have
    // cleared the second.
    const IngestedSale second = handle("s2", 700);
    EXPECT_EQ(fanOut.flashingSale(), second);
    clock.advance(3500ms); // the first sale's flash would have ended here
    EXPECT_EQ(fanOut.flashingSale(), second);
    clock.advance(500ms);
    EXPECT_EQ(fanOut.flashingSale(), std::nullopt);
    EXPECT_EQ(flashing.count(), 3); // first, second, cleared
    EXPECT_EQ(fanOut.lastSale(), second);
    // Nothing is left in the scheduler, so replacing a flash leaves no stray call behind.
    EXPECT_EQ(clock.pendingCalls(), 0u);
}

TEST_F(SaleFanOutTest, ReducedMotionRecordsTheLastSaleWithoutAFlash) {
    reducedMotion = true;
    QSignalSpy flashing(&fanOut, &SaleFanOut::flashingSaleChanged);
    const IngestedSale sale = handle("s1", 500);
    EXPECT_EQ(fanOut.lastSale(), sale);
    EXPECT_EQ(fanOut.flashingSale(), std::nullopt);
    EXPECT_EQ(flashing.count(), 0);
}

TEST_F(SaleFanOutTest, CelebrationCarriesNoAmountWithoutAPositiveAppAmount) {
    // Done by hand instead of through handle(), because the app amount has to change between
    // storing and announcing. The stored 10'000 still crosses the all-time threshold, so there is
    // a celebration to look at.
    const SaleEvent stored = fixtureSale("s1", app.id, clock.now(), 10'000);
    context().insert(stored);
    IngestedSale sale = ingested(stored, &app);
    sale.appAmount = {0, "EUR"}; // no rate into the app's currency gave nothing
    fanOut.handleSale(sale, context());
    ASSERT_EQ(recording.celebrations.size(), 1u);
    EXPECT_EQ(recording.celebrations[0].sale, std::nullopt);
}

TEST_F(SaleFanOutTest, RefreshKeepsWritesAndAnnouncesTheSnapshot) {
    // One minute before noon is still the same day, so the sale counts towards today's total.
    context().insert(fixtureSale("s1", app.id, clock.now().addSecs(-60), 1234));
    QSignalSpy changed(&fanOut, &SaleFanOut::snapshotChanged);
    fanOut.refreshWidgetSnapshot(context(), FXRates::fallback());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fanOut.snapshot().todayTotalMinor, 1234);
    EXPECT_EQ(fanOut.snapshot().generatedAt, clock.now());
    EXPECT_EQ(WidgetSnapshot::read(*WidgetSnapshot::fileURL()), fanOut.snapshot());
    EXPECT_EQ(recording.reloads, 1);

    // A second refresh within the minute keeps the throttle: the reload comes at the end of the minute.
    clock.advance(10s);
    // At 10 s the last reload is too recent, so this one is held back. The advance of 50 s below
    // brings the clock to 60 s, where it runs.
    fanOut.refreshWidgetSnapshot(context(), FXRates::fallback());
    EXPECT_EQ(recording.reloads, 1);
    clock.advance(50s);
    EXPECT_EQ(recording.reloads, 2);
}

TEST_F(SaleFanOutTest, AFailedWriteStillUpdatesTheSnapshotAndReloads) {
    const QString file = *WidgetSnapshot::fileURL();
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file belongs
    context().insert(fixtureSale("s1", app.id, clock.now(), 900));
    fanOut.refreshWidgetSnapshot(context(), FXRates::fallback());
    EXPECT_EQ(fanOut.snapshot().todayTotalMinor, 900);
    // The reload doesn't wait for a successful write, and the snapshot in memory above already has
    // the new total.
    EXPECT_EQ(recording.reloads, 1);
}

TEST_F(SaleFanOutTest, AReachedGoalWinsOverTheEngine) {
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.setPeriod(GoalPeriod::day);
    // A daily target of 50 dollars, which the single sale of 100 dollars passes. The goal dates
    // from the day before, so it already applies when the sale arrives.
    goal.targetMinor = 5000;
    goal.currency = "USD";
    goal.createdAt = start.addDays(-1);
    context().insert(goal);

    handle("s1", 10'000); // reaches the goal and the first all-time threshold at once
    ASSERT_EQ(recording.island.size(), 1u);
    ASSERT_TRUE(recording.island[0].milestone);
    EXPECT_TRUE(std::holds_alternative<Milestone::Goal>(recording.island[0].milestone->value));
    EXPECT_EQ(recording.celebrations.size(), 1u);
    // The all-time threshold isn't marked as fired, since the goal took its place. The goal keeps
    // its own record instead: one reached key in the store.
    EXPECT_TRUE(defaults.stringList("milestones.fired.v1").value_or(QStringList()).isEmpty());
    EXPECT_EQ(context().goals().at(0).reachedKeys.size(), 1);
}
