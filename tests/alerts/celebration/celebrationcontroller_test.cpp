/*
 * Drives the controller through shows and dismissals with virtual time and a fake window, so
 * nothing appears on a screen and no test waits. The fixture hands the controller callbacks that
 * read its own fields, and a test changes those fields between shows. Window calls land in one
 * log, whose order shows how a celebration starts and ends. The last test checks the card's texts
 * without a controller.
 */
#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationwindow.h"
#include "support/manualscheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Writes its calls into a list owned by the fixture, so the log can still be read after the window
// is gone. The list must outlive the window.
class RecordingCelebrationWindow : public CelebrationWindow {
public:
    explicit RecordingCelebrationWindow(QStringList& log)
        : m_log(log) {}

    void setFrame(const QRect& frame) override {
        m_log << QStringLiteral("frame %1,%2 %3x%4")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    }
    void orderFront() override { m_log << "front"; }
    void orderOut() override { m_log << "out"; }

private:
    QStringList& m_log;
};

// The id is new on each call, so a test that compares celebrations has to keep the one it showed.
Celebration goal(const QString& title) {
    return {.id = QUuid::createUuid(),
            .milestone = {Milestone::Goal{title}},
            .appName = "Atlas",
            .appColorHex = "#5E5CE6",
            .appIconData = std::nullopt,
            .sale = Money{499, "USD"}};
}

class CelebrationControllerTest : public testing::Test {
protected:
    ManualScheduler scheduler{QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC)};
    // Read again through the controller's callback on a show; an empty optional stands for having
    // no screen.
    std::optional<QRect> screen = QRect(0, 0, 2560, 1600);
    bool reduced = false;
    int windowsMade = 0;
    QStringList log;
    // Declared last and so destroyed first: its callbacks and its window refer to the members
    // above.
    CelebrationController controller{scheduler, [this] { return screen; },
                                     [this](CelebrationController&) {
                                         ++windowsMade;
                                         return std::make_unique<RecordingCelebrationWindow>(log);
                                     },
                                     [this] { return reduced; }};
};

TEST_F(CelebrationControllerTest, StartsIdleWithTheDefaultScreenSize) {
    EXPECT_FALSE(controller.current());
    EXPECT_EQ(controller.screenSize(), QSizeF(1440, 900));
    // The window is made on demand, so there is none before the first show.
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(scheduler.pendingCalls(), 0u);
}

TEST_F(CelebrationControllerTest, AShowCoversTheWholeScreenAndEndsAfterFiveAndAHalfSeconds) {
    const Celebration first = goal("Ship 1.0");
    QSignalSpy changed(&controller, &CelebrationController::currentChanged);
    controller.show(first);
    EXPECT_EQ(controller.current(), first);
    EXPECT_EQ(controller.screenSize(), QSizeF(2560, 1600));
    EXPECT_EQ(controller.startedAt(), scheduler.now());
    EXPECT_EQ(log, QStringList({"frame 0,0 2560x1600", "front"}));
    EXPECT_EQ(changed.count(), 1);

    // Two seconds in, the second show replaces the first and starts the clock again. Its own 5.5 s
    // then end 7.5 s after the first show.
    scheduler.advance(2000ms);
    EXPECT_DOUBLE_EQ(controller.elapsed(), 2.0);
    const Celebration second = goal("Ten thousand users");
    controller.show(second);
    EXPECT_EQ(controller.current(), second);
    EXPECT_DOUBLE_EQ(controller.elapsed(), 0);
    EXPECT_EQ(scheduler.pendingCalls(), 1u) << "the first dismissal is cancelled";

    // 5.5 s after the first show the second is still on screen.
    scheduler.advance(3500ms);
    EXPECT_EQ(controller.current(), second);
    // 3500 + 1999 = 5499 ms after the second show, one millisecond short of its end.
    scheduler.advance(1999ms);
    EXPECT_TRUE(controller.current());
    scheduler.advance(1ms);
    EXPECT_FALSE(controller.current());
    EXPECT_EQ(log.last(), "out");
    EXPECT_EQ(log.count("out"), 1);
    EXPECT_EQ(windowsMade, 1) << "the panel is kept for every later show";
    EXPECT_EQ(scheduler.pendingCalls(), 0u);
}

TEST_F(CelebrationControllerTest, WithoutAScreenAShowIsDroppedAndALaterOneWorks) {
    // A missing screen and a null rectangle count the same: no celebration, no window and no timer
    // is left behind.
    for (std::optional<QRect> none : {std::optional<QRect>(), std::optional<QRect>(QRect())}) {
        screen = none;
        controller.show(goal("Lost"));
        EXPECT_FALSE(controller.current());
        EXPECT_EQ(controller.panel(), nullptr);
        EXPECT_EQ(scheduler.pendingCalls(), 0u);
    }
    screen = QRect(0, 0, 1920, 1080);
    controller.show(goal("Found"));
    EXPECT_TRUE(controller.current());
    EXPECT_EQ(controller.screenSize(), QSizeF(1920, 1080));
}

TEST_F(CelebrationControllerTest, EachShowTakesTheScreenAfreshAndReadsReducedMotion) {
    controller.show(goal("One"));
    EXPECT_FALSE(controller.reducedMotion());
    // Past the 5.5 s of the first celebration, so its dismissal is in the log before the second
    // show.
    scheduler.advance(6s);
    screen = QRect(1920, 0, 3840, 2160);
    reduced = true;
    controller.show(goal("Two"));
    EXPECT_EQ(controller.screenSize(), QSizeF(3840, 2160));
    EXPECT_TRUE(controller.reducedMotion());
    // The window takes the screen's position as well, here x = 1920 on a second screen, while
    // screenSize keeps the size alone.
    EXPECT_EQ(log, QStringList({"frame 0,0 2560x1600", "front", "out", "frame 1920,0 3840x2160", "front"}));
    // With full motion the ring would still be half visible at 0.45 s.
    EXPECT_EQ(controller.frameAt(0.45).ringOpacity, 0);
}

TEST_F(CelebrationControllerTest, APendingDismissalDoesNotOutliveTheController) {
    // Built on the heap rather than taken from the fixture, so that it can be destroyed while its
    // dismissal is still pending. A callback left in the scheduler would then run on a dead
    // object.
    auto shortLived = std::make_unique<CelebrationController>(
        scheduler, [this] { return screen; },
        [this](CelebrationController&) { return std::make_unique<RecordingCelebrationWindow>(log); },
        [] { return false; });
    shortLived->show(goal("Brief"));
    shortLived.reset();
    scheduler.advance(6s);
    EXPECT_EQ(log.count("out"), 0);
}

TEST(CelebrationCardTexts, TitleAmountAndAccessibleName) {
    Celebration c = goal("Ship 1.0");
    CelebrationCard card(c);
    EXPECT_EQ(card.title(), "Ship 1.0");
    EXPECT_EQ(card.symbol(), "flag.pattern.checkered.2.crossed");
    // The amount is in cents: 499 reads as $4.99.
    EXPECT_EQ(card.amountText(), "· +$4.99");
    EXPECT_EQ(card.accessibleName(), "Milestone: Ship 1.0, Atlas");
    EXPECT_EQ(card.confettiPalette().size(), 10);
    // Without a sale the amount is empty, and a card without a celebration has an empty title
    // instead of failing.
    c.sale.reset();
    EXPECT_EQ(CelebrationCard(c).amountText(), "");
    EXPECT_EQ(CelebrationCard(std::nullopt).title(), "");
}

} // namespace
