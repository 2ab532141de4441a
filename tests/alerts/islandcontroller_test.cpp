/*
 * Follows the island's controller through its shows in virtual time. Items are enqueued, at()
 * moves the scheduler to a moment, and the tests read the phase, the current item and the log of
 * calls the window received. A plain sale's show takes 4690 ms: it expands at 60, reveals at 240,
 * collapses at 4240 and hides at 4690, and other expected times are built from these steps. Checks
 * one millisecond before and exactly at a step pin its time.
 */
#include "alerts/islandcontroller.h"

#include "islandfixtures.h"
#include "support/manualscheduler.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The available area starts at 32, so the floating card's open top is 32 + 8 = 40. The panel of
// 720 is centred at (1920 - 720) / 2 = 600.
const IslandGeometry wideScreen = islandGeometry({0, 0, 1920, 1200}, {0, 32, 1920, 1168}, std::nullopt);

// Tests that loop over cases keep one controller and one clock for all of them, so they measure
// from a `start` taken from `elapsed` and compare counters with earlier values. Each case has to
// end with the island hidden, or the next would start in the middle of a show.
class IslandTimeline : public testing::Test {
protected:
    // The motion setting is global, so it is set for each test whatever the one before left.
    IslandTimeline() { Motion::setReduced(false); }

    // Moves virtual time to `msecs` after the start.
    void at(qint64 msecs) {
        // Time only moves forward, so `msecs` must not be less than in the call before. The same
        // moment again advances by zero, which still runs the calls that are due.
        scheduler.advance(std::chrono::milliseconds(msecs - elapsed));
        elapsed = msecs;
    }

    QString phase() const {
        // No default, so that the compiler can warn when a phase is added.
        switch (controller.phase()) {
        case IslandController::Phase::hidden:
            return "hidden";
        case IslandController::Phase::collapsed:
            return "collapsed";
        case IslandController::Phase::expanded:
            return "expanded";
        }
        return {};
    }

    // The controller is declared last because its callbacks and its window use the members above;
    // it is then also destroyed first.
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    qint64 elapsed = 0;
    // What the controller's screen callback returns. A test may replace or reset it in the middle
    // of a show.
    std::optional<IslandGeometry> screen = wideScreen;
    QStringList windowLog;
    int windowsMade = 0;
    IslandController controller{scheduler, [this] { return screen; },
                                [this](IslandController&) {
                                    ++windowsMade;
                                    return std::make_unique<RecordingWindow>(windowLog);
                                }};
};

TEST_F(IslandTimeline, OneSaleCollapsesExpandsRevealsDwellsAndHides) {
    const IslandItem item = fixtureIslandItem({fixtureIslandSale("Atlas", 900)});
    controller.enqueue(item);
    // Enqueueing only schedules the runner. That lets several items stored in one turn be seen
    // together, as the batch test below needs.
    EXPECT_EQ(phase(), "hidden") << "the runner starts after the caller's turn";
    at(0);
    EXPECT_EQ(phase(), "collapsed");
    EXPECT_EQ(controller.current(), item);
    EXPECT_FALSE(controller.revealed());
    EXPECT_EQ(windowLog, QStringList({"place 600,0", "front"}));

    at(59);
    EXPECT_EQ(phase(), "collapsed");
    at(60);
    EXPECT_EQ(phase(), "expanded");
    // Input is accepted from the moment the card expands, and only in its own frame: x = (720 -
    // 380) / 2 = 170, y = 32 + 8 = 40.
    EXPECT_EQ(windowLog.last(), "input 170,40 380x88");

    at(239);
    EXPECT_FALSE(controller.revealed());
    EXPECT_EQ(controller.confettiTick(), 0);
    at(240);
    EXPECT_TRUE(controller.revealed());
    // The tick counts bursts. It goes up once, together with the reveal.
    EXPECT_EQ(controller.confettiTick(), 1);

    at(4239);
    EXPECT_EQ(phase(), "expanded");
    // The dwell of 4000 ms counts from the reveal at 240.
    at(4240);
    EXPECT_EQ(phase(), "collapsed");
    EXPECT_EQ(windowLog.last(), "no input");
    // The item stays current while the island is collapsing and is cleared when it hides, 450 ms
    // later.
    ASSERT_TRUE(controller.current());

    at(4689);
    EXPECT_EQ(phase(), "collapsed");
    at(4690);
    EXPECT_EQ(phase(), "hidden");
    EXPECT_FALSE(controller.current());
    EXPECT_FALSE(controller.running());
    EXPECT_TRUE(controller.revealed()) << "stays until the next show resets it";
    EXPECT_EQ(windowLog.last(), "out");
    EXPECT_EQ(scheduler.pendingCalls(), 0u) << "an idle island keeps no timer";
}

TEST_F(IslandTimeline, ASecondSaleWaitsAndThePanelStaysUp) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
    at(1000);
    const IslandItem second = fixtureIslandItem({fixtureIslandSale("Beacon", 500)});
    controller.enqueue(second);
    EXPECT_EQ(controller.queue().size(), 1);

    at(4690);
    EXPECT_EQ(phase(), "collapsed");
    // The second show starts in the same moment the first ends, with no "out" between, and runs
    // its own full 4690 ms. Its reveal starts over.
    EXPECT_EQ(controller.current(), second);
    EXPECT_FALSE(controller.revealed());
    EXPECT_FALSE(windowLog.contains("out"));
    at(4750);
    EXPECT_EQ(phase(), "expanded");
    at(4690 + 4690);
    EXPECT_EQ(phase(), "hidden");
    EXPECT_EQ(windowLog.count("out"), 1);
    EXPECT_EQ(windowsMade, 1) << "one panel for every show";
}

TEST_F(IslandTimeline, FourOrMoreWaitingMergeFewerGoOneByOne) {
    // The first sale occupies the island while the others queue up; what happens to them is
    // decided when its show ends at 4690.
    for (const int waiting : {5, 3}) {
        SCOPED_TRACE(waiting);
        const qint64 start = elapsed;
        controller.enqueue(fixtureIslandItem({fixtureIslandSale("First", 100)}));
        at(start + 1000);
        QList<IslandItem> backlog;
        for (int i = 0; i < waiting; ++i) {
            backlog.append(fixtureIslandItem({fixtureIslandSale(QString("App %1").arg(i), 100 + i)}));
            controller.enqueue(backlog.last());
        }
        at(start + 4690);
        ASSERT_TRUE(controller.current());
        if (waiting >= 4) {
            EXPECT_TRUE(controller.queue().isEmpty());
            QList<IngestedSale> sales;
            for (const IslandItem& item : backlog)
                sales.append(item.sales);
            // The merged item holds the sales of the whole backlog in the order they were
            // enqueued.
            EXPECT_EQ(controller.current()->sales, sales);
            for (const IslandItem& item : backlog)
                EXPECT_NE(controller.current()->id, item.id) << "a merged item is a new one";
        } else {
            EXPECT_EQ(controller.current(), backlog.first());
            EXPECT_EQ(controller.queue().size(), waiting - 1);
        }
        // One more show for a merged backlog, one per item otherwise: three waiting items end at
        // 4690 + 3 × 4690 = 18760.
        at(start + 4690 + (waiting >= 4 ? 1 : waiting) * 4690);
        EXPECT_EQ(phase(), "hidden");
    }
}

TEST_F(IslandTimeline, ABatchStoredTogetherOnAnIdleIslandIsOneCardFromFour) {
    for (const int stored : {4, 3}) {
        SCOPED_TRACE(stored);
        const qint64 start = elapsed;
        QList<IslandItem> batch;
        QList<IngestedSale> sales;
        for (int i = 0; i < stored; ++i) {
            batch.append(fixtureIslandItem({fixtureIslandSale(QString("App %1").arg(i), 100 + i)}));
            sales.append(batch.last().sales);
            controller.enqueue(batch.last());
        }
        // Advances by zero: the whole batch is already queued when the runner takes its first
        // item, so four merge at once without a show before them.
        at(start);
        ASSERT_TRUE(controller.current());
        if (stored >= 4) {
            EXPECT_EQ(controller.current()->sales, sales);
            EXPECT_TRUE(controller.queue().isEmpty());
        } else {
            EXPECT_EQ(controller.current(), batch.first());
            EXPECT_EQ(controller.queue().size(), stored - 1);
        }
        at(start + (stored >= 4 ? 1 : stored) * 4690);
        EXPECT_EQ(phase(), "hidden");
        // The log runs on through both rounds, and "front" is logged for each show: one for the
        // merged four, then three more.
        EXPECT_EQ(windowLog.count("front"), stored >= 4 ? 1 : 1 + stored);
    }
}

TEST_F(IslandTimeline, MergedMilestonesKeepTheGoalAndDropTheFirstSaleOfTheDay) {
    const Milestone firstOfDay{Milestone::FirstSaleOfDay{}};
    const Milestone goal{Milestone::Goal{"Rent paid"}};
    struct Case {
        const char* name;
        QList<std::optional<Milestone>> milestones;
        std::optional<Milestone> merged;
        qint64 collapsesAt; // after the merged show starts
    };
    // A goal wins over the first sale of the day even when it comes later in the queue. Its dwell
    // is 6000 ms after the reveal, 240 + 6000 = 6240, while a merged item left without a milestone
    // collapses at the usual 4240.
    const Case cases[] = {
        {"goal after the first sale of the day", {firstOfDay, std::nullopt, goal, firstOfDay}, goal, 6240},
        {"only the first sale of the day",
         {firstOfDay, std::nullopt, std::nullopt, std::nullopt},
         std::nullopt,
         4240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 start = elapsed;
        controller.enqueue(fixtureIslandItem({fixtureIslandSale("First", 100)}));
        at(start);
        for (const std::optional<Milestone>& milestone : c.milestones)
            controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 100)}, milestone));
        at(start + 4690);
        ASSERT_TRUE(controller.current());
        EXPECT_EQ(controller.current()->milestone, c.merged);
        at(start + 4690 + c.collapsesAt - 1);
        EXPECT_EQ(phase(), "expanded");
        at(start + 4690 + c.collapsesAt);
        EXPECT_EQ(phase(), "collapsed");
        at(start + 4690 + c.collapsesAt + 450);
        EXPECT_EQ(phase(), "hidden");
    }
}

TEST_F(IslandTimeline, ConfettiOnlyForAPositiveTotal) {
    struct Case {
        const char* name;
        QList<IngestedSale> sales;
        int bursts;
    };
    // The merged total is 900 - 499 = 401 cents, so it bursts despite the refund. A chargeback
    // gets none whatever its sign, so the total alone does not decide.
    const Case cases[] = {
        {"a single refund", {fixtureIslandSale("Atlas", -499, SaleKind::refund)}, 0},
        {"a merged positive total with a refund",
         {fixtureIslandSale("Atlas", 900), fixtureIslandSale("Atlas", -499, SaleKind::refund)},
         1},
        {"a zero total", {fixtureIslandSale("Atlas", 0, SaleKind::trialStarted)}, 0},
        {"a positive chargeback is still a reversal",
         {fixtureIslandSale("Atlas", 100, SaleKind::chargeback)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 start = elapsed;
        const int before = controller.confettiTick();
        controller.enqueue(fixtureIslandItem(c.sales));
        at(start + 4690);
        EXPECT_EQ(controller.confettiTick() - before, c.bursts);
    }
}

TEST_F(IslandTimeline, HoveringFreezesTheDwell) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
    at(1000);
    // At 1000 the dwell has used 760 of its 4000 ms. The remaining 3240 run on after the pointer
    // leaves at 11000, which gives 14240.
    controller.setHovering(true);
    at(11000);
    controller.setHovering(false);
    at(14239);
    EXPECT_EQ(phase(), "expanded");
    at(14240);
    EXPECT_EQ(phase(), "collapsed");
}

TEST_F(IslandTimeline, OpenCallsBackAndClearsHoveringWithoutShorteningTheShow) {
    QList<IslandItem> opened;
    controller.actions().onOpen = [&](const IslandItem& item) { opened.append(item); };
    controller.open();
    EXPECT_TRUE(opened.isEmpty()) << "nothing to open without a current item";

    const IslandItem item = fixtureIslandItem({fixtureIslandSale("Atlas", 900)});
    controller.enqueue(item);
    at(1000);
    controller.setHovering(true);
    controller.open();
    EXPECT_EQ(opened, QList<IslandItem>{item});
    // Hovering would have frozen the dwell. As open() clears it in the same moment, the collapse
    // still comes at 4240.
    EXPECT_FALSE(controller.hovering());
    at(4240);
    EXPECT_EQ(phase(), "collapsed");

    controller.share();
    EXPECT_EQ(phase(), "collapsed") << "no share callback: nothing happens";
}

TEST_F(IslandTimeline, AnItemEnqueuedAsTheRunnerEndsIsShown) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
    const IslandItem late = fixtureIslandItem({fixtureIslandSale("Beacon", 500)});
    // Due at the very moment the runner finds its queue empty.
    scheduler.after(4690ms, &controller, [&] { controller.enqueue(late); });
    at(4690);
    // Two fronts, and hidden at 9380, mean that the late item got a full show from 4690 on. If it
    // were lost, it would stay queued with no runner to show it.
    at(4690 + 4690);
    EXPECT_TRUE(windowLog.count("front") == 2) << windowLog.join(", ").toStdString();
    EXPECT_EQ(phase(), "hidden");
    EXPECT_TRUE(controller.queue().isEmpty());
}

TEST_F(IslandTimeline, TheIslandFollowsTheScreenMidShow) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
    at(1000);
    screen = islandGeometry({1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}, QSize(200, 32));
    controller.screenParametersChanged();
    // The panel is placed in screen coordinates, 1920 + (2560 - 720) / 2 = 2840, while the input
    // frame is relative to the panel. The new screen has a notch, so the frame now includes the
    // shoulders.
    EXPECT_EQ(windowLog.mid(windowLog.size() - 2), QStringList({"place 2840,0", "input 142,0 436x120"}));
    EXPECT_TRUE(controller.geometry()->hasNotch);

    screen.reset();
    controller.screenParametersChanged();
    EXPECT_TRUE(controller.geometry()) << "no screens change nothing";
    // The change of screens neither restarts nor delays the show.
    at(4240);
    EXPECT_EQ(phase(), "collapsed");
}

TEST_F(IslandTimeline, TheFloatingCardSlidesUnlessMotionIsReduced) {
    controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
    at(0);
    EXPECT_EQ(controller.islandFrame(), QRectF(170, -108, 380, 88));
    at(60);
    EXPECT_EQ(controller.islandFrame(), QRectF(170, 40, 380, 88));
    // The setting is read at each step: from the collapse on, the card fades in place.
    Motion::setReduced(true);
    at(4240);
    EXPECT_EQ(controller.islandFrame().top(), 40);
    // The setting is global and would otherwise outlive this test.
    Motion::setReduced(false);
}

// Builds its own controller because the fixture's lives until the test ends. The scheduler and the
// log are declared outside the block and outlive the controller and its window.
TEST(IslandController, GoingAwayMidShowEndsTheRunner) {
    ManualScheduler scheduler(QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC));
    QStringList log;
    {
        IslandController controller(
            scheduler, [] { return wideScreen; },
            [&](IslandController&) { return std::make_unique<RecordingWindow>(log); });
        controller.enqueue(fixtureIslandItem({fixtureIslandSale("Atlas", 900)}));
        scheduler.advance(1000ms);
    }
    EXPECT_EQ(scheduler.pendingCalls(), 0u);
    // Nothing may fire into the destroyed controller when time goes on.
    scheduler.advance(10s);
}

} // namespace
