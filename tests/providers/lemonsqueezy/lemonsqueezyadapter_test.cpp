/*
 * Follows a Lemon Squeezy delivery from signed bytes to sale drafts, then checks the adapter's API
 * key audit. The verification tests go through verifyAndParse with a MAC computed by a support
 * helper, so the adapter isn't checked against its own arithmetic. The event tests call parseEvent
 * directly, with no signature, and compare the drafts with ones built by hand. The audit tests
 * send real requests through a loopback transport to a fake API, which records what was asked.
 */
#include "providers/lemonsqueezy/lemonsqueezyadapter.h"

#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/fakeproviderapi.h"
#include "support/loopbacktransport.h"
#include "support/pythonhmac.h"
#include "support/waitfortask.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QByteArray secret = "ls-whsec-7Hc2pQ9xV4";
// The MAC covers these exact bytes, including the line break and indent inside the literal.
// Reformatting it is harmless only because the tests compute the signature from this same
// constant.
const QByteArray body = R"({"meta":{"event_name":"order_created"},
  "data":{"type":"orders","id":"1","attributes":{"status":"paid","total":999,"currency":"USD"}}})";

// Folds success and failure into one string so that a table column can hold either. The defaults
// give the normal secret and body, and a test overrides what it needs.
std::string outcome(const HttpHeaders& headers, const std::optional<QByteArray>& stored = secret,
                    const QByteArray& delivery = body) {
    try {
        const auto drafts =
            LemonSqueezyAdapter(ReadOnlyHTTPClient()).verifyAndParse(headers, delivery, stored);
        // The plural is fixed, so a single draft reads "1 drafts" in the expectations.
        return std::to_string(drafts.size()) + " drafts";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

TEST(LemonSqueezyVerification, HexHmacOfTheBody) {
    const std::string invalid = "Webhook signature is invalid.";
    const QString good = QString::fromLatin1(pythonHmacHex(secret, body));
    // Blanks around the signature are trimmed and its hex may be in either case. The stored secret
    // is trimmed too: with a line break at the end it must still match the MAC made without one. A
    // secret of just a tab and a line break counts as not configured, and a signature of just
    // blanks counts as a missing header. The last row is correctly signed, so it gets past
    // verification and fails on the JSON.
    const struct {
        const char* name;
        HttpHeaders headers;
        std::optional<QByteArray> stored;
        QByteArray delivery;
        std::string outcome;
    } cases[] = {
        {"valid", {{"X-Signature", good}}, secret, body, "1 drafts"},
        {"lower-case name, upper-case hex, blanks",
         {{"x-signature", " \t" + good.toUpper() + " "}},
         secret,
         body,
         "1 drafts"},
        {"secret stored with a line break", {{"X-Signature", good}}, secret + "\n", body, "1 drafts"},
        {"signature of another body",
         {{"X-Signature", QString::fromLatin1(pythonHmacHex(secret, body + "\n"))}},
         secret,
         body,
         invalid},
        {"odd number of digits", {{"X-Signature", good.chopped(1)}}, secret, body, invalid},
        {"not hex", {{"X-Signature", QString(64, u'g')}}, secret, body, invalid},
        {"base64 of the right MAC",
         {{"X-Signature", QString::fromLatin1(QByteArray::fromHex(good.toLatin1()).toBase64())}},
         secret,
         body,
         invalid},
        {"no signature", {{"X-Event-Name", "order_created"}}, secret, body, "Missing header X-Signature."},
        {"only blanks", {{"X-Signature", "  \t"}}, secret, body, "Missing header X-Signature."},
        {"no secret",
         {{"X-Signature", good}},
         std::nullopt,
         body,
         "No signing secret configured for this source."},
        {"blank secret with the empty key's MAC",
         {{"X-Signature", QString::fromLatin1(pythonHmacHex("", body))}},
         QByteArray("\t\n"),
         body,
         "No signing secret configured for this source."},
        {"not JSON",
         {{"X-Signature", QString::fromLatin1(pythonHmacHex(secret, "nope"))}},
         secret,
         "nope",
         "Malformed payload: not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.headers, c.stored, c.delivery), c.outcome);
    }
}

TEST(LemonSqueezyVerification, EventNameFromTheHeaderWhenMetaLacksIt) {
    // The meta object is present but has no event_name, so the header is the only place left to
    // find one.
    const QByteArray unnamed = R"({"meta":{},"data":{"type":"subscriptions","id":"9","attributes":{}}})";
    const QString signature = QString::fromLatin1(pythonHmacHex(secret, unnamed));
    EXPECT_EQ(
        outcome({{"X-Signature", signature}, {"X-Event-Name", "subscription_cancelled"}}, secret, unnamed),
        "1 drafts");
    EXPECT_EQ(outcome({{"X-Signature", signature}}, secret, unnamed),
              "Malformed payload: missing event_name");
    // The body's own name wins over the header's.
    EXPECT_EQ(outcome({{"X-Signature", QString::fromLatin1(pythonHmacHex(secret, body))},
                       {"X-Event-Name", "subscription_cancelled"}}),
              "1 drafts");
    // Both readings of this delivery could give one draft, so the count above can't tell them
    // apart. The kind can: the body's order_created gives a purchase, the header's name would give
    // a cancellation.
    const auto drafts =
        LemonSqueezyAdapter::parseEvent(*JSONValue::parse(body), u"subscription_cancelled"_qs);
    // ASSERT leaves the test here if the list has another size, which keeps drafts[0] from reading
    // outside it.
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].kind, SaleKind::purchase);
}

// Expects ISO text with its zone, such as a trailing Z. Without one, fromString would take the
// time as local and toUTC would shift it by the machine's offset.
QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// These two must stay equal to the times written into event() below. They differ so that a draft
// shows which one was used: purchases, renewals and trials take the creation time; refunds,
// disputes and cancellations take the update time.
const char* createdAt = "2026-12-18T10:00:00Z";
const char* updatedAt = "2026-12-18T12:30:00Z";

// Event ID and dedupe tail are separate parameters because they can differ: a dispute on order 108
// has the ID "dispute:orders:108" but the key "ls:dispute:108". The currency is expected in
// capitals although event() sends "usd".
SaleEventDraft lsDraft(SaleKind kind, const QString& eventID, const QString& dedupeTail, qint64 amount,
                       const char* time, const std::function<void(SaleEventDraft&)>& change = {}) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::lemonSqueezy;
    draft.kind = kind;
    draft.providerEventID = eventID;
    draft.dedupeKey = "ls:" + dedupeTail;
    draft.amountMinor = amount;
    draft.currency = "USD";
    draft.occurredAt = at(time);
    // Calling an empty std::function throws std::bad_function_call, so the default has to be
    // skipped.
    if (change)
        change(draft);
    return draft;
}

// An event with the shared attributes every case starts from; extra attributes are appended.
std::string event(const std::string& name, const std::string& type, const std::string& id,
                  const std::string& attributes) {
    // The id is pasted in as raw JSON, so the caller decides its type: R"("101")" gives a text and
    // 102 a number. Extra attributes come without a leading comma, which is added here when there
    // are any. The three closing braces end attributes, data and the whole event.
    return R"({"meta":{"event_name":")" + name + R"("},"data":{"type":")" + type + R"(","id":)" + id +
           R"(,"attributes":{"currency":"usd","created_at":"2026-12-18T10:00:00Z","updated_at":"2026-12-18T12:30:00Z")" +
           (attributes.empty() ? "" : "," + attributes) + "}}}";
}

// Event names are matched exactly, including case: "Order_Created" yields no draft, just like an
// event the adapter doesn't handle.
TEST(LemonSqueezyEvents, EachEventBecomesItsDraft) {
    const auto with = [](std::function<void(SaleEventDraft&)> change) { return change; };
    // Amounts are stored without a sign, so a total of -1999 becomes 1999; the text "500" is read
    // as a number, and a missing total becomes 0. The name in first_order_item wins over
    // product_name in the attributes. A variant called "Default" is left out, and on its own it
    // gives no product name. The customer hint keeps the first letter and the domain of the
    // address and hides the rest.
    const struct {
        const char* name;
        // The refund key contains the amount. Invoice 301 refunded by 250 and later by 999 gives
        // "refund:invoice:301:250" and "refund:invoice:301:999", so the second isn't taken for a
        // repeat of the first. The amount comes from refunded_amount, not total: the order of 1999
        // gives a refund of 500. A dispute has no such field here and uses the total.
        std::string json;
        // An empty list means the event is accepted and ignored without an error. That applies to
        // pending orders and invoices, an order event about another type, refunds with a zero or
        // absent amount, and subscriptions that start active and not on trial. An invoice with
        // billing_reason "initial" is skipped as well, while one with no reason counts as a
        // renewal.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"paid order with product, variant and customer",
         event("order_created", "orders", R"("101")",
               R"("status":"paid","total":-1999,"user_email":"jane@example.com",
                  "first_order_item":{"product_name":"Pro","variant_name":"Lifetime"},"product_name":"Other")"),
         {lsDraft(SaleKind::purchase, "order:101", "order:101", 1999, createdAt, with([](SaleEventDraft& d) {
                      d.productName = u"Pro · Lifetime"_qs;
                      d.customerHint = u"j•••@example.com"_qs;
                  }))}},
        {"numeric id, Default variant left out, product from the attributes",
         event("order_created", "orders", "102",
               R"("status":"paid","total":"500","product_name":"Pro","variant_name":"Default")"),
         {lsDraft(SaleKind::purchase, "order:102", "order:102", 500, createdAt,
                  with([](SaleEventDraft& d) { d.productName = "Pro"; }))}},
        {"order in test mode without a total, only a Default variant",
         event("order_created", "orders", R"("103")",
               R"("status":"paid","test_mode":true,"variant_name":"Default")"),
         {lsDraft(SaleKind::purchase, "order:103", "order:103", 0, createdAt,
                  with([](SaleEventDraft& d) { d.environment = SaleEnvironment::test; }))}},
        {"pending order",
         event("order_created", "orders", R"("104")", R"("status":"pending","total":5)"),
         {}},
        {"order event about another type",
         event("order_created", "subscriptions", R"("105")", R"("status":"paid")"),
         {}},
        {"renewal without a billing reason",
         event("subscription_payment_success", "subscription-invoices", R"("201")",
               R"("status":"paid","total":999)"),
         {lsDraft(SaleKind::renewal, "invoice:201", "invoice:201", 999, createdAt)}},
        {"renewal",
         event("subscription_payment_success", "subscription-invoices", R"("202")",
               R"("status":"paid","total":999,"billing_reason":"renewal")"),
         {lsDraft(SaleKind::renewal, "invoice:202", "invoice:202", 999, createdAt)}},
        {"first invoice",
         event("subscription_payment_success", "subscription-invoices", R"("203")",
               R"("status":"paid","total":999,"billing_reason":"initial")"),
         {}},
        {"unpaid invoice",
         event("subscription_payment_success", "subscription-invoices", R"("204")",
               R"("status":"pending","total":999)"),
         {}},
        {"refunded order",
         event("order_refunded", "orders", R"("101")",
               R"("status":"refunded","total":1999,"refunded_amount":500)"),
         {lsDraft(SaleKind::refund, "refund:order:101:500", "refund:order:101:500", 500, updatedAt)}},
        {"refunded invoice, numeric id",
         event("subscription_payment_refunded", "subscription-invoices", "301", R"("refunded_amount":"250")"),
         {lsDraft(SaleKind::refund, "refund:invoice:301:250", "refund:invoice:301:250", 250, updatedAt)}},
        {"a larger refund of the same invoice",
         event("subscription_payment_refunded", "subscription-invoices", "301", R"("refunded_amount":999)"),
         {lsDraft(SaleKind::refund, "refund:invoice:301:999", "refund:invoice:301:999", 999, updatedAt)}},
        {"refund of nothing", event("order_refunded", "orders", R"("106")", R"("refunded_amount":0)"), {}},
        {"refund without an amount", event("order_refunded", "orders", R"("107")", ""), {}},
        {"dispute on an order",
         event("dispute_created", "orders", R"("108")", R"("total":1500)"),
         {lsDraft(SaleKind::chargeback, "dispute:orders:108", "dispute:108", 1500, updatedAt)}},
        {"trial",
         event("subscription_created", "subscriptions", R"("401")", R"("status":"on_trial")"),
         {lsDraft(SaleKind::trialStarted, "trial:401", "trial:401", 0, createdAt)}},
        {"active subscription",
         event("subscription_created", "subscriptions", R"("402")", R"("status":"active")"),
         {}},
        {"cancellation",
         event("subscription_cancelled", "subscriptions", R"("403")", R"("status":"cancelled")"),
         {lsDraft(SaleKind::cancellation, "cancel:403", "cancel:403", 0, updatedAt)}},
        {"event outside the table", event("license_key_created", "license-keys", R"("1")", ""), {}},
        {"name in another case", event("Order_Created", "orders", R"("1")", R"("status":"paid")"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The nullopt means no event name from the header, so the name must come from the row's
        // meta. The parse result is dereferenced unchecked, which requires each row to be valid
        // JSON.
        const auto drafts = LemonSqueezyAdapter::parseEvent(
            *JSONValue::parse(QByteArray::fromStdString(c.json)), std::nullopt);
        EXPECT_EQ(draftTexts(drafts), draftTexts(c.drafts));
    }
}

TEST(LemonSqueezyEvents, SharedValues) {
    const auto parsed = [](const std::string& json) {
        const auto drafts =
            LemonSqueezyAdapter::parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)), std::nullopt);
        // value(0) returns a default-constructed draft when the list is empty, where an index
        // would be out of range.
        return drafts.value(0);
    };
    // Left open inside the attributes object: each use below adds its attributes, if any, and then
    // the three closing braces.
    const std::string data = R"(,"data":{"type":"subscriptions","id":"1","attributes":{)";
    // The attributes' test mode wins over the meta's, either way.
    EXPECT_EQ(parsed(R"({"meta":{"event_name":"subscription_cancelled","test_mode":true})" + data +
                     R"("test_mode":false}}})")
                  .environment,
              SaleEnvironment::production);
    // With no flag in the attributes, the meta's decides.
    EXPECT_EQ(parsed(R"({"meta":{"event_name":"subscription_cancelled","test_mode":true})" + data + "}}}")
                  .environment,
              SaleEnvironment::test);
    // The text "yes" is not a boolean and is ignored, which leaves the default, production.
    EXPECT_EQ(parsed(R"({"meta":{"event_name":"subscription_cancelled","test_mode":"yes"})" + data + "}}}")
                  .environment,
              SaleEnvironment::production);
    // Without dates the update time is the creation time, which is now.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The exact time can't be known in advance, so it is bracketed: not before the moment noted
    // above and not after the one read in the check below.
    const SaleEventDraft undated =
        parsed(R"({"meta":{"event_name":"subscription_cancelled"})" + data + "}}}");
    EXPECT_GE(undated.occurredAt, before);
    EXPECT_LE(undated.occurredAt, QDateTime::currentDateTimeUtc());
    // A missing currency becomes an empty text, whereas a missing product name stays nullopt.
    EXPECT_EQ(undated.currency, "");
    EXPECT_EQ(undated.productName, std::nullopt);
    // A cancellation normally takes the update time. With created_at alone, it must fall back to
    // that and not to the current time.
    const SaleEventDraft created = parsed(R"({"meta":{"event_name":"subscription_cancelled"})" + data +
                                          R"("created_at":"2026-12-18T10:00:00Z"}}})");
    EXPECT_EQ(created.occurredAt, at(createdAt));
}

TEST(LemonSqueezyEvents, MalformedEvents) {
    // An id may be a text or a whole number, so 1.5 and null are refused, and an event_name of 7
    // counts as missing. The last row has an event the adapter doesn't handle, yet still fails on
    // its id: type and id are checked before an unknown event is dropped.
    const struct {
        std::string json;
        const char* detail;
    } cases[] = {
        {R"({"data":{"type":"orders","id":"1"}})", "missing event_name"},
        {R"({"meta":{"event_name":7},"data":{"type":"orders","id":"1"}})", "missing event_name"},
        {R"({"meta":{"event_name":"order_created"},"data":{"id":"1"}})", "missing data.type/id"},
        {R"({"meta":{"event_name":"order_created"},"data":{"type":"orders"}})", "missing data.type/id"},
        {R"({"meta":{"event_name":"order_created"},"data":{"type":"orders","id":1.5}})",
         "missing data.type/id"},
        {R"({"meta":{"event_name":"other"},"data":{"type":"orders","id":null}})", "missing data.type/id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            LemonSqueezyAdapter::parseEvent(*JSONValue::parse(QByteArray::fromStdString(c.json)),
                                            std::nullopt);
            ADD_FAILURE() << "no error";
        } catch (const ProviderError& error) {
            // The comparison includes the detail text, so the right kind of error with the wrong
            // explanation also fails.
            EXPECT_EQ(error, ProviderError::malformedPayload(c.detail));
        }
    }
}

// The lowest 64-bit value has no positive counterpart: the highest is 9223372036854775807, one
// less than its magnitude. Plain negation would overflow, which is undefined behaviour for signed
// integers in C++.
TEST(LemonSqueezyEvents, MostNegativeTotalDoesNotFail) {
    const auto drafts = LemonSqueezyAdapter::parseEvent(
        *JSONValue::parse(QByteArray::fromStdString(
            event("dispute_created", "orders", R"("1")", R"("total":-9223372036854775808)"))),
        std::nullopt);
    ASSERT_EQ(drafts.size(), 1);
    // The draft is still produced, but asking for its signed amount gives nullopt instead of a
    // wrong number.
    EXPECT_EQ(drafts[0].signedAmountMinor(), std::nullopt);
}

TEST(LemonSqueezyAudit, ReadsTheKeyOwner) {
    const QString key = u"eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9.test"_qs;
    // Even a 200 gives just restrictedUnverified, because reading the key's owner says nothing
    // about what the key may do. A 401 has its own advice about expiry, and the other failures
    // name the status code.
    const struct {
        int status;
        KeyAudit verdict;
    } cases[] = {
        {200, KeyAudit::restrictedUnverified()},
        {401, KeyAudit::rejected(
                  "Lemon Squeezy didn't accept this key. Keys expire after a year: check it's still valid.")},
        {403, KeyAudit::rejected("Lemon Squeezy returned HTTP 403 while checking the key.")},
        {500, KeyAudit::rejected("Lemon Squeezy returned HTTP 500 while checking the key.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A fresh fake for each row, so the request count below covers this row's audit alone.
        FakeProviderAPI api;
        api.respond("/v1/users/me", {c.status, R"({"data":{"type":"users","id":"1"}})", {}});
        // The audit is a plain GET, so the client needs no POST rules. The transport redirects the
        // connection to the fake's local address.
        const LemonSqueezyAdapter adapter(
            ReadOnlyHTTPClient({}, std::make_shared<LoopbackTransport>(api.baseURL())));
        EXPECT_EQ(waitForTask(adapter.audit({key, {}})), c.verdict);
        ASSERT_EQ(api.requests().size(), 1);
        const FakeProviderAPI::Request& request = api.requests()[0];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/v1/users/me");
        EXPECT_TRUE(request.query.isEmpty());
        EXPECT_TRUE(request.body.isEmpty());
        // The connection itself goes to the loopback address, so the host the adapter really asked
        // for is read from this header.
        EXPECT_EQ(request.header("X-Forwarded-Host"), "api.lemonsqueezy.com");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
        // The media type of JSON:API, the format Lemon Squeezy's API uses.
        EXPECT_EQ(request.header("Accept"), "application/vnd.api+json");
    }
}

TEST(LemonSqueezyAudit, EmptyKeyMakesNoRequest) {
    FakeProviderAPI api;
    const LemonSqueezyAdapter adapter(
        ReadOnlyHTTPClient({}, std::make_shared<LoopbackTransport>(api.baseURL())));
    // A missing key and an empty one must give the same advice. The fake has no response set up,
    // and the check after the loop confirms that neither attempt reached it.
    for (const std::optional<QString> key : {std::optional<QString>(), std::optional<QString>(u""_qs)})
        EXPECT_EQ(waitForTask(adapter.audit({key, {}})), KeyAudit::rejected("Paste an API key first."));
    EXPECT_TRUE(api.requests().isEmpty());
}

} // namespace
