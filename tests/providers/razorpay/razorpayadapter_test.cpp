/*
 * Checks how RazorpayAdapter turns webhook JSON into sale drafts, verifies a body's signature and
 * audits a key. The event table calls parseEvent without headers or a secret, while the signature
 * table calls verifyAndParse and so covers checking and parsing together. Both tables build their
 * JSON with event(), which stamps one fixed time on the envelope. Expected signatures come from
 * pythonHmacHex and not from the adapter, so a mistake in its own computation can't cancel itself
 * out.
 */
#include "providers/razorpay/razorpayadapter.h"

#include "providers/providererror.h"
#include "support/adapterdrafts.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

namespace {

// Lies 600 seconds after the payments' created_at of 1767225000, so the time in a draft shows
// which of the two was used.
constexpr qint64 eventSeconds = 1767225600;
const QByteArray secret = "rzp_webhook_secret";

QList<SaleEventDraft> parse(const std::string& json) {
    // The parse result is dereferenced unchecked, so callers must pass valid JSON.
    return RazorpayAdapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)),
                                        SaleEnvironment::production);
}

// Both arguments are inserted as they are, so payload must be a complete JSON value: "order.paid"
// and "{}" give {"event":"order.paid","created_at":1767225600,"payload":{}}.
std::string event(const std::string& type, const std::string& payload) {
    return R"({"event":")" + type + R"(","created_at":)" + std::to_string(eventSeconds) + R"(,"payload":)" +
           payload + "}";
}

// Assumes rupees and the envelope's time; rows whose entity brings its own date or currency
// overwrite these through with().
SaleEventDraft sale(SaleKind kind, qint64 amount, const QString& eventID) {
    return expectedDraft(ProviderKind::razorpay, "rzp", kind, amount, eventID, "INR", at(eventSeconds));
}

TEST(RazorpayEvents, EachTypeBecomesItsDraft) {
    // A bare member without outer braces, so that rows can join it with a subscription or refund
    // entity. Its "inr" in lower case against the expected "INR" shows that the currency is
    // upper-cased.
    const std::string payment =
        R"("payment":{"entity":{"id":"pay_1","amount":49900,"currency":"inr","email":"asha@example.com",
            "description":"Pro plan","created_at":1767225000}})";
    const auto fromPayment = [](SaleEventDraft& d) {
        d.customerHint = u"a•••@example.com"_qs;
        d.productName = "Pro plan";
    };
    const struct {
        const char* name;
        std::string json;
        // An empty list means the event is accepted but makes no draft. That holds for a captured
        // payment with an invoice_id, whereas a null invoice_id counts as no invoice.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"captured payment, null invoice, dated by the payment",
         event("payment.captured",
               R"({"payment":{"entity":{"id":"pay_1","amount":49900,"currency":"inr","invoice_id":null,
                   "email":"asha@example.com","description":"Pro plan","created_at":1767225000}}})"),
         {with(sale(SaleKind::purchase, 49900, "pay:pay_1"),
               [&](SaleEventDraft& d) {
                   fromPayment(d);
                   d.occurredAt = at(1767225000);
               })}},
        {"captured payment of an invoice",
         event("payment.captured", R"({"payment":{"entity":{"id":"pay_1","invoice_id":"inv_1"}}})"),
         {}},
        {"first charge takes the plan",
         event("subscription.charged",
               "{" + payment +
                   R"(,"subscription":{"entity":{"id":"sub_1","paid_count":1,"plan_id":"plan_pro"}}})"),
         {with(sale(SaleKind::subscriptionStarted, 49900, "pay:pay_1"),
               [&](SaleEventDraft& d) {
                   fromPayment(d);
                   // The plan id replaces the payment's description "Pro plan"; the next row has
                   // no plan and keeps the description. A paid_count of 1 starts the subscription,
                   // while 2 or a missing count makes a renewal.
                   d.productName = "plan_pro";
                   d.occurredAt = at(1767225000);
               })}},
        {"second charge, no plan",
         event("subscription.charged",
               "{" + payment + R"(,"subscription":{"entity":{"id":"sub_1","paid_count":2}}})"),
         {with(sale(SaleKind::renewal, 49900, "pay:pay_1"),
               [&](SaleEventDraft& d) {
                   fromPayment(d);
                   d.occurredAt = at(1767225000);
               })}},
        {"charge without a count",
         event("subscription.charged", R"({"payment":{"entity":{"id":"pay_1","currency":"inr"}}})"),
         {sale(SaleKind::renewal, 0, "pay:pay_1")}},
        {"refund in the payment's currency",
         event("refund.processed", "{" + payment + R"(,"refund":{"entity":{"id":"rfnd_1","amount":-100}}})"),
         {with(sale(SaleKind::refund, 100, "refund:rfnd_1"), fromPayment)}},
        {"dispute in its own currency",
         event("payment.dispute.created",
               R"({"dispute":{"entity":{"id":"disp_1","amount":500,"currency":"usd"}}})"),
         {with(sale(SaleKind::chargeback, 500, "dispute:disp_1"),
               [](SaleEventDraft& d) { d.currency = "USD"; })}},
        {"cancellation",
         event(
             "subscription.cancelled",
             R"({"subscription":{"entity":{"id":"sub_1","currency":"inr","plan_id":"plan_pro","created_at":1767000000}}})"),
         {with(sale(SaleKind::cancellation, 0, "cancel:sub_1"),
               [](SaleEventDraft& d) {
                   d.productName = "plan_pro";
                   // Taken from the subscription entity's created_at, which goes before the
                   // envelope's time here too.
                   d.occurredAt = at(1767000000);
               })}},
        {"refund without an id", event("refund.processed", R"({"refund":{"entity":{"amount":1}}})"), {}},
        {"unlisted type", event("order.paid", "{" + payment + "}"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
    // Written without event(), which would add a created_at. With no date at all the draft gets
    // the current time, so it is bracketed between two clock readings, the first of which must
    // precede the parsing.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto undated = parse(R"({"event":"refund.processed","payload":{"refund":{"entity":{"id":"r"}}}})");
    EXPECT_GE(undated[0].occurredAt, before);
    EXPECT_LE(undated[0].occurredAt, QDateTime::currentDateTimeUtc());
}

TEST(RazorpaySignature, HexHmacOfTheBody) {
    // The signature covers exact bytes, so the same array is signed here and delivered below. A
    // dispute is used because it yields exactly one draft, which the loop relies on.
    const QByteArray body = QByteArray::fromStdString(
        event("payment.dispute.created",
              R"({"dispute":{"entity":{"id":"disp_1","amount":500,"currency":"inr"}}})"));
    const QString good = QString::fromLatin1(pythonHmacHex(secret, body));
    const struct {
        const char* name;
        // The signature may be upper case and surrounded by blanks, but must be complete:
        // chopped(1) leaves 63 of its 64 hex digits and is refused.
        HttpHeaders headers;
        std::optional<QByteArray> secret;
        // No value means that the delivery must be accepted.
        std::optional<ProviderError> error;
        // Read from x-kestrel-query: env=test gives test, while env=sandbox stays production. Rows
        // that expect an error leave it empty, as no draft is made.
        SaleEnvironment environment;
    } cases[] = {
        {"test mode",
         {{"X-Razorpay-Signature", good}, {"x-kestrel-query", "env=test"}},
         secret,
         std::nullopt,
         SaleEnvironment::test},
        {"upper case with blanks, lower-case header name, secret with a line break",
         {{"x-razorpay-signature", "  " + good.toUpper() + "\t"}, {"x-kestrel-query", "env=sandbox"}},
         secret + "\n",
         std::nullopt,
         SaleEnvironment::production},
        {"63 digits",
         {{"X-Razorpay-Signature", good.chopped(1)}},
         secret,
         ProviderError::invalidSignature(),
         {}},
        {"other key", {{"X-Razorpay-Signature", good}}, "other", ProviderError::invalidSignature(), {}},
        {"blank header",
         {{"X-Razorpay-Signature", " "}},
         secret,
         ProviderError::missingHeader("X-Razorpay-Signature"),
         {}},
        {"no header", {}, secret, ProviderError::missingHeader("X-Razorpay-Signature"), {}},
        {"no secret", {{"X-Razorpay-Signature", good}}, std::nullopt, ProviderError::missingSecret(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto drafts = RazorpayAdapter().verifyAndParse(c.headers, body, c.secret);
            ASSERT_EQ(drafts.size(), 1);
            EXPECT_EQ(drafts[0].environment, c.environment);
            // Catches a row that expected an error but got through without one.
            EXPECT_FALSE(c.error) << "accepted";
        } catch (const ProviderError& error) {
            // Wrapping the error lets it be compared with an empty expectation, so an unexpected
            // refusal fails the row as well.
            EXPECT_EQ(std::optional(error), c.error);
        }
    }
    // The empty object is signed correctly, so the error has to come from parsing, after the
    // signature has passed.
    try {
        RazorpayAdapter().verifyAndParse({{"X-Razorpay-Signature", pythonHmacHex(secret, "{}")}}, "{}",
                                         secret);
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("missing event"));
    }
}

TEST(RazorpayAudit, AlwaysFullAccess) {
    // The verdict must not depend on the key: having none and having "rzp_live_abc" give the same
    // result.
    for (const std::optional<QString>& key :
         {std::optional<QString>(), std::optional<QString>("rzp_live_abc")})
        EXPECT_EQ(waitForTask(RazorpayAdapter().audit({key, {}})), KeyAudit::fullAccessProviderLimitation());
}

} // namespace
