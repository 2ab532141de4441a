/*
 * Checks the words and sums that describe a sale, one table of cases per function. Kind labels are
 * built from the sale's kind and product name, totals from the amounts of the sales in an
 * IslandItem, and headline, paid line and subtitle from the whole item. The helpers sale(),
 * phrased() and usdSale() build on one another and fill in just the fields that these functions
 * are tested on.
 */
#include "model/salephrases.h"

#include "core/fanout/islanditem.h"
#include "core/fanout/islanditemtexts.h"
#include "core/fanout/islanditemtotal.h"
#include "support/currentlocale.h"

#include <gtest/gtest.h>

TEST(SalePhrases, KindLabelReadsTheBillingPeriodFromTheProduct) {
    struct Case {
        SaleKind kind;
        std::optional<QString> product;
        QString label;
    };
    // The period is found inside the product name, so "Weekend Bundle" reads as weekly. "Yearly
    // (12 months)" holds both a year and a month and comes out yearly, so the year has to be
    // looked for first. An empty product name is not the same as none: it keeps the separator,
    // giving "Purchase · ". Refunds leave the product out.
    const Case cases[] = {
        {SaleKind::subscriptionStarted, QString("Pro Annual"), "New yearly subscription"},
        {SaleKind::subscriptionStarted, QString("Weekend Bundle"), "New weekly subscription"},
        {SaleKind::subscriptionStarted, std::nullopt, "New subscription"},
        {SaleKind::renewal, QString("Monthly Plan"), "Monthly renewal"},
        {SaleKind::renewal, QString("Yearly (12 months)"), "Yearly renewal"},
        {SaleKind::renewal, std::nullopt, "Renewal"},
        {SaleKind::purchase, std::nullopt, "New purchase"},
        {SaleKind::purchase, QString("Icon Pack"), "Purchase · Icon Pack"},
        {SaleKind::purchase, QString(""), "Purchase · "},
        {SaleKind::refund, QString("Pro Monthly"), "Refund"},
        {SaleKind::trialStarted, std::nullopt, "Trial started"},
        {SaleKind::cancellation, std::nullopt, "Cancellation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(kindLabel(c.kind, c.product), c.label);
    }
}

namespace {

IngestedSale sale(Money appAmount, Money baseAmount) {
    IngestedSale result;
    result.id = QUuid::createUuid().toString();
    result.appAmount = appAmount;
    // The charged amount equals the app amount by default, which means no paid line; phrased()
    // overwrites it where the two should differ.
    result.amount = appAmount;
    result.baseAmount = baseAmount;
    return result;
}

} // namespace

TEST(IslandItemTotal, AppCurrencyWhenSharedElseTheBaseCurrency) {
    struct Case {
        const char* name;
        QList<IngestedSale> sales;
        Money total;
    };
    // When the sales share an app currency, their app amounts add up even if the bases differ: 900
    // + 500 = 1400 USD. With two app currencies the base amounts are added instead: 830 + 700 =
    // 1530 EUR. Codes are compared and returned in upper case, so "usd" gives "USD".
    const Case cases[] = {
        {"one sale: its app amount", {sale({900, "usd"}, {830, "EUR"})}, {900, "USD"}},
        {"one app currency, bases differ",
         {sale({900, "USD"}, {830, "EUR"}), sale({500, "USD"}, {400, "GBP"})},
         {1400, "USD"}},
        {"two app currencies: base amounts in the first base currency",
         {sale({900, "USD"}, {830, "eur"}), sale({700, "EUR"}, {700, "EUR"})},
         {1530, "EUR"}},
        {"a refund lowers the total",
         {sale({900, "USD"}, {900, "USD"}), sale({-400, "USD"}, {-400, "USD"})},
         {500, "USD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(islandItemTotal(IslandItem{QUuid::createUuid(), c.sales, std::nullopt}), c.total);
    }
}

namespace {

IngestedSale phrased(const QString& app, SaleKind kind, Money charged, Money appAmount, Money baseAmount) {
    IngestedSale result = sale(appAmount, baseAmount);
    result.appName = app;
    result.kind = kind;
    result.amount = charged;
    return result;
}

IngestedSale usdSale(const QString& app, SaleKind kind = SaleKind::purchase, qint64 minor = 900) {
    return phrased(app, kind, {minor, "USD"}, {minor, "USD"}, {minor, "USD"});
}

} // namespace

TEST(IslandItemTexts, HeadlinePaidLineAndSubtitle) {
    // Under this locale euros read as 9,00 € with a no-break space, while dollars keep the form
    // $9.75. The expected strings below rely on both.
    CurrentLocale german("de_DE");
    struct Case {
        const char* name;
        QList<IngestedSale> sales;
        QString headline;
        std::optional<QString> paidLine;
        QString subtitle;
    };
    // A paid line appears for a single sale that was charged a non-zero amount in a currency other
    // than the app's. Merged sales show the sum: 0 + 0 - 100 + 900 gives +$8.00, even with a trial
    // among them. The subtitle counts the sales but names each app once, in order of first
    // appearance and up to three, so A, B, A, C, D becomes "5 sales · A, B, C".
    const Case cases[] = {
        {"a USD app paid in EUR",
         {phrased("Atlas", SaleKind::purchase, {900, "EUR"}, {975, "USD"}, {900, "EUR"})},
         "+$9.75",
         QString("paid 9,00\u00A0€"),
         "Atlas · New purchase"},
        {"paid in the app's currency", {usdSale("Atlas")}, "+$9.00", std::nullopt, "Atlas · New purchase"},
        {"paid nothing in another currency",
         {phrased("Atlas", SaleKind::purchase, {0, "EUR"}, {0, "USD"}, {0, "EUR"})},
         "+$0.00",
         std::nullopt,
         "Atlas · New purchase"},
        {"a refund", {usdSale("Atlas", SaleKind::refund, -499)}, "-$4.99", std::nullopt, "Atlas · Refund"},
        {"a trial",
         {usdSale("Atlas", SaleKind::trialStarted, 0)},
         "Trial",
         std::nullopt,
         "Atlas · Trial started"},
        {"a cancellation",
         {usdSale("Atlas", SaleKind::cancellation, 0)},
         "Canceled",
         std::nullopt,
         "Atlas · Cancellation"},
        {"merged USD and EUR apps: the base sum",
         {phrased("A", SaleKind::purchase, {900, "USD"}, {900, "USD"}, {830, "EUR"}),
          phrased("B", SaleKind::purchase, {500, "EUR"}, {500, "EUR"}, {500, "EUR"})},
         "+13,30\u00A0€",
         std::nullopt,
         "2 sales · A, B"},
        {"merged in one app currency over different bases",
         {phrased("A", SaleKind::purchase, {900, "USD"}, {900, "USD"}, {830, "EUR"}),
          phrased("A", SaleKind::purchase, {500, "USD"}, {500, "USD"}, {400, "GBP"})},
         "+$14.00",
         std::nullopt,
         "2 sales · A"},
        {"merged trials never read Trial",
         {usdSale("A", SaleKind::trialStarted, 0), usdSale("A", SaleKind::cancellation, 0),
          usdSale("B", SaleKind::refund, -100), usdSale("C")},
         "+$8.00",
         std::nullopt,
         "4 sales · A, B, C"},
        {"five sales of four apps name the first three",
         {usdSale("A"), usdSale("B"), usdSale("A"), usdSale("C"), usdSale("D")},
         "+$45.00",
         std::nullopt,
         "5 sales · A, B, C"},
        {"seven sales of one app", QList<IngestedSale>(7, usdSale("Atlas")), "+$63.00", std::nullopt,
         "7 sales · Atlas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IslandItem item{QUuid::createUuid(), c.sales, std::nullopt};
        EXPECT_EQ(islandItemHeadline(item), c.headline);
        EXPECT_EQ(islandItemPaidLine(item), c.paidLine);
        EXPECT_EQ(islandItemSubtitle(item), c.subtitle);
    }
}

TEST(IslandItemTexts, NamesFromOutsideStayPlainText) {
    const IslandItem item{QUuid::createUuid(), {usdSale("<b>x</b>")}, std::nullopt};
    // The tags come through unescaped, so whatever displays the subtitle has to treat it as plain
    // text and not as markup.
    EXPECT_EQ(islandItemSubtitle(item), "<b>x</b> · New purchase");
}
