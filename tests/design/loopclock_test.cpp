#include "design/loopclock.h"

#include <QElapsedTimer>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// How far apart two points of a loop are, either way round.
double loopDistance(double a, double b) {
    const double apart = std::fabs(a - b);
    return std::min(apart, 1 - apart);
}

struct ShownClock {
    QQuickView view;
    LoopClock clock;

    ShownClock() {
        view.resize(100, 100);
        clock.setParentItem(view.contentItem());
        clock.setDuration(400);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Whether the progress moved over a while.
    bool moves() {
        QSignalSpy moved(&clock, &LoopClock::progressChanged);
        QTest::qWait(150);
        return !moved.isEmpty();
    }
};

// The clock plays only while it is asked to and someone can see it; hidden, it costs nothing.
TEST(LoopClock, PlaysOnlyWhileRunningAndOnScreen) {
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped);
        ShownClock shown;
        shown.clock.setStepped(stepped);
        EXPECT_FALSE(shown.clock.playing());
        EXPECT_FALSE(shown.moves());

        shown.clock.setRunning(true);
        EXPECT_TRUE(shown.clock.playing());
        EXPECT_TRUE(shown.moves());

        const struct {
            const char* what;
            std::function<void()> hide;
            std::function<void()> show;
        } unseen[] = {
            {"an ancestor hidden", [&] { shown.view.contentItem()->setVisible(false); },
             [&] { shown.view.contentItem()->setVisible(true); }},
            {"the window hidden", [&] { shown.view.hide(); }, [&] { shown.view.show(); }},
            {"the window minimised", [&] { shown.view.showMinimized(); }, [&] { shown.view.showNormal(); }},
            {"out of its window", [&] { shown.clock.setParentItem(nullptr); },
             [&] { shown.clock.setParentItem(shown.view.contentItem()); }},
        };
        for (const auto& c : unseen) {
            SCOPED_TRACE(c.what);
            c.hide();
            QTRY_VERIFY(!shown.clock.playing());
            EXPECT_FALSE(shown.moves());
            c.show();
            QTRY_VERIFY(shown.clock.playing());
            EXPECT_TRUE(shown.moves());
        }

        shown.clock.setRunning(false);
        EXPECT_FALSE(shown.clock.playing());
        EXPECT_FALSE(shown.moves());
    }
}

// Stepped, the clock moves a few times a second, each time to where the time that passed puts it, and
// it goes on from where it stood when it paused.
TEST(LoopClock, SteppedItMovesAFewTimesASecondByTheTimeThatPassed) {
    ShownClock shown;
    shown.clock.setStepped(true);
    QSignalSpy steps(&shown.clock, &LoopClock::progressChanged);
    QElapsedTimer clock;
    clock.start();
    shown.clock.setRunning(true);
    QTest::qWait(1000);
    shown.clock.setRunning(false);
    const double seconds = double(clock.elapsed()) / 1000;
    EXPECT_GE(steps.count(), 6);
    EXPECT_LE(steps.count(), int(seconds * LoopClock::stepsPerSecond) + 1);
    // About two and a half loops of 400 ms have passed; the last step may lie up to a step behind.
    const double step = 1000.0 / LoopClock::stepsPerSecond / 400;
    EXPECT_LT(loopDistance(shown.clock.progress(), std::fmod(seconds * 1000, 400) / 400), step + 0.05);

    const double paused = shown.clock.progress();
    QTest::qWait(300);
    EXPECT_EQ(shown.clock.progress(), paused);
    QElapsedTimer resumed;
    resumed.start();
    shown.clock.setRunning(true);
    QTest::qWait(250);
    shown.clock.setRunning(false);
    const double onFromPause = std::fmod(paused + double(resumed.elapsed()) / 400, 1);
    EXPECT_LT(loopDistance(shown.clock.progress(), onFromPause), step + 0.05);
}

} // namespace
