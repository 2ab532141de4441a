/*
 * Stores apps and sales, turns them into tree input with treeGrowthInput, and compares each limb's
 * revenue and sale count with hand-worked figures. SetUp opens the store and inserts the two apps,
 * sale() adds one record, and input() reads the store back with fixed exchange rates. Limbs follow
 * the app list passed in, while the amounts come from the store. The last test takes the
 * asynchronous route through TreeInputLoader, whose result arrives by signal.
 */
#include "model/store.h"
#include "model/storecontext.h"
#include "support/temporaryhome.h"
#include "tree/treegrowthinput.h"
#include "tree/treeinputloader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A real store file with two apps.
class GrowthInput : public testing::Test {
protected:
    void SetUp() override {
        store = Store::makeSharedContainer(false);
        for (const TrackedApp& app : apps)
            store->mainContext().insert(app);
    }

    static TrackedApp app(const char* name, const char* color, qint64 sortIndex) {
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QString::fromLatin1(name);
        app.colorHex = QString::fromLatin1(color);
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        app.sortIndex = sortIndex;
        return app;
    }

    void sale(std::optional<QUuid> app, const char* kind, qint64 baseMinor, const char* base = "USD",
              const char* environment = "production") {
        SaleEvent sale;
        sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sale.appID = app;
        sale.providerRaw = QStringLiteral("stripe");
        sale.kindRaw = QString::fromLatin1(kind);
        sale.amountMinor = baseMinor;
        sale.currency = QString::fromLatin1(base);
        sale.amountBaseMinor = baseMinor;
        sale.baseCurrency = QString::fromLatin1(base);
        sale.environmentRaw = QString::fromLatin1(environment);
        // The counter moves on before use, so sales get distinct times one second apart, starting
        // at 1'700'000'001.
        sale.occurredAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + ++count, Qt::UTC);
        sale.receivedAt = sale.occurredAt;
        store->mainContext().insert(sale);
    }

    TreeGrowth::Input input(const char* base = "USD") const {
        return treeGrowthInput(apps, store->mainContext(), QString::fromLatin1(base), rates);
    }

    // Declared before the store, so it is there when SetUp opens the store and is destroyed after
    // it.
    TemporaryHome home;
    std::vector<TrackedApp> apps{app("Alpha", "#FF9F0A", 0), app("Beta", "#30D158", 1)};
    // Units per euro: 10 dollars are 10 / 1.25 = 8 euros, or 8 * 150 = 1200 yen.
    const FXRates rates{{{"EUR", 1.0}, {"USD", 1.25}, {"JPY", 150.0}}, std::nullopt};
    std::unique_ptr<Store> store;
    int count = 0;
};

} // namespace

TEST_F(GrowthInput, OneLimbPerAppInListOrderEvenWithoutSales) {
    const TreeGrowth::Input none = input();
    ASSERT_EQ(none.limbs.size(), 2u);
    EXPECT_EQ(none.limbs[0], (TreeGrowth::Limb{apps[0].id, "#FF9F0A", 0, 0}));
    EXPECT_EQ(none.limbs[1], (TreeGrowth::Limb{apps[1].id, "#30D158", 0, 0}));
    // The store still holds two apps here; the empty list decides.
    EXPECT_TRUE(treeGrowthInput({}, store->mainContext(), "USD", rates).limbs.empty());
}

TEST_F(GrowthInput, CountsRevenueButNotTrialsCancellationsTestSalesOrOrphans) {
    sale(apps[0].id, "purchase", 1999);
    sale(apps[0].id, "renewal", 1001);
    // An unknown kind counts as a sale: 1999 + 1001 + 500 = 3500 cents, so 35.0 from three sales.
    sale(apps[0].id, "someFutureKind", 500);
    sale(apps[0].id, "trialStarted", 7000);
    sale(apps[0].id, "cancellation", 7000);
    sale(apps[0].id, "purchase", 7000, "USD", "sandbox");
    sale(std::nullopt, "purchase", 7000);
    // A full refund leaves no revenue but the sale still counts.
    sale(apps[1].id, "purchase", 1000);
    // Summed with the purchase these give 1000 - 1000 - 1000 = -1000, yet the limb must read 0,
    // not -10.
    sale(apps[1].id, "refund", -1000);
    sale(apps[1].id, "chargeback", -1000);

    const TreeGrowth::Input tree = input();
    EXPECT_DOUBLE_EQ(tree.limbs[0].revenue, 35.0);
    EXPECT_EQ(tree.limbs[0].sales, 3);
    EXPECT_EQ(tree.limbs[1].revenue, 0.0);
    EXPECT_EQ(tree.limbs[1].sales, 1);
}

TEST_F(GrowthInput, SumsExactlySoEqualSalesGiveEqualLimbs) {
    // 0.1 + 0.2 in doubles is not 0.3: summed as doubles in two orders, the limbs would differ.
    for (int i = 0; i < 1000; ++i) {
        sale(apps[0].id, "purchase", 10);
        sale(apps[1].id, "purchase", 20);
    }
    // Two of these overflow a 64-bit sum, so the total needs a wider type until it is divided by
    // 100.
    sale(apps[0].id, "purchase", std::numeric_limits<qint64>::max());
    sale(apps[0].id, "purchase", std::numeric_limits<qint64>::max());
    const TreeGrowth::Input tree = input();
    EXPECT_EQ(tree.limbs[1].revenue, 200.0);
    EXPECT_EQ(tree.limbs[0].revenue,
              static_cast<double>((2.0L * std::numeric_limits<qint64>::max() + 10000) / 100));
    EXPECT_EQ(input(), tree);
}

TEST_F(GrowthInput, ReadsEachSumInItsStoredCurrency) {
    sale(apps[0].id, "purchase", 1000, "USD"); // 10 dollars, stored before a switch to yen
    // Yen have no minor unit, so 500 means 500 yen, not 5.
    sale(apps[0].id, "purchase", 500, "JPY");
    sale(apps[1].id, "purchase", 700, "XXQ"); // no rate: read in its own units

    // Lower case is accepted as a currency code. Limb 0 comes to 500 + 1200 = 1700 yen.
    const TreeGrowth::Input yen = input("jpy");
    EXPECT_DOUBLE_EQ(yen.limbs[0].revenue, 500 + 10 * 150 / 1.25);
    EXPECT_DOUBLE_EQ(yen.limbs[1].revenue, 7.0);
    const TreeGrowth::Input dollars = input("USD");
    EXPECT_DOUBLE_EQ(dollars.limbs[0].revenue, 10 + 500 * 1.25 / 150);
}

TEST_F(GrowthInput, TheLoaderAnnouncesOnlyTheNewestLoad) {
    sale(apps[0].id, "purchase", 1000);
    TreeInputLoader loader(*store);
    QSignalSpy loaded(&loader, &TreeInputLoader::loaded);
    // Asks for one app, then for two, so the limb count shows which load answered.
    loader.load({apps[0]}, "USD", rates);
    loader.load(apps, "USD", rates);
    ASSERT_TRUE(loaded.wait());
    // One worker, first in first out: the replaced load has already finished, unannounced.
    ASSERT_EQ(loaded.size(), 1);
    const auto result = loaded.front().front().value<TreeGrowth::Input>();
    ASSERT_EQ(result.limbs.size(), 2u);
    EXPECT_EQ(result.limbs[0].revenue, 10.0);
}
