#include "dashboards/latestload.h"

#include "dashboardfixture.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// However long an earlier read takes, a later start makes it stale: only the later result is applied.
TEST(LatestLoad, AStaleResultIsDroppedEvenWhenItArrivesFirst) {
    DashboardFixture fixture;
    LatestLoad load(fixture.model->store(), nullptr);
    QSemaphore gate;
    std::vector<int> applied;
    load.start(
        [&gate](const StoreContext&) {
            gate.acquire();
            return 1;
        },
        [&](std::shared_ptr<int> result) { applied.push_back(*result); });
    load.start([](const StoreContext&) { return 2; },
               [&](std::shared_ptr<int> result) { applied.push_back(*result); });
    EXPECT_TRUE(load.loading());
    gate.release();
    DashboardFixture::settle();
    EXPECT_EQ(applied, std::vector<int>{2});
    EXPECT_FALSE(load.loading());
    EXPECT_EQ(LatestLoad::inFlight(), 0);
}

// A screen closed while its read runs is not called back.
TEST(LatestLoad, NothingIsAppliedOnceTheOwnerIsGone) {
    DashboardFixture fixture;
    bool applied = false;
    {
        LatestLoad load(fixture.model->store(), nullptr);
        load.start([](const StoreContext&) { return 1; }, [&](std::shared_ptr<int>) { applied = true; });
    }
    DashboardFixture::settle();
    EXPECT_FALSE(applied);
    EXPECT_EQ(LatestLoad::inFlight(), 0);
}

namespace {

// Notes the thread that frees it; a moved-from one notes nothing.
struct FreedOn {
    explicit FreedOn(std::vector<QThread*>* threads)
        : threads(threads) {}
    FreedOn(FreedOn&& other) noexcept
        : threads(std::exchange(other.threads, nullptr)) {}
    ~FreedOn() {
        if (threads)
            threads->push_back(QThread::currentThread());
    }
    std::vector<QThread*>* threads;
};

} // namespace

// What the screen lets go of, a stale result or the one it swapped out, is freed on the worker, not here.
TEST(LatestLoad, ResultsLetGoOfAreFreedOnTheWorker) {
    DashboardFixture fixture;
    std::vector<QThread*> freedOn;
    {
        LatestLoad load(fixture.model->store(), nullptr);
        QSemaphore gate;
        std::shared_ptr<FreedOn> shown;
        load.start(
            [&](const StoreContext&) {
                gate.acquire();
                return FreedOn(&freedOn);
            },
            [&](std::shared_ptr<FreedOn> result) { shown = std::move(result); });
        load.start([&](const StoreContext&) { return FreedOn(&freedOn); },
                   [&](std::shared_ptr<FreedOn> result) { shown = std::move(result); });
        gate.release();
        DashboardFixture::settle();
        ASSERT_NE(shown, nullptr);
        load.release(std::move(shown));
    }
    // The worker has ended with the load.
    ASSERT_EQ(freedOn.size(), 2u);
    EXPECT_NE(freedOn[0], QThread::currentThread());
    EXPECT_NE(freedOn[1], QThread::currentThread());
}
