/*
 * Checks the running sums behind milestone decisions: sale count, all-time total, totals per
 * calendar day and points. Each test stores sales in a real store and then hands one to
 * updateMilestoneCache, which either adds that sale to the cache or recomputes everything from the
 * store. The tests tell the two apart by changing an already counted amount behind the cache's
 * back: the old figure survives an addition, while a rebuild shows the new one. A sale must be
 * stored before it is passed on.
 */
#include "core/fanout/milestonecache.h"

#include "core/salefixtures.h"
#include "model/calendar.h"
#include "model/revenuegoal.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/temporaryhome.h"

#include <gtest/gtest.h>

#include <span>

namespace {

const QTimeZone berlin("Europe/Berlin");
const Calendar calendar(berlin, Qt::Monday);
const QDate today(2026, 6, 10);

QDateTime local(QDate day, QTime time) {
    return QDateTime(day, time, berlin);
}

// The members depend on their order: home is set up before the store is opened and goes away after
// it. The constructor body runs once all of them exist, so it can already insert the app.
class MilestoneCacheTest : public testing::Test {
protected:
    MilestoneCacheTest() { context().insert(app); }

    StoreContext& context() { return database->mainContext(); }

    // Returns a copy of what was stored; changing it has no effect on the store until
    // context().update is called.
    SaleEvent stored(const QString& id, qint64 minor, QDateTime at = local(today, QTime(12, 0)),
                     SaleKind kind = SaleKind::purchase,
                     SaleEnvironment environment = SaleEnvironment::production) {
        SaleEvent sale = fixtureSale(id, app.id, at, minor, kind, environment);
        context().insert(sale);
        return sale;
    }

    // Returns a reference, so a test that needs the old figures after another update must copy
    // them first, as the batch test does.
    const MilestoneCache& update(const SaleEvent& sale) {
        return updateMilestoneCache(cache, ingested(sale), context(), calendar);
    }

    TemporaryHome home;
    std::unique_ptr<Store> database = Store::makeSharedContainer(false);
    TrackedApp app = fixtureApp("App", 0);
    std::optional<MilestoneCache> cache;
};

} // namespace

// The sandbox sale is left out altogether. The trial start counts as a sale but brings no money,
// so the count is 3 while the total is 300 + 700 and there are only two points.
TEST_F(MilestoneCacheTest, FirstSaleRebuildsWithTheSaleCounted) {
    stored("sandbox", 5000, local(today, QTime(9, 0)), SaleKind::purchase, SaleEnvironment::sandbox);
    stored("older", 300, local(today.addDays(-3), QTime(9, 0)));
    stored("trial", 0, local(today, QTime(9, 30)), SaleKind::trialStarted);
    const MilestoneCache& built = update(stored("new", 700));
    EXPECT_EQ(built.count, 3);
    EXPECT_EQ(built.currency, "USD");
    EXPECT_EQ(built.allTime, 1000);
    // Days are keyed by their local midnight in milliseconds, here midnight in Berlin.
    EXPECT_EQ(built.perDay.value(local(today, QTime(0, 0)).toMSecsSinceEpoch()), 700);
    EXPECT_EQ(built.perDay.value(local(today.addDays(-3), QTime(0, 0)).toMSecsSinceEpoch()), 300);
    EXPECT_EQ(built.points.size(), 2u); // no point for the trial start
}

TEST_F(MilestoneCacheTest, IncrementalOnlyWhenTheSaleIsTheOneNewSale) {
    SaleEvent first = stored("first", 1000);
    update(first);

    // A change the count cannot see: the incremental path keeps the old figure, a rebuild picks it up.
    first.amountBaseMinor = 4000;
    context().update(first);

    // The count goes from 1 to 2, so the sale is simply added: 1000 + 200. A rebuild would have
    // found the changed amount and given 4200.
    const MilestoneCache& afterSecond = update(stored("second", 200, local(today.addDays(-1), QTime(23, 0))));
    EXPECT_EQ(afterSecond.count, 2);
    EXPECT_EQ(afterSecond.allTime, 1200); // incremental
    EXPECT_EQ(afterSecond.perDay.value(local(today.addDays(-1), QTime(0, 0)).toMSecsSinceEpoch()), 200);
    EXPECT_EQ(afterSecond.points.size(), 2u);

    // A batch of three: each evaluation rebuilds, since the count did not grow by exactly one.
    const SaleEvent a = stored("a", 10);
    const SaleEvent b = stored("b", 20);
    const SaleEvent c = stored("c", 30);
    EXPECT_EQ(update(a).allTime, 4000 + 200 + 60);
    // The rebuild for a has already counted b. Adding b again would give 4280; the count, 5 in
    // cache and store alike, is what prevents it.
    EXPECT_EQ(update(b).allTime, 4260);
    EXPECT_EQ(update(c).count, 5);

    // A refund counts without being evaluated, so the next sale rebuilds (and sees it).
    stored("refund", -500, local(today, QTime(13, 0)), SaleKind::refund);
    first.amountBaseMinor = 1000;
    context().update(first);
    // Two sales came since the cached count of 5, the refund and this one, so the cache is rebuilt
    // and the refund lowers the total to 765.
    EXPECT_EQ(update(stored("next", 5)).allTime, 1000 + 200 + 60 - 500 + 5);
}

// Sales stored together are judged one after the other, each as if those after it were not stored yet,
// whether the cache was up to date before the batch or has to be rebuilt inside it.
TEST_F(MilestoneCacheTest, ABatchIsTakenSaleBySale) {
    const qint64 todayKey = local(today, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 yesterdayKey = local(today.addDays(-1), QTime(0, 0)).toMSecsSinceEpoch();
    // Both rounds use the same store, so the second still holds the first round's sales. The
    // prefix keeps the ids apart, and the expected figures are relative to start.
    for (const bool upToDate : {true, false}) {
        SCOPED_TRACE(upToDate ? "cache up to date" : "cache rebuilt");
        const QString prefix = upToDate ? "kept-" : "rebuilt-";
        const MilestoneCache start = update(stored(prefix + "before", 1000));
        // Without a cache the first sale of the batch forces a rebuild while the two later ones
        // are already stored.
        if (!upToDate)
            cache.reset();
        const QList<IngestedSale> batch{
            ingested(stored(prefix + "a", 10)),
            ingested(stored(prefix + "b", 20, local(today.addDays(-1), QTime(9, 0)))),
            ingested(stored(prefix + "c", 30))};
        const std::span<const IngestedSale> all(batch.constData(), 3);

        // The last argument names the sales still to come, which must be left out of count and
        // sums. Of the four sales in the first round two are still to come, so the count is 2, one
        // more than before.
        const MilestoneCache& first =
            updateMilestoneCache(cache, batch[0], context(), calendar, all.subspan(1));
        EXPECT_EQ(first.allTime, start.allTime + 10);
        EXPECT_EQ(first.count, start.count + 1);
        EXPECT_EQ(first.perDay.value(todayKey), start.perDay.value(todayKey) + 10);
        // Sale b falls on yesterday, so an unchanged figure here shows that it has not been
        // counted early.
        EXPECT_EQ(first.perDay.value(yesterdayKey), start.perDay.value(yesterdayKey));
        EXPECT_EQ(first.points.size(), start.points.size() + 1);
        EXPECT_EQ(updateMilestoneCache(cache, batch[1], context(), calendar, all.subspan(2)).allTime,
                  start.allTime + 30);
        const MilestoneCache& last =
            updateMilestoneCache(cache, batch[2], context(), calendar, all.subspan(3));
        EXPECT_EQ(last.allTime, start.allTime + 60);
        EXPECT_EQ(last.count, start.count + 3);
        EXPECT_EQ(last.perDay.value(yesterdayKey), start.perDay.value(yesterdayKey) + 20);
        EXPECT_EQ(last.points.size(), start.points.size() + 3);
    }
}

TEST_F(MilestoneCacheTest, AnotherBaseCurrencyRebuilds) {
    SaleEvent first = stored("first", 1000);
    update(first);
    first.amountBaseMinor = 3000;
    context().update(first);
    // Built by hand because stored() inserts at once, and the currency has to be set before that.
    SaleEvent inEuro = fixtureSale("euro", app.id, local(today, QTime(14, 0)), 900);
    inEuro.baseCurrency = "EUR";
    context().insert(inEuro);
    const MilestoneCache& rebuilt = update(inEuro);
    EXPECT_EQ(rebuilt.currency, "EUR");
    // The count grew by exactly one, so only the currency can have caused the rebuild; an addition
    // would have given 1900.
    EXPECT_EQ(rebuilt.allTime, 3900); // stored base amounts summed as they are
}

TEST_F(MilestoneCacheTest, RebuildSumsEachCalendarDayWhateverTheOrderOfTheSales) {
    // Around both daylight-saving changes and midnight, stored out of time order.
    const std::vector<QDateTime> moments = {
        local(QDate(2026, 10, 25), QTime(23, 59)), local(QDate(2026, 3, 29), QTime(0, 0)),
        local(QDate(2026, 10, 25), QTime(2, 30)),  local(QDate(2026, 3, 28), QTime(23, 59, 59)),
        local(QDate(2026, 10, 26), QTime(0, 0)),   local(QDate(2026, 3, 29), QTime(3, 0)),
        local(QDate(2026, 10, 25), QTime(0, 0)),   local(QDate(2026, 10, 24), QTime(23, 0)),
        local(QDate(2026, 3, 29), QTime(23, 59)),  local(QDate(2025, 12, 31), QTime(23, 59, 59)),
        local(QDate(2026, 10, 25), QTime(12, 0)),  local(QDate(2026, 1, 1), QTime(0, 0)),
    };
    QHash<qint64, qint64> expected;
    qint64 total = 0;
    for (size_t i = 0; i < moments.size(); ++i) {
        // Each sale has a different amount, so one put on the wrong day changes the sums. For 25
        // October they are 100 + 102 + 106 + 110 = 418. That day has 25 hours, so 23:59 lies more
        // than 24 hours after its midnight and fixed-length days would misplace it.
        const qint64 minor = 100 + static_cast<qint64>(i);
        stored(QString("s%1").arg(i), minor, moments[i]);
        expected[calendar.dayInterval(moments[i]).start.toMSecsSinceEpoch()] += minor;
        total += minor;
    }
    const MilestoneCache built = MilestoneCache::rebuilt(context(), "USD", calendar);
    EXPECT_EQ(built.perDay, expected);
    EXPECT_EQ(built.perDay.size(), 7);
    EXPECT_EQ(built.allTime, total);
    EXPECT_EQ(built.count, static_cast<qint64>(moments.size()));
    EXPECT_EQ(built.points.size(), moments.size());
}

TEST_F(MilestoneCacheTest, RemovingAnAppsSalesForcesARebuild) {
    const TrackedApp other = fixtureApp("Other", 1);
    context().insert(other);
    SaleEvent gone = fixtureSale("gone", other.id, local(today, QTime(8, 0)), 4000);
    context().insert(gone);
    EXPECT_EQ(update(stored("first", 100)).allTime, 4100);

    // The app goes with its sale and a new sale comes: the count is unchanged, not one more.
    context().removeApp(other.id);
    // One sale left and one came, so the count is 2 as before instead of the 3 an addition needs.
    // Adding to the old total would keep the removed 4000 in it.
    const MilestoneCache& next = update(stored("second", 200));
    EXPECT_EQ(next.count, 2);
    EXPECT_EQ(next.allTime, 300);
}
