/*
 * Fills a store with sales of several kinds, loads them through GoalPointsLoader and checks which
 * ones come back as points. The load runs behind a QFuture, so the test blocks until it finishes
 * before it reads the shared result.
 */
#include "milestones/goalpointsloader.h"

#include "dashboardfixture.h"
#include "model/storecontext.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GoalPointsLoader, ReadsProductionMoneyOfTheFileStore) {
    DashboardFixture fixture;
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    const QDateTime at = QDateTime::currentDateTimeUtc().addDays(-3);
    fixture.context().write([&] {
        for (int i = 0; i < 500; ++i)
            fixture.addSale(QStringLiteral("p%1").arg(i), kite.id, at.addSecs(i), 100);
        fixture.addSale("refund", kite.id, at, -50, SaleKind::refund);
        fixture.addSale("trial", kite.id, at, 0, SaleKind::trialStarted);
        fixture.addSale("cancel", kite.id, at, 0, SaleKind::cancellation);
        fixture.addSale("sandbox", kite.id, at, 7, SaleKind::purchase, SaleEnvironment::sandbox);
        fixture.addSale("orphan", std::nullopt, at, 30);
    });
    GoalPointsLoader loader(fixture.model->store());
    QFuture<GoalPoints> loading = loader.load();
    loading.waitForFinished();
    const GoalPoints points = loading.result();
    // 500 sales, the refund and the sale without an app make 502. The zero-amount trial and
    // cancellation are left out, as is the sandbox purchase, whose 7 would also show up in the
    // sum.
    ASSERT_EQ(points->size(), 502u);
    qint64 sum = 0;
    for (const GoalEvaluator::Point& point : *points)
        sum += point.minor;
    EXPECT_EQ(sum, 500 * 100 - 50 + 30);
    EXPECT_EQ(std::count_if(points->begin(), points->end(), [](const auto& point) { return !point.appID; }),
              1);
}

} // namespace
