/*
 * Checks how a Polar webhook event becomes sale drafts, and how its signature is verified before
 * that. The event tests hand JSON straight to the parser, while the signature tests sign a body
 * themselves and send headers, body and stored secret through the whole path. The adapter's clock
 * is injected and fixed, so dates and the age limit on a signature can be tested to the second.
 */
#include "providers/polar/polaradapter.h"

#include "providers/providererror.h"
#include "support/adapterdrafts.h"
#include "support/drafttexts.h"
#include "support/standardwebhooksigner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Equals 2026-01-01T00:00:00Z, the instant event() writes into its envelope, so an expected draft
// with the default date fits both the clock and the event.
constexpr qint64 nowSeconds = 1767225600;
const QByteArray keyBytes = "polar-test-key-0123456789";
// Signing with keyBytes matches the secret once it is decoded, while signing with this whole text
// matches the secret taken literally.
const QByteArray storedSecret = "whsec_" + keyBytes.toBase64();

PolarAdapter adapter(std::function<QDateTime()> now = [] { return at(nowSeconds); }) {
    return PolarAdapter(ReadOnlyHTTPClient(), std::move(now));
}

// Goes round the signature check. The parse result is dereferenced at once, so json must be well
// formed.
QList<SaleEventDraft> parse(const std::string& json, bool sandbox = false) {
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)), sandbox);
}

std::string event(const std::string& type, const std::string& data) {
    return typedEvent(type, "2026-01-01T00:00:00Z", data);
}

SaleEventDraft sale(SaleKind kind, qint64 amount, const QString& eventID) {
    return expectedDraft(ProviderKind::polar, "polar", kind, amount, eventID, "USD", at(nowSeconds));
}

TEST(PolarEvents, EachTypeBecomesItsDraft) {
    // The date comes from the order's created_at, ten minutes before the event: 1767225600 - 600 =
    // 1767225000. The order's own billing address wins over the customer's, so the country is "DE"
    // and not "FR", and the email is kept in masked form.
    const SaleEventDraft order =
        with(sale(SaleKind::subscriptionStarted, 2500, "order:o1"), [](SaleEventDraft& d) {
            d.country = "DE";
            d.productName = "Pro";
            d.customerHint = u"j•••@example.com"_qs;
            d.occurredAt = at(1767225000);
        });
    // A refund adds its tax (1000 + 200 = 1200), a dispute of -700 becomes 700, and a total sent
    // as the string "100" is read as 100. The event ID is prefixed by kind, so a trial and a
    // cancellation of subscription s1 stay distinct.
    const struct {
        const char* name;
        std::string json;
        // Empty means the event was understood but is no sale, which is different from a thrown
        // error.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"paid order",
         event("order.paid", R"({"id":"o1","paid":true,"total_amount":2500,"currency":"usd",
             "billing_reason":"subscription_create","billing_address":{"country":"de"},"product":{"name":"Pro"},
             "customer":{"email":"jane@example.com","billing_address":{"country":"fr"}},
             "created_at":"2025-12-31T23:50:00Z"})"),
         {order}},
        {"customer's billing country, renewal, dated by the event",
         event("order.paid", R"({"id":"o1","status":"paid","total_amount":"100","currency":"usd",
             "billing_reason":"subscription_cycle","customer":{"billing_address":{"country":"fr"}}})"),
         {with(sale(SaleKind::renewal, 100, "order:o1"), [](SaleEventDraft& d) { d.country = "FR"; })}},
        {"other billing reason",
         event("order.paid", R"({"id":"o1","status":"paid","total_amount":1,
             "currency":"usd","billing_reason":"subscription_update"})"),
         {sale(SaleKind::purchase, 1, "order:o1")}},
        {"paid false beats the status",
         event("order.paid", R"({"id":"o1","paid":false,"status":"paid","total_amount":1})"),
         {}},
        {"not paid", event("order.paid", R"({"id":"o1","status":"pending","total_amount":1})"), {}},
        {"total of 0", event("order.paid", R"({"id":"o1","paid":true,"total_amount":0})"), {}},
        {"succeeded refund with tax",
         event("refund.updated",
               R"({"id":"r1","status":"succeeded","amount":1000,"tax_amount":200,"currency":"usd"})"),
         {sale(SaleKind::refund, 1200, "refund:r1")}},
        {"pending refund", event("refund.created", R"({"id":"r1","status":"pending","amount":1000})"), {}},
        {"dispute under review",
         event("dispute.updated", R"({"id":"d1","status":"under_review","amount":-700,"currency":"usd"})"),
         {sale(SaleKind::chargeback, 700, "dispute:d1")}},
        {"dispute won", event("dispute.created", R"({"id":"d1","status":"won","amount":700})"), {}},
        {"dispute without a status", event("dispute.created", R"({"id":"d1","amount":700})"), {}},
        {"trial",
         event("subscription.created",
               R"({"id":"s1","status":"trialing","currency":"usd","product":{"name":"Pro"}})"),
         {with(sale(SaleKind::trialStarted, 0, "trial:s1"),
               [](SaleEventDraft& d) { d.productName = "Pro"; })}},
        {"active subscription", event("subscription.created", R"({"id":"s1","status":"active"})"), {}},
        {"cancellation",
         event("subscription.canceled", R"({"id":"s1","currency":"usd"})"),
         {sale(SaleKind::cancellation, 0, "cancel:s1")}},
        {"unlisted type", event("checkout.created", R"({"id":"c1"})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
    // The sandbox flag comes from the caller, not from the event.
    EXPECT_EQ(parse(event("subscription.canceled", R"({"id":"s1"})"), true)[0].environment,
              SaleEnvironment::sandbox);
}

TEST(PolarEvents, DatesAndRequiredFields) {
    // Without an envelope timestamp the date is taken from created_at in data, and a value that
    // names no zone is read as UTC. With neither present, the clock supplies the date.
    EXPECT_EQ(
        parse(R"({"type":"subscription.canceled","data":{"id":"s","created_at":"2025-06-01 10:00:00"}})")[0]
            .occurredAt,
        QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(parse(R"({"type":"subscription.canceled","data":{"id":"s"}})")[0].occurredAt, at(nowSeconds));
    // The ID is required even for a type that yields no draft, and it must be a string: 7 is
    // reported as missing.
    const struct {
        const char* json;
        ProviderError error;
    } cases[] = {
        {R"({"data":{"id":"s"}})", ProviderError::malformedPayload("missing type")},
        {R"({"type":"checkout.created"})", ProviderError::malformedPayload("missing data.id")},
        {R"({"type":"order.paid","data":{"id":7}})", ProviderError::malformedPayload("missing data.id")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parse(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(PolarSignature, TwoKeysTriedInOrder) {
    const QByteArray body = QByteArray::fromStdString(event("subscription.canceled", R"({"id":"s1"})"));
    // One second past the limit. The row signed at nowSeconds + 300 is accepted, so exactly 300
    // seconds is still within tolerance.
    const qint64 stale = nowSeconds - 301;
    const struct {
        const char* name;
        QByteArray signingKey;
        qint64 timestamp;
        QByteArray secret;
        std::optional<ProviderError> error;
        // Tells how many keys were tried, since each attempt reads the clock once. A bad signature
        // moves on to the second key, but a good signature with a stale time ends the check, so
        // the decoded key gives 1 read and the secret's own text gives 2.
        int clockReads;
    } cases[] = {
        {"decoded signing key", keyBytes, nowSeconds, storedSecret, std::nullopt, 1},
        {"secret with blanks and a line break", keyBytes, nowSeconds + 300, " " + storedSecret + "\r\n",
         std::nullopt, 1},
        {"the secret's own text, after a bad signature", storedSecret, nowSeconds, storedSecret, std::nullopt,
         2},
        {"signing key on time only: the text is never tried", keyBytes, stale, storedSecret,
         ProviderError::timestampOutOfTolerance(), 1},
        {"the text, stale", storedSecret, stale, storedSecret, ProviderError::timestampOutOfTolerance(), 2},
        {"neither key", "other", nowSeconds, storedSecret, ProviderError::invalidSignature(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        // The lambda holds reads by reference, so the counter has to outlive the adapter.
        const PolarAdapter counting = adapter([&reads] {
            ++reads;
            return at(nowSeconds);
        });
        try {
            const auto drafts = counting.verifyAndParse(
                standardWebhookHeaders(c.signingKey, body, c.timestamp), body, c.secret);
            EXPECT_EQ(drafts.size(), 1);
            EXPECT_FALSE(c.error) << "accepted";
        } catch (const ProviderError& error) {
            // A row meant to pass has an empty c.error, which differs from any thrown error, so an
            // unexpected throw fails here.
            EXPECT_EQ(std::optional(error), c.error);
        }
        EXPECT_EQ(reads, c.clockReads);
    }
}

TEST(PolarSignature, HeadersSecretBodyAndEnvironment) {
    const QByteArray body = QByteArray::fromStdString(event("subscription.canceled", R"({"id":"s1"})"));
    HttpHeaders headers = standardWebhookHeaders(keyBytes, body, nowSeconds);
    headers.remove("webhook-signature");
    const struct {
        const char* name;
        HttpHeaders headers;
        // An absent secret and one made of blanks give the same error.
        std::optional<QByteArray> secret;
        ProviderError error;
    } failures[] = {
        {"no secret", standardWebhookHeaders(keyBytes, body, nowSeconds), std::nullopt,
         ProviderError::missingSecret()},
        {"blank secret", standardWebhookHeaders(keyBytes, body, nowSeconds), "\n ",
         ProviderError::missingSecret()},
        {"missing header", headers, storedSecret, ProviderError::missingHeader("webhook-signature")},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        try {
            adapter().verifyAndParse(c.headers, body, c.secret);
            ADD_FAILURE() << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error, c.error);
        }
    }
    // Valid JSON, but a bare string and not an object, and still refused as "not JSON". It is
    // signed correctly so that the signature cannot be the reason.
    const QByteArray notJSON = "\"text\"";
    try {
        adapter().verifyAndParse(standardWebhookHeaders(keyBytes, notJSON, nowSeconds), notJSON,
                                 storedSecret);
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }

    // The query decides the environment, wherever the parameter stands in it. The match is
    // case-sensitive, and whatever does not match falls back to production.
    const struct {
        QString query;
        SaleEnvironment environment;
    } environments[] = {
        {"env=sandbox", SaleEnvironment::sandbox},
        {"a=1&env=sandbox", SaleEnvironment::sandbox},
        {"env=Sandbox", SaleEnvironment::production},
        {"env=test", SaleEnvironment::production},
        {"", SaleEnvironment::production},
    };
    for (const auto& c : environments) {
        SCOPED_TRACE(c.query.toStdString());
        const auto drafts = adapter().verifyAndParse(
            standardWebhookHeaders(keyBytes, body, nowSeconds, c.query), body, storedSecret);
        // Ends the test before the index below could read from an empty list.
        ASSERT_EQ(drafts.size(), 1);
        EXPECT_EQ(drafts[0].environment, c.environment);
    }
}

} // namespace
