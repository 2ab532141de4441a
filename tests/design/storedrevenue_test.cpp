/*
 * Checks the revenue figures worked out from stored sales: totals by app over a period, the
 * summary of one app, and the summaries of several apps in one read. Each test inserts sales
 * through the store's main context, then hands the function under test a fixed now, a Berlin
 * calendar and fixed rates, so the period boundaries are known exactly. Expected amounts are minor
 * units of the app's own currency, or of the base currency, EUR, for an app that has none.
 */
#include "design/storedrevenue.h"
#include "model/calendar.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A real store file with two listed apps and one that is not, in Berlin on 18 December 2026 at 15:30.
class StoredRevenue : public testing::Test {
protected:
    // appRevenueSummary is given defaults rather than a base currency code, so the EUR expected
    // for plainApp is set here.
    void SetUp() override {
        defaults.set("baseCurrency", QStringLiteral("EUR"));
        store = Store::makeSharedContainer(false);
        StoreContext& context = store->mainContext();
        // The unlisted app is stored like the other two, so its sales drop out of a result only
        // because the caller's list omits it.
        for (const TrackedApp& app : {usdApp, plainApp, unlistedApp})
            context.insert(app);
    }

    // Reads now for createdAt, so a member initialised through this helper must be declared after
    // now.
    TrackedApp app(const char* name, std::optional<QString> currency) {
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = QString::fromLatin1(name);
        app.colorHex = QStringLiteral("#5E5CE6");
        app.platformRaw = QStringLiteral("iOS");
        app.createdAt = now;
        app.currencyCode = currency;
        return app;
    }

    // The caller gives both amounts: amount in the sale's currency and baseAmount in EUR, as in
    // 500 US cents / 1.1 = 455 euro cents. They are stored as given, so a refund needs its minus
    // sign from the caller. One time serves as both occurredAt and receivedAt.
    void sale(const TrackedApp& app, const char* kind, const char* environment, const QDateTime& at,
              qint64 amount, const char* currency, qint64 baseAmount) {
        SaleEvent sale;
        sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sale.appID = app.id;
        sale.providerRaw = QStringLiteral("stripe");
        sale.kindRaw = QString::fromLatin1(kind);
        sale.amountMinor = amount;
        sale.currency = QString::fromLatin1(currency);
        sale.amountBaseMinor = baseAmount;
        sale.baseCurrency = QStringLiteral("EUR");
        sale.environmentRaw = QString::fromLatin1(environment);
        sale.occurredAt = at;
        sale.receivedAt = at;
        store->mainContext().insert(sale);
    }

    // The order of these members matters. defaults takes its path from home, and the apps read
    // now, so each must follow what it uses. Destruction runs in reverse, so the store goes first
    // and home last.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.path()).filePath("defaults.json")};
    const Calendar calendar =
        Calendar::forZone("Europe/Berlin", QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(15, 30), QTimeZone("Europe/Berlin"));
    const QDateTime startOfToday = QDateTime(QDate(2026, 12, 18), QTime(0, 0), QTimeZone("Europe/Berlin"));
    // Rates are units per euro: 1000 euro cents become 1100 US cents.
    const FXRates rates{{{"EUR", 1.0}, {"USD", 1.1}}, std::nullopt};
    TrackedApp usdApp = app("Dollars", QStringLiteral("USD"));
    TrackedApp plainApp = app("Plain", std::nullopt);
    TrackedApp unlistedApp = app("Unlisted", QStringLiteral("USD"));
    std::unique_ptr<Store> store;
};

} // namespace

// The period's start counts and the future does not; only the exact "production" environment and listed apps
// count, each in its app's currency.
TEST_F(StoredRevenue, ByAppOverAPeriod) {
    sale(usdApp, "purchase", "production", startOfToday, 500, "USD", 455);
    sale(usdApp, "purchase", "production", now, 1000, "EUR", 1000); // 11.00 USD at the given rates
    sale(usdApp, "purchase", "production", startOfToday.addSecs(-1), 700, "USD", 636);
    sale(usdApp, "purchase", "production", now.addSecs(1), 800, "USD", 727);
    sale(usdApp, "purchase", "sandbox", now.addSecs(-5), 9900, "USD", 9000);
    sale(usdApp, "purchase", "Production", now.addSecs(-5), 3200, "USD", 2909);
    // The only sale of plainApp, inside every period tested, so its expected total is -50
    // throughout.
    sale(plainApp, "refund", "production", now.addSecs(-60), -50, "EUR", -50);
    sale(unlistedApp, "purchase", "production", now.addSecs(-5), 4200, "USD", 3818);
    const std::vector<TrackedApp> listed = {usdApp, plainApp};

    struct Case {
        RevenuePeriod period;
        qint64 dollars;
        qint64 euros;
    };
    // Today holds the 500 at midnight and the converted 1100, 1600 in all. The two longer periods
    // add the 700 from one second before midnight, which makes 2300.
    for (const Case& c : {Case{RevenuePeriod::today, 1600, -50}, Case{RevenuePeriod::last7, 2300, -50},
                          Case{RevenuePeriod::allTime, 2300, -50}}) {
        SCOPED_TRACE(storedText(c.period).toStdString());
        // The base currency goes in as lower-case "eur" while plainApp's total is expected in
        // "EUR", so the case of the code must not matter.
        const QHash<QUuid, Money> revenue =
            revenueByApp(listed, c.period, rates, store->mainContext(), "eur", now, calendar);
        EXPECT_EQ(revenue.size(), 2);
        EXPECT_EQ(revenue.value(usdApp.id), (Money{c.dollars, "USD"}));
        EXPECT_EQ(revenue.value(plainApp.id), (Money{c.euros, "EUR"}));
    }
    // With now moved back a year, every stored sale lies in the future and the total is zero. It
    // is still in USD: the base currency, here one without a rate, has no bearing on an app that
    // has its own.
    const QHash<QUuid, Money> none = revenueByApp({unlistedApp}, RevenuePeriod::today, rates,
                                                  store->mainContext(), "gbp", now.addYears(-1), calendar);
    EXPECT_EQ(none.value(unlistedApp.id), (Money{0, "USD"}));
}

// A history large enough to be read by several threads at once sums, converted sale by sale, to what each
// sale's own conversion gives, the future left out.
TEST_F(StoredRevenue, AllTimeOfALargeHistoryEqualsEachSaleConverted) {
    const std::vector<TrackedApp> listed = {usdApp, plainApp};
    StoreContext& context = store->mainContext();
    context.write([&] {
        for (int i = 0; i < 25'000; ++i) {
            // Two sales in three go to usdApp; of the multiples of 3, the odd ones go to plainApp
            // and the even ones to unlistedApp: 3 is plain, 6 is unlisted.
            const TrackedApp& app = i % 3 ? usdApp : (i % 2 ? plainApp : unlistedApp);
            // Sales are seven hours apart, going back about twenty years. Every tenth is a refund
            // with a negative amount. Every fourth is in EUR, which gives usdApp sales to convert;
            // plainApp has only odd indexes, so all of its sales are in USD and need converting
            // too.
            sale(app, i % 10 ? "renewal" : "refund", "production", now.addSecs(3600 - 7LL * 3600 * i),
                 (i % 10 ? 1 : -1) * (100 + i % 977), i % 4 ? "USD" : "EUR", 100 + i % 977);
        }
    });
    QHash<QUuid, qint64> expected;
    // Converts before adding, because minor units are whole and rounding makes the order count:
    // 105 US cents at 1.1 are 95.45 euro cents, so two such sales rounded singly give 190, but 191
    // if added first. The environment needs no check, as every sale above is in production.
    for (const SaleEvent& stored : context.sales()) {
        const auto app = std::find_if(listed.begin(), listed.end(),
                                      [&](const TrackedApp& each) { return each.id == stored.appID; });
        if (app != listed.end() && stored.occurredAt <= now)
            expected[app->id] += stored.appAmount(rates, &*app, defaults).minor;
    }
    const QHash<QUuid, Money> revenue =
        revenueByApp(listed, RevenuePeriod::allTime, rates, context, "EUR", now, calendar);
    EXPECT_EQ(revenue.value(usdApp.id), (Money{expected.value(usdApp.id), "USD"}));
    EXPECT_EQ(revenue.value(plainApp.id), (Money{expected.value(plainApp.id), "EUR"}));
}

TEST_F(StoredRevenue, SummaryOfOneApp) {
    const QDateTime saleTime = now.addDays(-2);
    sale(usdApp, "purchase", "production", saleTime, 1000, "USD", 909);
    sale(usdApp, "refund", "production", saleTime.addSecs(3600), -500, "USD", -455);
    sale(usdApp, "renewal", "sandbox", saleTime.addSecs(7200), 800, "USD", 727);
    sale(unlistedApp, "purchase", "production", now, 4200, "USD", 3818);
    const AppRevenueSummary summary =
        appRevenueSummary(usdApp, store->mainContext(), rates, defaults, now, calendar);
    EXPECT_EQ(summary.currency, QStringLiteral("USD"));
    // 1000 less the refund of 500; the sandbox renewal and the other app's sale do not count.
    EXPECT_EQ(summary.total, 500);
    EXPECT_EQ(summary.last30.current, 500);
    // The refund an hour later and the sandbox renewal two hours later do not move the last sale:
    // it stays at the purchase.
    EXPECT_EQ(summary.lastSaleAt, saleTime);
    // An app without sales still gets a summary: the base currency, zeros and no last sale.
    const AppRevenueSummary plain =
        appRevenueSummary(plainApp, store->mainContext(), rates, defaults, now, calendar);
    EXPECT_EQ(plain.currency, QStringLiteral("EUR"));
    EXPECT_EQ(plain.total, 0);
    EXPECT_EQ(plain.last30.current, 0);
    EXPECT_EQ(plain.lastSaleAt, std::nullopt);
}

// The one read for every app gives what each app's own read gives: converted, odd environments kept,
// sandbox and test and unlisted apps left out.
TEST_F(StoredRevenue, SummariesOfEveryAppInOneRead) {
    // Forty days back is outside the last 30 days but inside the 30 before them, so this sale
    // counts in total and last30.previous, not in last30.current.
    sale(usdApp, "purchase", "production", now.addDays(-40), 700, "USD", 636);
    sale(usdApp, "purchase", "production", now.addDays(-1), 1000, "EUR", 1000); // 11.00 USD
    sale(usdApp, "refund", "production", now.addSecs(-60), -300, "USD", -273);
    sale(usdApp, "purchase", "staging", now.addDays(-2), 200, "USD", 182);
    sale(usdApp, "purchase", "sandbox", now.addDays(-2), 9900, "USD", 9000);
    sale(plainApp, "renewal", "test", now.addDays(-2), 500, "EUR", 500);
    sale(unlistedApp, "purchase", "production", now, 4200, "USD", 3818);

    const QHash<QUuid, AppRevenueSummary> all =
        appRevenueSummaries({usdApp, plainApp}, store->mainContext(), rates, "EUR", now, calendar);
    // plainApp has nothing but a test sale, yet must have an entry, with a total of zero.
    ASSERT_EQ(all.size(), 2);
    // On a const QHash, operator[] returns a value and inserts nothing; binding it to a reference
    // keeps that value alive to the end of the test.
    const AppRevenueSummary& usd = all[usdApp.id];
    EXPECT_EQ(usd.total, 700 + 1100 - 300 + 200);
    EXPECT_EQ(usd.last30.current, 1100 - 300 + 200);
    EXPECT_EQ(usd.last30.previous, 700);
    EXPECT_EQ(usd, appRevenueSummary(usdApp, store->mainContext(), rates, defaults, now, calendar));
    EXPECT_EQ(all[plainApp.id],
              appRevenueSummary(plainApp, store->mainContext(), rates, defaults, now, calendar));
    EXPECT_EQ(all[plainApp.id].total, 0);
}
