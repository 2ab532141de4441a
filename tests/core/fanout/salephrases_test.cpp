#include "model/salephrases.h"

#include "core/fanout/islanditem.h"
#include "core/fanout/islanditemtotal.h"

#include <gtest/gtest.h>

TEST(SalePhrases, KindLabelReadsTheBillingPeriodFromTheProduct) {
    struct Case {
        SaleKind kind;
        std::optional<QString> product;
        QString label;
    };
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
