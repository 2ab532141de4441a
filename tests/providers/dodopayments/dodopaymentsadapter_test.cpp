/*
 * Checks which drafts DodoPaymentsAdapter makes from its events and which signed deliveries it
 * accepts. The event tests call parseEvent with the environment given as production; the signature
 * test calls verifyAndParse, where the environment is worked out from the delivery. Each adapter
 * gets a clock fixed at nowSeconds, which makes both the age check on signatures and the time of
 * an undated event repeatable.
 */
#include "providers/dodopayments/dodopaymentsadapter.h"

#include "providers/providererror.h"
#include "support/adapterdrafts.h"
#include "support/drafttexts.h"
#include "support/standardwebhooksigner.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 nowSeconds = 1767225600;
const QByteArray keyBytes = "dodo-test-signing-key-bytes!";
// The key is stored as text, but signatures are made with the decoded bytes. keyBytes must stay
// declared above this line, since it is read while the file's constants are initialised in order.
const QByteArray storedSecret = "whsec_" + keyBytes.toBase64();

DodoPaymentsAdapter adapter() {
    return DodoPaymentsAdapter([] { return at(nowSeconds); });
}

QList<SaleEventDraft> parse(const std::string& json) {
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)),
                                SaleEnvironment::production);
}

std::string event(const std::string& type, const std::string& data) {
    return typedEvent(type, "2025-12-31T12:00:00Z", data);
}

SaleEventDraft sale(SaleKind kind, qint64 amount, const QString& eventID) {
    // 1767182400 is 2025-12-31T12:00:00Z, the timestamp event() writes, twelve hours before
    // nowSeconds.
    return expectedDraft(ProviderKind::dodoPayments, "dodo", kind, amount, eventID, "USD", at(1767182400));
}

TEST(DodoPaymentsEvents, EachTypeBecomesItsDraft) {
    // A charge_type decides the kind when present: "renewal" is a renewal even without a
    // subscription. When it is missing, a subscription_id makes a renewal and a null one a
    // purchase. A payment of 0 or without a total gives no draft, whereas a refund without an
    // amount is kept with 0. The cancellation event is matched by its exact spelling with two l's.
    const struct {
        const char* name;
        std::string json;
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"new subscription payment",
         event("payment.succeeded", R"({"payment_id":"pay_1","total_amount":1999,"currency":"usd",
             "charge_type":"new","subscription_id":"sub_1","billing":{"country":"in"},
             "product_cart":[{"name":"Pro"}],"customer":{"email":"raj@example.com"},
             "created_at":"2025-12-31T11:00:00Z"})"),
         {with(sale(SaleKind::subscriptionStarted, 1999, "pay:pay_1"),
               [](SaleEventDraft& d) {
                   d.country = "IN";
                   d.productName = "Pro";
                   d.customerHint = u"r•••@example.com"_qs;
                   // The payment's own created_at, 11:00, wins over the event's timestamp of
                   // 12:00, so the time is 3600 seconds earlier than in sale().
                   d.occurredAt = at(1767178800);
               })}},
        {"no charge type, a subscription",
         event("payment.succeeded",
               R"({"payment_id":"pay_1","total_amount":"5","currency":"usd","subscription_id":"sub_1"})"),
         {sale(SaleKind::renewal, 5, "pay:pay_1")}},
        {"no charge type, null subscription",
         event("payment.succeeded",
               R"({"payment_id":"pay_1","total_amount":5,"currency":"usd","subscription_id":null})"),
         {sale(SaleKind::purchase, 5, "pay:pay_1")}},
        {"explicit renewal",
         event("payment.succeeded",
               R"({"payment_id":"p","total_amount":5,"currency":"usd","charge_type":"renewal"})"),
         {sale(SaleKind::renewal, 5, "pay:p")}},
        {"total of 0", event("payment.succeeded", R"({"payment_id":"pay_1","total_amount":0})"), {}},
        {"no total", event("payment.succeeded", R"({"payment_id":"pay_1"})"), {}},
        {"no payment id", event("payment.succeeded", R"({"total_amount":5})"), {}},
        {"refund without amount",
         event("refund.succeeded", R"({"refund_id":"ref_1","currency":"usd"})"),
         {sale(SaleKind::refund, 0, "refund:ref_1")}},
        {"dispute",
         event("dispute.opened", R"({"dispute_id":"dis_1","amount":-700,"currency":"usd"})"),
         {sale(SaleKind::chargeback, 700, "dispute:dis_1")}},
        {"cancellation",
         event("subscription.cancelled", R"({"subscription_id":"sub_1","currency":"usd"})"),
         {sale(SaleKind::cancellation, 0, "cancel:sub_1")}},
        {"cancellation spelled with one l",
         event("subscription.canceled", R"({"subscription_id":"sub_1"})"),
         {}},
        {"refund without id", event("refund.succeeded", R"({"amount":5})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
    // With neither a timestamp nor a created_at the adapter's clock gives the time.
    EXPECT_EQ(parse(R"({"type":"dispute.opened","data":{"dispute_id":"d"}})")[0].occurredAt, at(nowSeconds));
    try {
        parse(R"({"data":{}})");
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("missing type"));
    }
}

TEST(DodoPaymentsSignature, StandardWebhooks) {
    const QByteArray body = QByteArray::fromStdString(event("dispute.opened", R"({"dispute_id":"d"})"));
    // The body is the same in every row, so the environment can only come from the env text given
    // to the header helper. Only "env=test" means test; "env=sandbox" stays production. One row
    // signs with the stored text instead of the decoded key and must fail, and a signature 301
    // seconds old is too old.
    const struct {
        const char* name;
        HttpHeaders headers;
        std::optional<QByteArray> secret;
        std::optional<ProviderError> error;
        // Compared only for accepted deliveries; rows that expect an error leave it as {}, since
        // the throw skips the comparison.
        SaleEnvironment environment;
    } cases[] = {
        {"test mode", standardWebhookHeaders(keyBytes, body, nowSeconds, "env=test"), storedSecret,
         std::nullopt, SaleEnvironment::test},
        {"sandbox is not a Dodo word", standardWebhookHeaders(keyBytes, body, nowSeconds, "env=sandbox"),
         " " + storedSecret + "\n", std::nullopt, SaleEnvironment::production},
        {"the secret's own text is not the key",
         standardWebhookHeaders(storedSecret, body, nowSeconds),
         storedSecret,
         ProviderError::invalidSignature(),
         {}},
        {"stale",
         standardWebhookHeaders(keyBytes, body, nowSeconds - 301),
         storedSecret,
         ProviderError::timestampOutOfTolerance(),
         {}},
        {"no secret",
         standardWebhookHeaders(keyBytes, body, nowSeconds),
         std::nullopt,
         ProviderError::missingSecret(),
         {}},
        {"no headers", {}, storedSecret, ProviderError::missingHeader("webhook-id"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto drafts = adapter().verifyAndParse(c.headers, body, c.secret);
            ASSERT_EQ(drafts.size(), 1);
            EXPECT_EQ(drafts[0].environment, c.environment);
            EXPECT_FALSE(c.error) << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(std::optional(error), c.error);
        }
    }
}

} // namespace
