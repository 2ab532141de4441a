/*
 * Runs the scheduler on real timers and records in a list which calls ran and in what order. Each
 * test waits for a call due later than those that must not run, so their absence means something.
 */
#include "core/systemscheduler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

TEST(SystemScheduler, RunsDueCallsButNotCancelledOnesOrThoseOfADestroyedContext) {
    SystemScheduler scheduler;
    QObject context;
    // Calls are bound to a context object; destroying this one before its call is due must drop
    // the call.
    auto doomed = std::make_unique<QObject>();
    QStringList ran;
    const auto cancelled = scheduler.after(5ms, &context, [&] { ran << "cancelled"; });
    scheduler.after(5ms, doomed.get(), [&] { ran << "orphaned"; });
    scheduler.after(20ms, &context, [&] { ran << "last"; });
    // Registered last but due first, so the expected order follows the due times and not the order
    // of registration.
    scheduler.after(1ms, &context, [&] { ran << "first"; });
    scheduler.cancel(cancelled);
    scheduler.cancel(cancelled); // a second time is no error
    doomed.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.contains("last"); }, 5000));
    EXPECT_EQ(ran, (QStringList{"first", "last"}));
    EXPECT_LE(qAbs(scheduler.now().msecsTo(QDateTime::currentDateTimeUtc())), 1000);
}

// Without a real suspend the wall clock and the timers agree: a re-check keeps every call pending, in order,
// and runs each once.
TEST(SystemScheduler, ARecheckKeepsPendingCallsOnce) {
    SystemScheduler scheduler;
    QObject context;
    auto doomed = std::make_unique<QObject>();
    QStringList ran;
    scheduler.after(30ms, &context, [&] { ran << "second"; });
    scheduler.after(5ms, &context, [&] { ran << "first"; });
    scheduler.after(5ms, doomed.get(), [&] { ran << "orphaned"; });
    doomed.reset();
    scheduler.recheckDeadlines();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.contains("second"); }, 5000));
    // Both calls have already run; the wait for the marker gives a wrongly repeated one time to
    // appear.
    scheduler.recheckDeadlines();
    scheduler.after(20ms, &context, [&] { ran << "marker"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.contains("marker"); }, 5000));
    EXPECT_EQ(ran, (QStringList{"first", "second", "marker"}));
}
