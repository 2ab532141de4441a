#include "providers/googleplay/googleplayadapter.h"

#include <gtest/gtest.h>

namespace {

JSONValue json(const char* text) {
    return *JSONValue::parse(QByteArray(text));
}

TEST(GoogleMoney, MinorUnitsFromUnitsAndNanos) {
    struct Case {
        const char* money;
        std::optional<qint64> minor;
        const char* currency;
    };
    const Case cases[] = {
        {R"({"currencyCode":"usd","units":"4","nanos":990000000})", 499, "USD"},
        {R"({"currencyCode":"USD","units":4,"nanos":999999999})", 499, "USD"},
        {R"({"currencyCode":"JPY","units":"12","nanos":999999999})", 12, "JPY"},
        {R"({"currencyCode":"KWD","units":"1","nanos":500000000})", 1500, "KWD"},
        {R"({"currencyCode":"EUR","nanos":-990000000})", -99, "EUR"},
        {R"({"currencyCode":"EUR","units":"-3","nanos":"x"})", -300, "EUR"},
        {R"({"currencyCode":"EUR","units":"92233720368547759"})", std::nullopt, nullptr},
        {R"({"currencyCode":"EUR","units":"92233720368547758","nanos":999999999})", std::nullopt, nullptr},
        {R"({"units":"4"})", std::nullopt, nullptr},
        {R"("4.99 USD")", std::nullopt, nullptr},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.money);
        const auto money = googleMoneyMinor(json(testCase.money));
        ASSERT_EQ(money.has_value(), testCase.minor.has_value());
        if (money) {
            EXPECT_EQ(money->minorUnits, *testCase.minor);
            EXPECT_EQ(money->currency, testCase.currency);
        }
    }
}

TEST(GooglePlayOrder, ProductCountryAndDedupeKey) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::googlePlay;
    draft.kind = SaleKind::subscriptionStarted;
    draft.country = "FR";
    draft.productName = "from the push";
    draft.lookup = "com.example.app|sub:t";

    const SaleEventDraft byID =
        GooglePlayAdapter::applyOrder(json(R"({"lineItems":[{"productId":"pro"}]})"), "GPA.9", draft);
    EXPECT_EQ(byID.productName, "pro");
    EXPECT_EQ(byID.country, std::nullopt) << "an order without a buyer address clears the country";
    EXPECT_EQ(byID.dedupeKey, "gp:GPA.9") << "also without a total";
    EXPECT_EQ(byID.amountMinor, 0);
    EXPECT_EQ(byID.lookup, draft.lookup);

    const SaleEventDraft bare = GooglePlayAdapter::applyOrder(json("{}"), "GPA.9", draft);
    EXPECT_EQ(bare.productName, "from the push");

    SaleEventDraft refund = draft;
    refund.kind = SaleKind::refund;
    refund.dedupeKey = "refund:gp:GPA.9";
    const SaleEventDraft notCharged = GooglePlayAdapter::applyOrder(
        json(
            R"({"total":{"currencyCode":"USD","units":"5"},"orderHistory":{"refundEvent":{"refundReason":"OTHER"}}})"),
        "GPA.9", refund);
    EXPECT_EQ(notCharged.kind, SaleKind::refund);
    EXPECT_EQ(notCharged.dedupeKey, "refund:gp:GPA.9");
    EXPECT_EQ(notCharged.amountMinor, 0)
        << "a refund takes its amount from the refund, never the order total";
}

} // namespace
