/*
 * Checks ShopifyAdapter's signature test, its mapping of four webhook topics to drafts and its
 * choice between shop money and the fallback values. Whole deliveries go through outcome() to
 * verifyAndParse, which finds the topic in a header; the mapping tests skip verification and hand
 * the topic to the static parseEvent. Expected drafts come from shopifyDraft(), and rows adjust
 * just the members that differ. The last test calls shopMoney alone to pin how amount and currency
 * are picked.
 */
#include "providers/shopify/shopifyadapter.h"

#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray secret = "shpss_5f2c9a1b7e";
// Has a total above zero and a currency, because a paid order lacking either makes no draft and
// the "1 drafts" rows would fail.
const QByteArray body = R"({"id":820982911946154508,"total_price":"19.99","currency":"usd"})";

// Python's HMAC in hex, as the base64 the header carries.
QString shopifySignature(const QByteArray& key, const QByteArray& message) {
    // The hex is first turned back into its 32 bytes, which gives 44 base64 characters. Encoding
    // the 64 hex digits as text would give 88 and match nothing.
    return QString::fromLatin1(QByteArray::fromHex(pythonHmacHex(key, message)).toBase64());
}

// Returns the number of drafts or the error's text, so that a delivery accepted without a sale, "0
// drafts", differs from a refused one. The word stays plural for one draft.
std::string outcome(const HttpHeaders& headers, const std::optional<QByteArray>& stored,
                    const QByteArray& delivery = body) {
    try {
        return std::to_string(ShopifyAdapter().verifyAndParse(headers, delivery, stored).size()) + " drafts";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

TEST(ShopifyVerification, Base64HmacOfTheBodyUnderTheTrimmedSecret) {
    const std::string invalid = "Webhook signature is invalid.";
    const QString good = shopifySignature(secret, body);
    const QString paid = u"orders/paid"_qs;
    // The order of checks shows in the rows without a topic: a forged signature is reported as
    // invalid, and the missing topic is named once the signature has passed. The broken JSON is
    // signed correctly, so it reaches the parser.
    const struct {
        const char* name;
        // Names match in any letter case and blanks around the value are dropped, but the base64
        // must be complete: chopped(1) removes just the closing "=" and is refused.
        HttpHeaders headers;
        // White space around the secret is trimmed before it becomes the key, so a MAC made with
        // the untrimmed secret fails. A secret of nothing but white space counts as not
        // configured, even if the signature was made with an empty key.
        std::optional<QByteArray> stored;
        // Differs from the common body in one row, where the signature is computed over the same
        // broken text.
        QByteArray delivery;
        std::string outcome;
    } cases[] = {
        {"valid", {{"X-Shopify-Hmac-Sha256", good}, {"X-Shopify-Topic", paid}}, secret, body, "1 drafts"},
        {"names in lower case, value in blanks",
         {{"x-shopify-hmac-sha256", " \t" + good + " "}, {"x-shopify-topic", paid}},
         secret,
         body,
         "1 drafts"},
        {"secret stored with a line break",
         {{"X-Shopify-Hmac-Sha256", good}, {"X-Shopify-Topic", paid}},
         "\n" + secret + "\r\n",
         body,
         "1 drafts"},
        {"untrimmed secret as the key",
         {{"X-Shopify-Hmac-Sha256", shopifySignature(secret + "\n", body)}, {"X-Shopify-Topic", paid}},
         secret + "\n",
         body,
         invalid},
        {"signature of another body",
         {{"X-Shopify-Hmac-Sha256", shopifySignature(secret, body + " ")}, {"X-Shopify-Topic", paid}},
         secret,
         body,
         invalid},
        {"hex instead of base64",
         {{"X-Shopify-Hmac-Sha256", QString::fromLatin1(pythonHmacHex(secret, body))},
          {"X-Shopify-Topic", paid}},
         secret,
         body,
         invalid},
        {"base64 without padding",
         {{"X-Shopify-Hmac-Sha256", good.chopped(1)}, {"X-Shopify-Topic", paid}},
         secret,
         body,
         invalid},
        {"no signature", {{"X-Shopify-Topic", paid}}, secret, body, "Missing header X-Shopify-Hmac-Sha256."},
        {"blank signature",
         {{"X-Shopify-Hmac-Sha256", " \t "}, {"X-Shopify-Topic", paid}},
         secret,
         body,
         "Missing header X-Shopify-Hmac-Sha256."},
        {"valid signature, no topic",
         {{"X-Shopify-Hmac-Sha256", good}},
         secret,
         body,
         "Missing header X-Shopify-Topic."},
        {"forged signature, no topic",
         {{"X-Shopify-Hmac-Sha256", shopifySignature("other", body)}},
         secret,
         body,
         invalid},
        {"topic outside the four",
         {{"X-Shopify-Hmac-Sha256", good}, {"X-Shopify-Topic", "orders/create"}},
         secret,
         body,
         "0 drafts"},
        {"not JSON",
         {{"X-Shopify-Hmac-Sha256", shopifySignature(secret, "{id:1")}, {"X-Shopify-Topic", paid}},
         secret,
         "{id:1",
         "Malformed payload: not JSON"},
        {"no secret",
         {{"X-Shopify-Hmac-Sha256", good}, {"X-Shopify-Topic", paid}},
         std::nullopt,
         body,
         "No signing secret configured for this source."},
        {"blank secret with the empty key's MAC",
         {{"X-Shopify-Hmac-Sha256", shopifySignature("", body)}, {"X-Shopify-Topic", paid}},
         QByteArray(" \n"),
         body,
         "No signing secret configured for this source."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.headers, c.stored, c.delivery), c.outcome);
    }
}

QDateTime at(const char* iso) {
    // Converts a time with an offset to UTC, so expected drafts hold UTC whatever form the text
    // has.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// The event id also forms the dedupe key: "order:1001" gives "shopify:order:1001". The change runs
// last and can therefore replace any member set before it.
SaleEventDraft shopifyDraft(SaleKind kind, const QString& eventID, qint64 amount, const QString& currency,
                            const char* time, const std::function<void(SaleEventDraft&)>& change = {}) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::shopify;
    draft.kind = kind;
    draft.providerEventID = eventID;
    draft.dedupeKey = "shopify:" + eventID;
    draft.amountMinor = amount;
    draft.currency = currency;
    draft.occurredAt = at(time);
    // An empty std::function is the default argument, and calling one throws
    // std::bad_function_call.
    if (change)
        change(draft);
    return draft;
}

// The topic is passed separately because the JSON doesn't contain it. The text must be valid JSON,
// as the result is dereferenced unchecked.
QList<SaleEventDraft> parse(const char* topic, const char* json) {
    return ShopifyAdapter::parseEvent(QString::fromLatin1(topic), *JSONValue::parse(QByteArray(json)));
}

TEST(ShopifyEvents, EachTopicBecomesItsDraft) {
    // The first row writes this moment as 11:00 with the offset +01:00, and its created_at is a
    // day earlier, so it also shows that processed_at goes first.
    const char* paidAt = "2026-12-18T10:00:00Z";
    const struct {
        const char* name;
        // Decides which fields are read: dates, for instance, come from cancelled_at for a
        // cancelled order and initiated_at for a dispute. An unlisted topic gives no drafts.
        const char* topic;
        // Amounts are mostly decimal text. A total of "1.005" USD must become 101; worked out in
        // binary floating point, 1.005 × 100 falls just below 100.5 and would round to 100. Yen
        // have no decimals, so "5.00" becomes 5.
        const char* json;
        // In the first refund row two transactions count, 5.00 + 2.50 = 750 minor units; the
        // failed one, the sale, the one without an amount and the entry that is no object are
        // passed over. A currency from the transactions goes before that of the line items. A paid
        // order needs a readable total above zero and a currency, while a cancellation is kept
        // without a currency and a dispute with an unreadable amount is kept at 0. A disputed
        // -15.00 is stored as 1500.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"paid order in shop money, three items, test, billing country",
         "orders/paid",
         R"({"id":1001,"test":true,"processed_at":"2026-12-18T11:00:00+01:00","created_at":"2026-12-17T00:00:00Z",
             "total_price_set":{"shop_money":{"amount":"24.50","currency_code":"eur"},
                                "presentment_money":{"amount":"26.00","currency_code":"USD"}},
             "total_price":"26.00","currency":"USD",
             "billing_address":{"country_code":"de"},"shipping_address":{"country_code":"FR"},
             "line_items":[{"title":"Pro"},{"title":"Extra"},{"title":"More"}]})",
         {shopifyDraft(SaleKind::purchase, "order:1001", 2450, "EUR", paidAt,
                       [](SaleEventDraft& d) {
                           d.environment = SaleEnvironment::test;
                           // The billing address goes before the shipping address, which says FR.
                           d.country = "DE";
                           // The first item's title and the number of the others: three items give
                           // "+2 more". The cancellation row has two items and expects the first
                           // title alone.
                           d.productName = "Pro +2 more";
                       })}},
        {"fallback total and lower-case currency, created_at, shipping country, name of the item",
         "orders/paid",
         R"({"id":"gid://shopify/Order/7","created_at":"2026-12-18T10:00:00Z","total_price":"5.00",
             "currency":"jpy","billing_address":{"zip":"1"},"shipping_address":{"country_code":"jp"},
             "line_items":[{"name":"Pro - Yearly"}]})",
         {shopifyDraft(SaleKind::purchase, "order:gid://shopify/Order/7", 5, "JPY", paidAt,
                       [](SaleEventDraft& d) {
                           // Here the billing address has no country code, so the shipping address
                           // supplies it, upper-cased.
                           d.country = "JP";
                           // The item has no title, so its name is used.
                           d.productName = "Pro - Yearly";
                       })}},
        {"id as whole-number text, two items without names",
         "orders/paid",
         R"({"id":"42","processed_at":"2026-12-18T10:00:00Z","total_price":"1.005","currency":"USD",
             "line_items":[{},{}]})",
         {shopifyDraft(SaleKind::purchase, "order:42", 101, "USD", paidAt)}},
        {"free order", "orders/paid", R"({"id":1,"total_price":"0.00","currency":"USD"})", {}},
        {"order without currency", "orders/paid", R"({"id":1,"total_price":"3.00"})", {}},
        {"order with an unreadable total",
         "orders/paid",
         R"({"id":1,"total_price":"free","currency":"USD"})",
         {}},
        {"refund of the successful refund transactions",
         "refunds/create",
         R"({"id":55,"processed_at":"2026-12-18T10:00:00Z",
             "transactions":[{"kind":"refund","status":"success","amount":"5.00","currency":"eur"},
                             {"kind":"refund","status":"failure","amount":"9.00","currency":"EUR"},
                             {"kind":"sale","status":"success","amount":"9.00","currency":"EUR"},
                             "not an object",
                             {"kind":"refund","status":"success","amount":"2.50"},
                             {"kind":"refund","status":"success"}],
             "refund_line_items":[{"line_item":{"name":"Pro - Monthly"},
                                   "subtotal_set":{"shop_money":{"currency_code":"USD"}}}]})",
         {shopifyDraft(SaleKind::refund, "refund:55", 750, "EUR", paidAt,
                       [](SaleEventDraft& d) { d.productName = "Pro - Monthly"; })}},
        {"refund currency from the line items",
         "refunds/create",
         R"({"id":56,"created_at":"2026-12-18T10:00:00Z",
             "transactions":[{"kind":"refund","status":"success","amount":"3"}],
             "refund_line_items":[{"subtotal_set":{"shop_money":{"currency_code":"gbp"}}}]})",
         {shopifyDraft(SaleKind::refund, "refund:56", 300, "GBP", paidAt)}},
        {"refund without a successful refund transaction",
         "refunds/create",
         R"({"id":57,"transactions":[{"kind":"refund","status":"pending","amount":"3","currency":"USD"}]})",
         {}},
        {"refund without any currency",
         "refunds/create",
         R"({"id":58,"transactions":[{"kind":"refund","status":"success","amount":"3"}]})",
         {}},
        {"cancellation",
         "orders/cancelled",
         R"({"id":9,"cancelled_at":"2026-12-18T10:00:00Z","currency":"cad","total_price":"10.00",
             "line_items":[{"title":"Pro"},{"title":"Other"}]})",
         {shopifyDraft(SaleKind::cancellation, "cancel:9", 0, "CAD", paidAt,
                       [](SaleEventDraft& d) { d.productName = "Pro"; })}},
        {"cancellation without currency",
         "orders/cancelled",
         R"({"id":10,"cancelled_at":"2026-12-18T10:00:00Z"})",
         {shopifyDraft(SaleKind::cancellation, "cancel:10", 0, "", paidAt)}},
        {"dispute of a negative amount",
         "disputes/create",
         R"({"id":77,"amount":"-15.00","currency":"usd","initiated_at":"2026-12-18T10:00:00Z"})",
         {shopifyDraft(SaleKind::chargeback, "dispute:77", 1500, "USD", paidAt)}},
        {"dispute without a readable amount",
         "disputes/create",
         R"({"id":78,"amount":"n/a","currency":"USD","initiated_at":"2026-12-18T10:00:00Z"})",
         {shopifyDraft(SaleKind::chargeback, "dispute:78", 0, "USD", paidAt)}},
        {"topic outside the four",
         "checkouts/create",
         R"({"id":1,"total_price":"3.00","currency":"USD"})",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.topic, c.json)), draftTexts(c.drafts));
    }
}

TEST(ShopifyEvents, EveryTopicNeedsAnID) {
    // The last topic is none of the four and would otherwise return an empty list; that it throws
    // as well shows the id is checked before the topic.
    for (const char* topic :
         {"orders/paid", "refunds/create", "orders/cancelled", "disputes/create", "shop/update"}) {
        SCOPED_TRACE(topic);
        // An id that is null or an array counts as missing, just like an absent one.
        for (const char* json :
             {R"({"total_price":"3.00","currency":"USD"})", R"({"id":null})", R"({"id":[1]})"}) {
            try {
                parse(topic, json);
                // Reached when nothing was thrown. It prints the JSON, and the trace adds the
                // topic.
                ADD_FAILURE() << json;
            } catch (const ProviderError& error) {
                EXPECT_EQ(error, ProviderError::malformedPayload("missing id"));
            }
        }
    }
}

TEST(ShopifyEvents, UndatedEventsHappenNow) {
    // Must be read before parsing, as it is the lower bound for the draft's time.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // "soon" can't be read as a date; the dispute is still kept and gets the current time.
    const auto drafts =
        parse("disputes/create", R"({"id":1,"amount":"1","currency":"USD","initiated_at":"soon"})");
    // Guards the index 0 below.
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_GE(drafts[0].occurredAt, before);
    EXPECT_LE(drafts[0].occurredAt, QDateTime::currentDateTimeUtc());
}

TEST(ShopifyEvents, RefundSumBeyondSixtyFourBitsIsRefused) {
    // Each amount is 9 × 10^18 cents and still fits into a signed 64-bit integer, whose maximum is
    // about 9.22 × 10^18. Their sum of 1.8 × 10^19 doesn't, so it is the addition that is tested
    // and not the conversion of one amount.
    const char* json = R"({"id":1,"transactions":[
        {"kind":"refund","status":"success","amount":"90000000000000000","currency":"USD"},
        {"kind":"refund","status":"success","amount":"90000000000000000","currency":"USD"}]})";
    try {
        parse("refunds/create", json);
        ADD_FAILURE() << "no error";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("amount out of range"));
    }
}

TEST(ShopifyMoney, ShopMoneyFirstThenFallbacks) {
    // Takes the money set as JSON, then the fallback amount and currency, either of which may be
    // absent.
    const auto money = [](const char* set, std::optional<QString> amount, std::optional<QString> currency) {
        return ShopifyAdapter::shopMoney(*JSONValue::parse(QByteArray(set)), amount, currency);
    };
    // With both members present in shop_money the fallbacks 9 and EUR are ignored.
    EXPECT_EQ(money(R"({"shop_money":{"amount":"1.5","currency_code":"usd"}})", "9", "EUR"),
              (Money{150, "USD"}));
    // Each member falls back separately: the amount 1.5 stays and just the currency is taken from
    // the fallback. Kuwaiti dinars have three decimals, so the result is 1500; the fallback amount
    // would have given 9000.
    EXPECT_EQ(money(R"({"shop_money":{"amount":"1.5"}})", "9", "kwd"), (Money{1500, "KWD"}));
    EXPECT_EQ(money("{}", "9", "eur"), (Money{900, "EUR"}));
    // An amount without any currency gives no money at all, and neither does a currency without an
    // amount.
    EXPECT_EQ(money(R"({"shop_money":{"amount":"1.5"}})", "9", std::nullopt), std::nullopt);
    EXPECT_EQ(money(R"({"shop_money":{"currency_code":"USD"}})", std::nullopt, std::nullopt), std::nullopt);
    // A JSON number is not taken as an amount, which must be text. With no fallback nothing is
    // left to use.
    EXPECT_EQ(money(R"({"shop_money":{"amount":1.5,"currency_code":"USD"}})", std::nullopt, std::nullopt),
              std::nullopt);
}

} // namespace
