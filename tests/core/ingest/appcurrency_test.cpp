/*
 * Checks how an app's currency is derived from its sales. The first test covers the pure choice
 * among amounts; the others go through the pipeline, either by an explicit refresh or by ingesting
 * a batch, and then read the app back from the store. addSale() writes a sale directly to the
 * store, past the pipeline, while ingest() goes through it, and the last test depends on that
 * difference.
 */
#include "core/ingest/appcurrency.h"

#include "core/pipelinefixture.h"
#include "support/waitfortask.h"

namespace {

TEST(MostFrequentCurrency, CountThenTotalThenCode) {
    struct Case {
        const char* name;
        QList<CurrencyAmount> amounts;
        std::optional<QString> expected;
    };
    // The count decides first, then the sum of magnitudes, then the alphabet. In the extreme case
    // both currencies have two entries: EUR sums to 2^64 - 2 and USD to 2^63. Both fit an unsigned
    // 64-bit number but not a signed one, where the comparison would go wrong. The smallest value
    // is raised by one because its own magnitude has no signed counterpart.
    const Case cases[] = {
        {"nothing", {}, std::nullopt},
        {"only zero amounts", {{"EUR", 0}, {"USD", 0}}, std::nullopt},
        {"letter case counts together", {{"eur", 100}, {"EUR", 100}, {"USD", 900}}, "EUR"},
        {"more often beats larger", {{"EUR", 1}, {"EUR", 1}, {"USD", 9000}}, "EUR"},
        {"equal counts: larger total", {{"EUR", 100}, {"USD", 900}}, "USD"},
        {"equal counts: larger total first", {{"EUR", 900}, {"USD", 100}}, "EUR"},
        {"all equal: first code", {{"EUR", 100}, {"CHF", 100}}, "CHF"},
        {"magnitudes of refunds", {{"EUR", 300}, {"USD", -500}}, "USD"},
        {"zero amounts do not count", {{"USD", 0}, {"USD", 0}, {"EUR", 5}}, "EUR"},
        {"extreme magnitudes do not overflow",
         {{"EUR", std::numeric_limits<qint64>::max()},
          {"EUR", std::numeric_limits<qint64>::max()},
          {"USD", std::numeric_limits<qint64>::min() + 1},
          {"USD", -1}},
         "EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mostFrequentCurrency(c.amounts), c.expected);
    }
}

class AppCurrencyRefresh : public PipelineFixture {
protected:
    void addSale(const TrackedApp& app, const QString& currency, qint64 secondsAgo,
                 const QString& kind = QStringLiteral("purchase"),
                 const QString& environment = QStringLiteral("production")) {
        SaleEvent sale;
        sale.id = QUuid::createUuid().toString();
        sale.appID = app.id;
        sale.providerRaw = QStringLiteral("stripe");
        sale.kindRaw = kind;
        // Trials and cancellations get 1000 here as well, unlike those stored by the pipeline, so
        // it is their kind and not a zero amount that has to keep them from counting.
        sale.amountMinor = kind == u"refund" ? -1000 : 1000;
        sale.currency = currency;
        sale.baseCurrency = QStringLiteral("EUR");
        sale.environmentRaw = environment;
        sale.occurredAt = clock.now().addSecs(-secondsAgo);
        sale.receivedAt = sale.occurredAt;
        records().insert(sale);
    }
    std::optional<QString> refreshed(const TrackedApp& app) {
        waitForTask(pipeline->refreshAppCurrencies());
        return records().app(app.id)->currencyCode;
    }
};

TEST_F(AppCurrencyRefresh, RevenueDecidesElseAnyMovement) {
    const TrackedApp app = addApp();
    addSale(app, "GBP", 3600, "purchase", "sandbox");
    addSale(app, "GBP", 3600, "renewal", "test");
    addSale(app, "JPY", 3600, "trialStarted");
    addSale(app, "JPY", 3600, "cancellation");
    // One second too old. If it counted, it would be the one live purchase and would win.
    addSale(app, "CHF", appCurrencyWindowSeconds + 1); // outside the window
    EXPECT_EQ(refreshed(app), "GBP");

    const TrackedApp second = addApp();
    addSale(second, "GBP", 3600, "purchase", "sandbox");
    addSale(second, "GBP", 3600, "purchase", "sandbox");
    addSale(second, "USD", 3600, "refund");
    addSale(second, "EUR", appCurrencyWindowSeconds, "purchase", "staging"); // edge counts; unknown = live
    // The two sandbox pounds are more numerous, yet live sales go before them. USD and EUR have
    // one entry of 1000 each, so even with the refund counted the tie falls to the first code,
    // EUR.
    EXPECT_EQ(refreshed(second), "EUR");
}

TEST_F(AppCurrencyRefresh, OnlyAppsWithoutAnAutomaticCurrencyAreFilledIn) {
    // Marked as chosen by hand although no currency is set, so the refresh has to leave it empty.
    const TrackedApp manual = addApp(std::nullopt, true);
    const TrackedApp chosen = addApp(QStringLiteral("CHF"));
    const TrackedApp silent = addApp();
    for (const TrackedApp& app : {manual, chosen, silent})
        addSale(app, "USD", 60, app.id == silent.id ? "trialStarted" : "purchase");

    // The refresh takes no app, so this one run serves the two checks below as well; they just
    // read the result.
    EXPECT_EQ(refreshed(manual), std::nullopt);
    EXPECT_EQ(records().app(chosen.id)->currencyCode, "CHF");
    EXPECT_EQ(records().app(silent.id)->currencyCode, std::nullopt);
}

TEST_F(AppCurrencyRefresh, EachBatchRefreshesAnAutomaticCurrency) {
    const TrackedApp automatic = addApp(QStringLiteral("CHF"));
    const TrackedApp manual = addApp(QStringLiteral("CHF"), true);
    for (const TrackedApp& app : {automatic, manual}) {
        const Source source = addSource(app);
        // Sale ids are made from the event id, so the app's id goes into it to keep the second
        // app's event from passing for a repeat of the first.
        const auto announced =
            ingest({draft("a-" + app.id.toString(), SaleKind::purchase, 1000, "usd")}, source.id);
        ASSERT_EQ(announced.size(), 1);
        // The announcement sees the currency the batch left behind.
        EXPECT_EQ(announced[0].appAmount.currency, app.currencyIsManual ? "CHF" : "USD");
    }
    EXPECT_EQ(records().app(automatic.id)->currencyCode, "USD");
    EXPECT_EQ(records().app(manual.id)->currencyCode, "CHF");
}

// Each batch works from the tallies the last one left, so this walks through everything that must move
// them: new sales, a replaced copy, sales leaving the window, another connection's write and a clock
// that goes back.
TEST_F(AppCurrencyRefresh, TheCurrencyFollowsTheSalesFromBatchToBatch) {
    const TrackedApp app = addApp();
    const Source secondary = addSource(app);
    const Source primary = addSource(app, true);
    const auto sale = [&](const QString& event, const QString& currency, qint64 amount, qint64 secondsAgo,
                          std::optional<QString> dedupeKey = std::nullopt) {
        SaleEventDraft made = draft(event, SaleKind::purchase, amount, currency);
        // Dated from the fixed noon and not from the clock, so a sale grows older when a step
        // moves the clock forward.
        made.occurredAt = noon.addSecs(-secondsAgo);
        made.dedupeKey = std::move(dedupeKey);
        return made;
    };
    // One hour inside the window, so that moving the clock by two hours pushes these sales out.
    const qint64 nearTheEdge = appCurrencyWindowSeconds - 3600;
    struct Step {
        const char* name;
        // Run inside the loop and not while the table is built. Each step starts from the sales
        // the earlier ones left, so their order matters.
        std::function<void()> change;
        QString expected;
    };
    const Step steps[] = {
        {"first count",
         [&] {
             ingest({sale("e1", "EUR", 100, nearTheEdge), sale("e2", "EUR", 100, nearTheEdge)}, secondary.id);
         },
         "EUR"},
        {"new sales",
         [&] {
             // Two sales each now, and 1000 JPY outweigh 200 EUR.
             ingest({sale("y1", "JPY", 500, 0, "order-1"), sale("y2", "JPY", 500, 0)}, secondary.id);
         },
         "JPY"},
        {"a replaced copy leaves", [&] { ingest({sale("g1", "GBP", 100, 0, "order-1")}, primary.id); },
         "EUR"},
        {"sales leave the window",
         [&] {
             clock.advance(7200);
             // g1 is stored already, so this adds no sale; it is there to make a batch run at the
             // new time. The euros are now an hour too old, and 500 JPY beat 100 GBP at one sale
             // each.
             ingest({sale("g1", "GBP", 100, 0)}, primary.id);
         },
         "JPY"},
        {"another connection wrote",
         [&] {
             // The pipeline doesn't see this write happen, so its tallies are out of date until
             // the next batch notices. The new 1000 USD then beat 500 JPY.
             addSale(app, "USD", 0);
             ingest({sale("g1", "GBP", 100, 0)}, primary.id);
         },
         "USD"},
        {"the clock went back",
         [&] {
             // Back at noon the two euro sales are inside the window again and win by count.
             clock.set(noon);
             ingest({sale("g1", "GBP", 100, 0)}, primary.id);
         },
         "EUR"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(records().app(app.id)->currencyCode, step.expected);
    }
}

} // namespace
