#include "dashboards/latestload.h"

#include "dashboardfixture.h"

#include <QSemaphore>

#include <gtest/gtest.h>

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
