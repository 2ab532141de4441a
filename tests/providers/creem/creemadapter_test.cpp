/*
 * Feeds webhook bodies written out as JSON to CreemAdapter and compares the drafts, or the error,
 * with the expected ones. The event tests hand parsed JSON straight to parseEvent; only the
 * signature test goes through verifyAndParse with headers, body and secret. The helpers event()
 * and sale() must agree, since the first stamps a body with createdMs and the second expects that
 * moment back in seconds. transactionAmount is also called directly, which tells a missing amount
 * from a real 0; in a draft both are 0.
 */
#include "providers/creem/creemadapter.h"

#include "providers/providererror.h"
#include "support/adapterdrafts.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 createdMs = 1700000000000; // 14 November 2023, 22:13:20 UTC
const QByteArray secret = "creem_whsec_test";

// The text must be valid JSON, because the parse result is dereferenced unchecked. A body that is
// not JSON is tested through verifyAndParse instead.
QList<SaleEventDraft> parse(const std::string& json) {
    return CreemAdapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)));
}

// The object goes in as it stands, so it must be a complete JSON value of its own.
std::string event(const std::string& type, const std::string& object) {
    return R"({"eventType":")" + type + R"(","created_at":)" + std::to_string(createdMs) + R"(,"object":)" +
           object + "}";
}

// The time is createdMs / 1000 = 1700000000 seconds. The currency is upper case although the rows
// send "usd", and amounts are magnitudes: a payload's minus sign is expected to be gone.
SaleEventDraft sale(SaleKind kind, qint64 amount, const QString& eventID) {
    return expectedDraft(ProviderKind::creem, "creem", kind, amount, eventID, "USD", at(createdMs / 1000));
}

TEST(CreemEvents, EachTypeBecomesItsDraft) {
    const std::string customer = R"("customer":{"country":"de","email":"jane@example.com"})";
    const std::string product = R"("product":{"name":"Pro","currency":"usd"})";
    const auto customerFields = [](SaleEventDraft& d) {
        d.country = "DE";
        d.customerHint = u"j•••@example.com"_qs;
    };
    const auto named = [&](SaleEventDraft draft) {
        return with(draft, [&](SaleEventDraft& d) {
            customerFields(d);
            d.productName = "Pro";
        });
    };
    // In the first row amount_paid -990 wins over amount 5000 and loses its sign. In the second,
    // 1000 - 1200 stops at 0 and the tax makes it 50; with no transaction, the order's id names
    // the sale. A null subscription or status counts as absent, so the fourth row is a plain
    // purchase.
    const struct {
        const char* name;
        // A first payment is told from a renewal by the time since the subscription's created_at.
        // From 22:13:21 to 1700000000000 is 86399 seconds, so the payment starts the subscription;
        // from 22:13:20 it is 86400, already a renewal. That second row has no transaction time,
        // so the event's created_at serves.
        std::string json;
        // An empty list means the event is accepted but yields nothing, without an error. The
        // prefix in each event id matters: sub_1 appears both as a trial and as a cancellation,
        // and only "trial:" and "cancel:" keep the two apart.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"paid checkout, transaction object",
         event("checkout.completed",
               R"({"id":"ch_1","mode":"prod",)" + customer + "," + product +
                   R"(,"order":{"id":"ord_1","status":"paid","transaction":{"id":"tran_1"},
                                              "currency":"usd","amount_paid":-990,"amount":5000}})"),
         {named(sale(SaleKind::purchase, 990, "tx:tran_1"))}},
        {"subscription checkout, discount above the amount, test mode from the order",
         event("checkout.completed", R"({"id":"ch_1","subscription":{"id":"sub_1"},)" + customer + "," +
                                         product + R"(,"order":{"id":"ord_1","mode":"test","currency":"usd",
                                              "amount":1000,"discount_amount":1200,"tax_amount":50}})"),
         {with(named(sale(SaleKind::subscriptionStarted, 50, "tx:ord_1")),
               [](SaleEventDraft& d) { d.environment = SaleEnvironment::test; })}},
        {"checkout in another status",
         event("checkout.completed", R"({"id":"ch_1","order":{"status":"pending"}})"),
         {}},
        {"checkout with a null status, no order id: the object's",
         event("checkout.completed",
               R"({"id":"ch_1","subscription":null,"order":{"status":null,"currency":"usd"}})"),
         {sale(SaleKind::purchase, 0, "tx:ch_1")}},
        {"first subscription payment a second inside the day",
         event("subscription.paid", R"({"id":"sub_1","created_at":"2023-11-13T22:13:21Z",)" + customer + "," +
                                        product + R"(,"last_transaction":{"id":"tran_1","currency":"usd",
                                          "created_at":1700000000000,"amount":700,"tax_country":"fr"}})"),
         {with(named(sale(SaleKind::subscriptionStarted, 700, "tx:tran_1")),
               [](SaleEventDraft& d) { d.country = "FR"; })}},
        {"a day after the start is a renewal",
         event("subscription.paid", R"({"id":"sub_1","created_at":"2023-11-13T22:13:20Z",
                                        "last_transaction":{"id":"tran_1","currency":"usd","amount_due":700}})"),
         {sale(SaleKind::renewal, 700, "tx:tran_1")}},
        {"no start is a renewal",
         event("subscription.paid", R"({"id":"sub_1","last_transaction":{"id":"tran_1","currency":"usd"}})"),
         {sale(SaleKind::renewal, 0, "tx:tran_1")}},
        {"payment without a transaction id",
         event("subscription.paid", R"({"id":"sub_1","last_transaction":{}})"),
         {}},
        {"refund without an amount, its own currency",
         event("refund.created",
               R"({"id":"ref_1","currency":"eur","refund_currency":"usd",)" + customer + "}"),
         {with(sale(SaleKind::refund, 0, "refund:ref_1"), customerFields)}},
        {"refund, currency of the object",
         event("refund.created", R"({"id":"ref_1","refund_amount":"-300","currency":"usd"})"),
         {sale(SaleKind::refund, 300, "refund:ref_1")}},
        {"dispute",
         event("dispute.created", R"({"id":"dis_1","amount":1500,"currency":"usd"})"),
         {sale(SaleKind::chargeback, 1500, "dispute:dis_1")}},
        {"trial",
         event("subscription.trialing", R"({"id":"sub_1",)" + product + "}"),
         {with(sale(SaleKind::trialStarted, 0, "trial:sub_1"),
               [](SaleEventDraft& d) { d.productName = "Pro"; })}},
        {"cancellation",
         event("subscription.canceled", R"({"id":"sub_1",)" + product + "}"),
         {with(sale(SaleKind::cancellation, 0, "cancel:sub_1"),
               [](SaleEventDraft& d) { d.productName = "Pro"; })}},
        {"dispute without an id", event("dispute.created", R"({"amount":1500})"), {}},
        {"unlisted type", event("subscription.expired", R"({"id":"sub_1"})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
}

TEST(CreemEvents, SharedValues) {
    // An event without created_at gets the current time, so the result must lie between this
    // reading and one taken after the parse.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QList<SaleEventDraft> undated =
        parse(R"({"eventType":"dispute.created","object":{"id":"d","mode":"prod"}})");
    ASSERT_EQ(undated.size(), 1);
    EXPECT_GE(undated[0].occurredAt, before);
    EXPECT_LE(undated[0].occurredAt, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(undated[0].environment, SaleEnvironment::production);
    EXPECT_EQ(parse(event("dispute.created", R"({"id":"d","mode":"sandbox"})"))[0].environment,
              SaleEnvironment::test);
    try {
        parse(R"({"object":{"id":"d"}})");
        // Reached only when nothing was thrown; without it the test would pass if the body were
        // accepted.
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("missing eventType"));
    }
}

// Without any id the event's content names the sale, so a redelivery is not stored twice.
TEST(CreemEvents, CheckoutWithoutIdsIsNamedByItsContent) {
    const std::string json = event("checkout.completed", R"({"order":{"amount_paid":100,"currency":"usd"}})");
    const QList<SaleEventDraft> first = parse(json);
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].providerEventID.startsWith("tx:"));
    EXPECT_EQ(first[0].providerEventID.size(), 3 + 64);
    EXPECT_EQ(draftTexts(parse(json)), draftTexts(first));
    // One minor unit more must give another id, otherwise two different sales would be taken for
    // one.
    const QList<SaleEventDraft> other =
        parse(event("checkout.completed", R"({"order":{"amount_paid":101,"currency":"usd"}})"));
    EXPECT_NE(other[0].providerEventID, first[0].providerEventID);
}

TEST(CreemAmounts, TransactionAmount) {
    // amount_paid is taken first, then amount_due, and only then amount less discount_amount plus
    // tax_amount: 1000 - 100 = 900, while 1000 - 1200 counts as 0 before the 50 is added. Digits
    // in a string are read too, so "20" is 20, but "12.5" is not a whole number and gives no
    // value.
    const struct {
        const char* json;
        // A sum outside qint64 also gives no value: neither -9223372036854775807 - 10 nor
        // 9223372036854775807 + 1 may wrap, and the first is not raised to 0 either.
        std::optional<qint64> amount;
    } cases[] = {
        {R"({"amount_paid":10,"amount_due":20,"amount":30})", 10},
        {R"({"amount_due":"20","amount":30})", 20},
        {R"({"amount":1000,"discount_amount":1200,"tax_amount":50})", 50},
        {R"({"amount":1000,"discount_amount":100})", 900},
        {R"({"amount":"12.5"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"amount":-9223372036854775807,"discount_amount":10})", std::nullopt},
        {R"({"amount":9223372036854775807,"tax_amount":1})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(CreemAdapter::transactionAmount(*JSONValue::parse(c.json)), c.amount);
    }
}

TEST(CreemSignature, HexHmacOfTheBody) {
    const QByteArray body = QByteArray::fromStdString(event("dispute.created", R"({"id":"d","amount":1})"));
    const QString good = QString::fromLatin1(pythonHmacHex(secret, body));
    // Blanks around the header value and the secret are ignored, and the hex may be in either
    // case. What is blank after that counts as missing, not as a wrong signature. The "zz" row
    // keeps the full length and the short row keeps valid digits, so each fails for one reason.
    const struct {
        const char* name;
        HttpHeaders headers;
        // Hides the file-level secret only inside the struct; the rows below still use the
        // file-level one.
        std::optional<QByteArray> secret;
        std::optional<ProviderError> error;
    } cases[] = {
        {"lower-case hex", {{"creem-signature", good}}, secret, std::nullopt},
        {"upper case, blanks, header name in capitals, secret with a line break",
         {{"Creem-Signature", " \t" + good.toUpper() + " "}},
         secret + "\n",
         std::nullopt},
        {"no secret", {{"creem-signature", good}}, std::nullopt, ProviderError::missingSecret()},
        {"blank secret", {{"creem-signature", good}}, " \n", ProviderError::missingSecret()},
        {"no header", {}, secret, ProviderError::missingHeader("creem-signature")},
        {"blank header",
         {{"creem-signature", " \t "}},
         secret,
         ProviderError::missingHeader("creem-signature")},
        {"not hex", {{"creem-signature", "zz" + good.mid(2)}}, secret, ProviderError::invalidSignature()},
        {"one digit short",
         {{"creem-signature", good.chopped(1)}},
         secret,
         ProviderError::invalidSignature()},
        {"other key", {{"creem-signature", good}}, "other", ProviderError::invalidSignature()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(CreemAdapter().verifyAndParse(c.headers, body, c.secret).size(), 1);
            EXPECT_FALSE(c.error) << "accepted";
        } catch (const ProviderError& error) {
            EXPECT_EQ(std::optional(error), c.error);
        }
    }
    // This body is signed correctly, so the error can only come from reading it as JSON.
    const QByteArray notJSON = "{nope";
    try {
        CreemAdapter().verifyAndParse({{"creem-signature", pythonHmacHex(secret, notJSON)}}, notJSON, secret);
        ADD_FAILURE() << "accepted";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::malformedPayload("not JSON"));
    }
}

} // namespace
