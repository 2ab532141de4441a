/*
 * Feeds Whop webhook events to WhopAdapter and compares the sale drafts that come out. The clock
 * is fixed at `nowSeconds`, which makes fallback dates and the signature window repeatable. The
 * event and amount tests call the parser directly, while the signature test signs a body and sends
 * it through `verifyAndParse`, so key handling, window and environment are checked together.
 * Expected drafts start from `sale`, and a row changes only the fields in which it differs;
 * refusals arrive as thrown ProviderErrors.
 */
#include "providers/whop/whopadapter.h"

#include "providers/providererror.h"
#include "support/adapterdrafts.h"
#include "support/drafttexts.h"
#include "support/standardwebhooksigner.h"

#include <gtest/gtest.h>

namespace {

// Unix seconds, twelve hours after the time that `event` puts into its envelopes. Signing and the
// adapter's clock share it, so a row is stale only when it adds its own offset.
constexpr qint64 nowSeconds = 1767225600;
// Base64 text, so a wrong reading of it as a Standard Webhooks key would give other bytes.
const QByteArray storedSecret = "ws_" + QByteArray("whop-test-key-bytes").toBase64();

WhopAdapter adapter() {
    return WhopAdapter([] { return at(nowSeconds); });
}

QList<SaleEventDraft> parse(const std::string& json) {
    // The parse result is dereferenced unchecked, so the JSON in the tables must be well formed.
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)),
                                SaleEnvironment::production);
}

std::string event(const std::string& type, const std::string& data) {
    return typedEvent(type, "2025-12-31T12:00:00Z", data);
}

SaleEventDraft sale(SaleKind kind, qint64 amount, const QString& eventID) {
    // 1767182400 is the envelope time written by `event`, in Unix seconds. Rows whose data carries
    // no date expect it, so the two must change together.
    return expectedDraft(ProviderKind::whop, "whop", kind, amount, eventID, "USD", at(1767182400));
}

TEST(WhopEvents, EachTypeBecomesItsDraft) {
    const struct {
        const char* name;
        // The billing reason picks the kind: "subscription_create" starts a subscription,
        // "subscription" renews one, and "one_time" or no reason is a purchase. "final_amount"
        // wins over "total", so 9.99 beats 12. The currency may come from inside the total.
        std::string json;
        // An empty list means that the event is accepted but is no sale: a zero or unreadable
        // payment, a pending refund, a dispute update. A new dispute without an amount still gives
        // a draft, with amount 0. Refund amounts lose their sign, -4.00 becoming 400.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"first payment, amount object, lower-case currency",
         event("payment.succeeded", R"({"id":"p1","currency":"usd","total":{"amount":"12.50"},
             "billing_reason":"subscription_create","billing_address":{"country":"us"},
             "line_items":[{"product_title":"Pro","label":"Pro monthly"}],"paid_at":"2025-12-31T11:00:00Z",
             "created_at":"2025-12-31T10:00:00Z"})"),
         {with(sale(SaleKind::subscriptionStarted, 1250, "pay:p1"),
               [](SaleEventDraft& d) {
                   d.country = "US";
                   // "product_title" is preferred to "label", which would have given "Pro
                   // monthly".
                   d.productName = "Pro";
                   // "paid_at" is preferred to "created_at": one hour before the envelope's noon,
                   // not two.
                   d.occurredAt = at(1767178800);
               })}},
        {"number total, subscription renewal, label, dated by created_at",
         event("payment.succeeded",
               R"({"id":"p1","currency":"usd","total":12.5,"billing_reason":"subscription",
             "line_items":[{"label":"Pro monthly"}],"created_at":"2025-12-31T10:00:00Z"})"),
         {with(sale(SaleKind::renewal, 1250, "pay:p1"),
               [](SaleEventDraft& d) {
                   d.productName = "Pro monthly";
                   d.occurredAt = at(1767175200);
               })}},
        {"final amount, currency of the total, product title",
         event("payment.succeeded",
               R"({"id":"p1","total":{"currency":"usd","amount":12},"final_amount":"9.99",
             "billing_reason":"one_time","product":{"title":"Lifetime"}})"),
         {with(sale(SaleKind::purchase, 999, "pay:p1"),
               [](SaleEventDraft& d) { d.productName = "Lifetime"; })}},
        {"no minor digits",
         event("payment.succeeded", R"({"id":"p1","currency":"jpy","total":" 12.50\t"})"),
         {with(sale(SaleKind::purchase, 13, "pay:p1"), [](SaleEventDraft& d) { d.currency = "JPY"; })}},
        {"no currency anywhere",
         event("payment.succeeded", R"({"id":"p1","total":"3"})"),
         {with(sale(SaleKind::purchase, 300, "pay:p1"), [](SaleEventDraft& d) { d.currency = ""; })}},
        {"unreadable amount",
         event("payment.succeeded", R"({"id":"p1","currency":"usd","total":"free"})"),
         {}},
        {"zero", event("payment.succeeded", R"({"id":"p1","currency":"usd","total":"0.00"})"), {}},
        {"succeeded refund",
         event("refund.updated", R"({"id":"r1","status":"succeeded","currency":"usd","amount":"-4.00"})"),
         {sale(SaleKind::refund, 400, "refund:r1")}},
        {"pending refund", event("refund.created", R"({"id":"r1","status":"pending","amount":"4"})"), {}},
        {"dispute without amount",
         event("dispute.created", R"({"id":"d1","currency":"usd"})"),
         {sale(SaleKind::chargeback, 0, "dispute:d1")}},
        {"dispute update", event("dispute.updated", R"({"id":"d1","currency":"usd","amount":"4"})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
    // With no date in the data or the envelope, the draft takes the adapter's clock.
    EXPECT_EQ(parse(R"({"type":"dispute.created","data":{"id":"d"}})")[0].occurredAt, at(nowSeconds));
    const struct {
        const char* json;
        // The second payload has an unknown type and no id, and the id is what gets reported, so
        // it is required whatever the type.
        ProviderError error;
    } failures[] = {
        {R"({"data":{"id":"d"}})", ProviderError::malformedPayload("missing type")},
        {R"({"type":"x.y","data":{}})", ProviderError::malformedPayload("missing data.id")},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.json);
        try {
            parse(c.json);
            // Reached only when the parser returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(WhopAmounts, MajorUnitsToMinor) {
    const struct {
        const char* json;
        const char* currency;
        // An amount inside an object must be text: "19.99" gives 1999 there, the number 19.99
        // nothing. Outside an object both forms are read. The value true is refused, though
        // JSONValue's own number readers take it as 1.
        std::optional<qint64> amount;
    } cases[] = {
        {R"({"amount":"19.99"})", "USD", 1999},
        {R"("19.99")", "USD", 1999},
        {"19.99", "USD", 1999},
        {R"({"amount":19.99})", "USD", std::nullopt},
        {"true", "USD", std::nullopt},
        {R"("abc")", "USD", std::nullopt},
        {R"("1.005")", "KWD", 1005},
        {"null", "USD", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(WhopAdapter::amountMinor(*JSONValue::parse(c.json), c.currency), c.amount);
    }
}

TEST(WhopSignature, TheTrimmedTextIsTheKey) {
    const QByteArray body = QByteArray::fromStdString(event("dispute.created", R"({"id":"d"})"));
    // Without "ws_" the rest of the secret is valid Base64. Signing with its decoded bytes must
    // fail, which shows that the key is the text itself, prefix included.
    const QByteArray decoded = QByteArray::fromBase64(storedSecret.mid(3));
    const struct {
        const char* name;
        HttpHeaders headers;
        // Empty when the delivery must be accepted; the rows that expect an error never reach the
        // environment check.
        std::optional<ProviderError> error;
        // Only "sandbox" selects the sandbox; "test" counts as production.
        SaleEnvironment environment;
    } cases[] = {
        {"sandbox", standardWebhookHeaders(storedSecret, body, nowSeconds, "env=sandbox"), std::nullopt,
         SaleEnvironment::sandbox},
        {"test is not a Whop word", standardWebhookHeaders(storedSecret, body, nowSeconds, "env=test"),
         std::nullopt, SaleEnvironment::production},
        {"decoded form",
         standardWebhookHeaders(decoded, body, nowSeconds),
         ProviderError::invalidSignature(),
         {}},
        {"stale",
         standardWebhookHeaders(storedSecret, body, nowSeconds + 301),
         ProviderError::timestampOutOfTolerance(),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The headers were signed with the bare secret, so the added tab and line ending pass
            // only if they are trimmed.
            const auto drafts = adapter().verifyAndParse(c.headers, body, "\t" + storedSecret + "\r\n");
            ASSERT_EQ(drafts.size(), 1);
            EXPECT_EQ(drafts[0].environment, c.environment);
            EXPECT_FALSE(c.error) << "accepted";
        } catch (const ProviderError& error) {
            // An unexpected error in a row that should pass is caught here too, since it differs
            // from the empty optional.
            EXPECT_EQ(std::optional(error), c.error);
        }
    }
    try {
        // Signature and time are both good here, so the absent secret is the only reason to
        // refuse.
        adapter().verifyAndParse(standardWebhookHeaders(storedSecret, body, nowSeconds), body, std::nullopt);
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::missingSecret());
    }
}

} // namespace
