/*
 * Tests how Paddle webhook deliveries are verified and turned into sale drafts, without any
 * network. The verification tests go through verifyAndParse with headers, a raw body and a stored
 * secret, and compute the expected signatures with a separate Python HMAC. The event tests skip
 * the signature and hand parsed JSON to parseEvent, comparing the drafts with hand-built ones. A
 * fixed clock drives both the timestamp tolerance and the date of undated events, so the times in
 * the tables are offsets from nowSeconds.
 */
#include "providers/paddle/paddleadapter.h"

#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Equals 2026-01-01T00:00:00Z, so the body below, dated 23:50 the day before, happened ten minutes
// earlier.
constexpr qint64 nowSeconds = 1767225600;
// The first 11 characters, "pdl_ntfset_", belong to the HMAC key; one row below cuts them off and
// must fail.
const QByteArray secret = "pdl_ntfset_01jfk4ab2c_Qx9t7YwVz3";
// The line break and the indentation inside the raw string are part of the signed bytes, so
// reformatting this literal changes the signatures computed from it.
const QByteArray body = R"({"event_type":"transaction.completed","occurred_at":"2025-12-31T23:50:00Z",
  "data":{"id":"txn_01","status":"completed","currency_code":"usd","details":{"totals":{"grand_total":"1999"}}}})";

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The HTTP client is a default one because verifying and parsing send nothing; only the clock
// matters here.
PaddleAdapter adapter() {
    return PaddleAdapter(ReadOnlyHTTPClient(), [] { return at(nowSeconds); });
}

// Python's HMAC of "<ts>:<body>" in hex, as an "h1" value.
QString h1(const QString& timestamp, const QByteArray& key = secret, const QByteArray& delivery = body) {
    // The timestamp is taken as text, so a row can sign "1767225600.25" or "soon" exactly as
    // written.
    return QString::fromLatin1(pythonHmacHex(key, timestamp.toUtf8() + ':' + delivery));
}

// Folds success and failure into one string, so a table row can expect either a draft count or an
// error text. The count is not inflected: a single draft reads "1 drafts". Exceptions other than
// ProviderError pass through and fail the test.
std::string outcome(const HttpHeaders& headers, const std::optional<QByteArray>& stored = secret,
                    const QByteArray& delivery = body) {
    try {
        return std::to_string(adapter().verifyAndParse(headers, delivery, stored).size()) + " drafts";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

HttpHeaders signature(const QString& value) {
    return {{"Paddle-Signature", value}};
}

// The header is split at semicolons into key=value pieces, with blanks trimmed and unknown keys
// ignored. One matching h1 among several is enough, and values that are not hex are passed over,
// while upper-case hex is accepted. If ts is repeated, the last one counts. The HMAC covers the
// trimmed ts text rather than its numeric value, so ".25" has to be signed too.
TEST(PaddleVerification, SignatureOverTimestampAndBody) {
    const std::string invalid = "Webhook signature is invalid.";
    const std::string stale = "Webhook timestamp is outside the 5-minute tolerance.";
    const QString ts = QString::number(nowSeconds);
    const QString good = h1(ts);
    // Well-formed hex of the same length as a real signature, so it is compared and found
    // different rather than skipped as unreadable.
    const QString wrong = QString(64, u'0');
    // The tolerance includes its edge in both directions: 300 s early or late passes, 301 s early
    // is stale. An hour-old timestamp with a signature made for another ts reads as invalid, not
    // stale, so the signature is judged before the age. A ts that is not a number is invalid even
    // when its text was signed correctly.
    const struct {
        const char* name;
        QString header;
        std::string outcome;
    } cases[] = {
        {"one h1", "ts=" + ts + ";h1=" + good, "1 drafts"},
        {"the second of two h1", "ts=" + ts + ";h1=" + wrong + ";h1=" + good, "1 drafts"},
        {"the first of two h1", "ts=" + ts + ";h1=" + good + ";h1=" + wrong, "1 drafts"},
        {"an h1 that is not hex is skipped", "ts=" + ts + ";h1=zz;h1=" + good.toUpper(), "1 drafts"},
        {"blanks around keys and values", " ts = " + ts + "\t; h1 =\t" + good + " ;;", "1 drafts"},
        {"other keys ignored", "v=2;ts=" + ts + ";h1=" + good, "1 drafts"},
        {"a later ts replaces an earlier", "ts=1;h1=" + good + ";ts=" + ts, "1 drafts"},
        {"fractional timestamp signed as written", "ts=" + ts + ".25;h1=" + h1(ts + ".25"), "1 drafts"},
        {"signed over the trimmed text", "ts=" + ts + " ;h1=" + h1(ts + " "), invalid},
        {"key without its prefix", "ts=" + ts + ";h1=" + h1(ts, secret.sliced(11)), invalid},
        {"signature of another body", "ts=" + ts + ";h1=" + h1(ts, secret, body + " "), invalid},
        {"comma-separated pieces", "ts=" + ts + ",h1=" + good, invalid},
        {"no ts", "h1=" + good, invalid},
        {"ts not a number", "ts=soon;h1=" + h1("soon"), invalid},
        {"no h1", "ts=" + ts, invalid},
        {"only h1 values that are not hex", "ts=" + ts + ";h1=" + good.chopped(1), invalid},
        {"300 s early",
         "ts=" + QString::number(nowSeconds - 300) + ";h1=" + h1(QString::number(nowSeconds - 300)),
         "1 drafts"},
        {"300 s late",
         "ts=" + QString::number(nowSeconds + 300) + ";h1=" + h1(QString::number(nowSeconds + 300)),
         "1 drafts"},
        {"301 s early",
         "ts=" + QString::number(nowSeconds - 301) + ";h1=" + h1(QString::number(nowSeconds - 301)), stale},
        {"300.5 s late",
         "ts=" + QString::number(nowSeconds) + "300.5;h1=" + h1(QString::number(nowSeconds) + "300.5"),
         stale},
        {"stale and forged", "ts=" + QString::number(nowSeconds - 3600) + ";h1=" + good, invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored secret and the body keep their defaults, so a row differs from a good
        // delivery only in its header.
        EXPECT_EQ(outcome(signature(c.header)), c.outcome);
    }
}

TEST(PaddleVerification, SecretHeaderAndBody) {
    const QString ts = QString::number(nowSeconds);
    const QString valid = "ts=" + ts + ";h1=" + h1(ts);
    // Header names match in any case, and blanks around the stored secret are trimmed before it is
    // used as the key.
    EXPECT_EQ(outcome({{"paddle-signature", valid}}, "  " + secret + "\n"), "1 drafts");
    EXPECT_EQ(outcome({{"Content-Type", "application/json"}}), "Missing header Paddle-Signature.");
    EXPECT_EQ(outcome(signature(valid), std::nullopt), "No signing secret configured for this source.");
    // A secret of line breaks alone counts as not configured. The header is signed with an empty
    // key, so an adapter that merely trimmed the secret would find a match here.
    EXPECT_EQ(outcome(signature("ts=" + ts + ";h1=" + h1(ts, "")), QByteArray("\r\n")),
              "No signing secret configured for this source.");
    // The signature covers the broken body correctly, which is what lets the delivery reach the
    // JSON parser and fail there.
    EXPECT_EQ(outcome(signature("ts=" + ts + ";h1=" + h1(ts, secret, "[oops")), secret, "[oops"),
              "Malformed payload: not JSON");
}

TEST(PaddleVerification, EnvironmentFromTheRelayQuery) {
    const QString ts = QString::number(nowSeconds);
    const QString valid = "ts=" + ts + ";h1=" + h1(ts);
    // Only an env item whose value is exactly "sandbox" selects the sandbox, wherever it stands in
    // the query. Another case, another value, no value or no query at all means production.
    const struct {
        std::optional<QString> query;
        SaleEnvironment environment;
    } cases[] = {
        {std::nullopt, SaleEnvironment::production},        {"env=sandbox", SaleEnvironment::sandbox},
        {"source=x&env=sandbox", SaleEnvironment::sandbox}, {"env=Sandbox", SaleEnvironment::production},
        {"env=test", SaleEnvironment::production},          {"env", SaleEnvironment::production},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.value_or("<none>").toStdString());
        HttpHeaders headers = signature(valid);
        // A row without a query adds no header, which is different from sending an empty one.
        if (c.query)
            headers.insert("x-kestrel-query", *c.query);
        const auto drafts = adapter().verifyAndParse(headers, body, secret);
        ASSERT_EQ(drafts.size(), 1);
        EXPECT_EQ(drafts[0].environment, c.environment);
    }
}

// Builds the expected draft. Its dedupe key is the event id behind "paddle:", so a trial expected
// as "trial:sub_1" has the key "paddle:trial:sub_1". The optional change sets fields that only
// some rows need, such as the product name.
SaleEventDraft paddleDraft(SaleKind kind, const QString& eventID, qint64 amount, const QString& currency,
                           qint64 seconds, const std::function<void(SaleEventDraft&)>& change = {}) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::paddle;
    draft.kind = kind;
    draft.providerEventID = eventID;
    draft.dedupeKey = "paddle:" + eventID;
    draft.amountMinor = amount;
    draft.currency = currency;
    draft.occurredAt = at(seconds);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (change)
        change(draft);
    return draft;
}

// Wraps data, itself JSON and therefore unquoted, in an event envelope. With dated false the
// occurred_at member is left out together with its comma, so the text stays valid JSON. The date
// it writes is nowSeconds - 3600.
std::string notification(const std::string& type, const std::string& data, bool dated = true) {
    return R"({"event_type":")" + type + R"(",)" + (dated ? R"("occurred_at":"2025-12-31T23:00:00Z",)" : "") +
           R"("data":)" + data + "}";
}

QList<SaleEventDraft> parse(const std::string& json,
                            SaleEnvironment environment = SaleEnvironment::production) {
    // Goes straight to parseEvent, past the signature check. The parse result is dereferenced
    // unchecked, so callers must pass valid JSON.
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)), environment);
}

// Shows which field wins when several could serve. grand_total goes before total (2499, not 100),
// the currency beside the id before the one in the totals (EUR, not USD), and a product name
// before a price name. A transaction takes billed_at, a refund updated_at and a cancellation
// canceled_at when present; otherwise occurred_at is used, and failing that the clock.
TEST(PaddleEvents, EachTypeBecomesItsDraft) {
    const qint64 occurred = nowSeconds - 3600;
    // 22:00 on the last day of 2025, the date inside the payloads, an hour before the
    // notification's own. The gap shows which of the two a draft took.
    const qint64 billed = nowSeconds - 7200;
    // Captures the pointer by value; the names passed are string literals, so it stays valid after
    // named returns.
    const auto named = [](const char* name) { return [=](SaleEventDraft& d) { d.productName = name; }; };
    // With a subscription id, the origin decides the kind: "web" starts a subscription,
    // "subscription_recurring" renews it and "subscription_charge" is a purchase. A grand total of
    // "0" yields no draft and does not fall back to the total of 5. A refund without a total is
    // still reported, with amount 0, and a total of "-500" becomes 500. Trial and cancellation ids
    // carry a prefix, so both events of one subscription keep distinct dedupe keys.
    const struct {
        const char* name;
        std::string json;
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"one-off transaction, grand total as text, product from the line items",
         notification(
             "transaction.completed",
             R"({"id":"txn_1","status":"completed","currency_code":"eur","billed_at":"2025-12-31T22:00:00Z",
                          "subscription_id":null,
                          "details":{"totals":{"grand_total":"2499","total":"100"},
                                     "line_items":[{"product":{"name":"Pro"}}]},
                          "items":[{"price":{"name":"Pro yearly"}}]})"),
         {paddleDraft(SaleKind::purchase, "txn_1", 2499, "EUR", billed, named("Pro"))}},
        {"first payment of a subscription, total and currency from the totals, price name",
         notification("transaction.completed",
                      R"({"id":"txn_2","status":"completed","origin":"web","subscription_id":"sub_1",
                          "details":{"totals":{"total":1200,"currency_code":"usd"}},
                          "items":[{"price":{"name":"Monthly"}}]})"),
         {paddleDraft(SaleKind::subscriptionStarted, "txn_2", 1200, "USD", occurred, named("Monthly"))}},
        {"renewal",
         notification(
             "transaction.completed",
             R"({"id":"txn_3","status":"completed","origin":"subscription_recurring","subscription_id":"sub_1",
                          "currency_code":"USD","details":{"totals":{"grand_total":999}}})"),
         {paddleDraft(SaleKind::renewal, "txn_3", 999, "USD", occurred)}},
        {"subscription charge",
         notification(
             "transaction.completed",
             R"({"id":"txn_4","status":"completed","origin":"subscription_charge","subscription_id":"sub_1",
                          "currency_code":"USD","details":{"totals":{"grand_total":50}}})"),
         {paddleDraft(SaleKind::purchase, "txn_4", 50, "USD", occurred)}},
        {"origin not text",
         notification("transaction.completed", R"({"id":"txn_5","status":"completed",
            "origin":7,"currency_code":"USD","details":{"totals":{"grand_total":50}}})"),
         {paddleDraft(SaleKind::purchase, "txn_5", 50, "USD", occurred)}},
        {"transaction not completed",
         notification("transaction.completed",
                      R"({"id":"txn_6","status":"paid","details":{"totals":{"grand_total":50}}})"),
         {}},
        {"transaction without totals",
         notification("transaction.completed", R"({"id":"txn_7","status":"completed"})"),
         {}},
        {"transaction of zero",
         notification(
             "transaction.completed",
             R"({"id":"txn_8","status":"completed","details":{"totals":{"grand_total":"0","total":5}}})"),
         {}},
        {"approved refund with a negative total",
         notification(
             "adjustment.updated",
             R"({"id":"adj_1","status":"approved","action":"refund","updated_at":"2025-12-31T22:00:00Z",
                          "totals":{"total":"-500","currency_code":"gbp"}})"),
         {paddleDraft(SaleKind::refund, "adj_1", 500, "GBP", billed)}},
        {"approved chargeback",
         notification("adjustment.created",
                      R"({"id":"adj_2","status":"approved","action":"chargeback","currency_code":"eur",
                          "totals":{"total":700,"currency_code":"USD"}})"),
         {paddleDraft(SaleKind::chargeback, "adj_2", 700, "EUR", occurred)}},
        {"refund without a total",
         notification("adjustment.created", R"({"id":"adj_3","status":"approved","action":"refund"})"),
         {paddleDraft(SaleKind::refund, "adj_3", 0, "", occurred)}},
        {"refund awaiting approval",
         notification("adjustment.created",
                      R"({"id":"adj_4","status":"pending_approval","action":"refund","totals":{"total":5}})"),
         {}},
        {"approved credit",
         notification("adjustment.created",
                      R"({"id":"adj_5","status":"approved","action":"credit","totals":{"total":5}})"),
         {}},
        {"trial",
         notification(
             "subscription.trialing",
             R"({"id":"sub_1","status":"trialing","currency_code":"usd","canceled_at":"2025-12-31T22:00:00Z",
                          "items":[{"product":{"name":"Pro"},"price":{"name":"Monthly"}}]})"),
         {paddleDraft(SaleKind::trialStarted, "trial:sub_1", 0, "USD", occurred, named("Pro"))}},
        {"created in trial, price name",
         notification("subscription.created",
                      R"({"id":"sub_2","status":"trialing","items":[{"price":{"name":"Monthly"}}]})"),
         {paddleDraft(SaleKind::trialStarted, "trial:sub_2", 0, "", occurred, named("Monthly"))}},
        {"created active", notification("subscription.created", R"({"id":"sub_3","status":"active"})"), {}},
        {"cancellation",
         notification(
             "subscription.canceled",
             R"({"id":"sub_4","status":"canceled","currency_code":"eur","canceled_at":"2025-12-31T22:00:00Z"})"),
         {paddleDraft(SaleKind::cancellation, "cancel:sub_4", 0, "EUR", billed)}},
        {"cancellation without a date",
         notification("subscription.canceled", R"({"id":"sub_5"})"),
         {paddleDraft(SaleKind::cancellation, "cancel:sub_5", 0, "", occurred)}},
        {"type in another case",
         notification("Transaction.Completed", R"({"id":"txn_1","status":"completed",
            "details":{"totals":{"grand_total":5}}})"),
         {}},
        {"type outside the table", notification("customer.created", R"({"id":"ctm_1"})"), {}},
        {"undated notification and transaction",
         notification(
             "transaction.completed",
             R"({"id":"txn_9","status":"completed","currency_code":"USD","details":{"totals":{"total":5}}})",
             false),
         {paddleDraft(SaleKind::purchase, "txn_9", 5, "USD", nowSeconds)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as text, so a mismatch prints readable drafts.
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
}

TEST(PaddleEvents, EnvironmentIsPassedThrough) {
    const auto drafts =
        parse(notification("subscription.canceled", R"({"id":"sub_1"})"), SaleEnvironment::sandbox);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].environment, SaleEnvironment::sandbox);
}

TEST(PaddleEvents, MalformedNotifications) {
    // event_type and data.id must both be text. The id is required even for a type that yields no
    // draft, such as customer.created, and a top-level array is reported as lacking event_type.
    const struct {
        std::string json;
        const char* detail;
    } cases[] = {
        {R"({"data":{"id":"txn_1"}})", "missing event_type"},
        {R"({"event_type":7,"data":{"id":"txn_1"}})", "missing event_type"},
        {R"({"event_type":"customer.created","data":{}})", "missing data.id"},
        {R"({"event_type":"transaction.completed","data":{"id":12}})", "missing data.id"},
        {R"([1,2])", "missing event_type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parse(c.json);
            // Reached only when parse returned normally; without it a missing exception would let
            // the row pass.
            ADD_FAILURE() << "no error";
        } catch (const ProviderError& error) {
            EXPECT_EQ(error, ProviderError::malformedPayload(c.detail));
        }
    }
}

} // namespace
