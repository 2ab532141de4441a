/*
 * Checks RevenueCatAdapter from request headers to drafts: which authorization value or signature
 * is accepted, how event types are mapped and how dedupe keys are formed. Verification cases go
 * through outcome(), which flattens acceptance or a ProviderError into one string, while event
 * cases hand the inner event object straight to parseEvent. The adapter gets its clock as a
 * function, and adapter() fixes it, so that the age limit of a signature and the fallback date can
 * be tested exactly.
 */
#include "providers/revenuecat/revenuecatadapter.h"

#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

namespace {

// The adapter's fixed clock, in seconds. It is 600 seconds later than the event_timestamp_ms used
// in most events, so a draft dated by the clock can be told from one dated by its event.
constexpr qint64 nowSeconds = 1767225600;
const QByteArray secret = "rc-auth-8c1f0e2d9b7a4c3e";
const QByteArray body =
    R"({"event":{"id":"E1","type":"RENEWAL","currency":"usd","price_in_purchased_currency":4.99,
  "store":"APP_STORE","transaction_id":"2000","original_transaction_id":"1000","event_timestamp_ms":1767225000000}})";

// Takes milliseconds, as the events' _ms fields do, so nowSeconds must be multiplied by 1000
// first.
QDateTime at(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

RevenueCatAdapter adapter() {
    return RevenueCatAdapter([] { return at(nowSeconds * 1000); });
}

// The drafts are dropped: "ok" says just that no ProviderError was thrown, and any other exception
// escapes and fails the test. The default checker is a temporary that lives until the call has
// finished.
std::string outcome(const HttpHeaders& headers, const std::optional<QByteArray>& stored,
                    const QByteArray& delivery = body, const RevenueCatAdapter& checker = adapter()) {
    try {
        checker.verifyAndParse(headers, delivery, stored);
        return "ok";
    } catch (const ProviderError& error) {
        return error.text().toStdString();
    }
}

TEST(RevenueCatVerification, AuthorizationHeader) {
    const std::string invalid = "Webhook signature is invalid.";
    const QString value = QString::fromLatin1(secret);
    // White space around the header value and around the stored secret is ignored, but the prefix
    // must be exactly "Bearer" with a capital and one blank. A shortened secret is refused, so a
    // matching beginning is not enough.
    const struct {
        const char* name;
        HttpHeaders headers;
        // A secret that is empty or blank counts as not configured. Otherwise the last two rows,
        // whose headers carry no value either, would compare nothing with nothing and be accepted.
        std::optional<QByteArray> stored;
        std::string outcome;
    } cases[] = {
        {"the secret itself", {{"Authorization", value}}, secret, "ok"},
        {"as a bearer token", {{"authorization", "Bearer " + value}}, secret, "ok"},
        {"trailing blank and leading tab", {{"Authorization", "\t" + value + " "}}, secret, "ok"},
        {"secret stored with a newline", {{"Authorization", value}}, secret + "\r\n", "ok"},
        {"lower-case bearer", {{"Authorization", "bearer " + value}}, secret, invalid},
        {"two blanks after Bearer", {{"Authorization", "Bearer  " + value}}, secret, invalid},
        {"a prefix of the secret", {{"Authorization", value.chopped(1)}}, secret, invalid},
        {"no header", {{"Content-Type", "application/json"}}, secret, "Missing header Authorization."},
        {"no secret",
         {{"Authorization", value}},
         std::nullopt,
         "No signing secret configured for this source."},
        {"blank secret, empty header",
         {{"Authorization", ""}},
         QByteArray(" \n"),
         "No signing secret configured for this source."},
        {"blank secret, bare Bearer",
         {{"Authorization", "Bearer "}},
         QByteArray(),
         "No signing secret configured for this source."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.headers, c.stored), c.outcome);
    }
}

TEST(RevenueCatVerification, SignatureHeaderUsesTheTrimmedSecret) {
    // The time limit concerns this t and not the event's own timestamp, which is already 600
    // seconds old in the body.
    const QString t = QString::number(nowSeconds);
    // The MAC covers the time, a dot and the body, here "1767225600." followed by the JSON. The t
    // in the header must be the one that was signed.
    const QString good =
        "t=" + t + ",v1=" + QString::fromLatin1(pythonHmacHex(secret, t.toUtf8() + '.' + body));
    // Differs from the good header solely in the key's trailing newline, so its refusal shows that
    // the stored secret is trimmed before it is used as a key.
    const QString untrimmedKey =
        "t=" + t + ",v1=" + QString::fromLatin1(pythonHmacHex(secret + "\n", t.toUtf8() + '.' + body));
    const QString value = QString::fromLatin1(secret);
    // When the signature header is present it decides alone: a right Authorization value doesn't
    // rescue a wrong signature, and a wrong value doesn't spoil a right one. The 64 zeros have the
    // length of a real signature, so that row is refused for its content.
    const struct {
        const char* name;
        HttpHeaders headers;
        std::string outcome;
    } cases[] = {
        {"signed with the trimmed secret", {{"X-RevenueCat-Webhook-Signature", good}}, "ok"},
        {"signed with the secret's newline",
         {{"x-revenuecat-webhook-signature", untrimmedKey}},
         "Webhook signature is invalid."},
        {"wrong signature, right Authorization",
         {{"X-RevenueCat-Webhook-Signature", "t=" + t + ",v1=" + QString(64, u'0')},
          {"Authorization", value}},
         "Webhook signature is invalid."},
        {"right signature, wrong Authorization",
         {{"X-RevenueCat-Webhook-Signature", good}, {"Authorization", "x"}},
         "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The secret is stored with a newline in each row, which makes even the plain accepted
        // case depend on trimming.
        EXPECT_EQ(outcome(c.headers, secret + "\n"), c.outcome);
    }

    // 301 seconds after t is one second past the limit of 5 × 60 = 300. Signature, body and secret
    // are the ones accepted above, so age is the sole difference.
    const RevenueCatAdapter later([] { return at((nowSeconds + 301) * 1000); });
    EXPECT_EQ(outcome({{"X-RevenueCat-Webhook-Signature", good}}, secret, body, later),
              "Webhook timestamp is outside the 5-minute tolerance.");
}

TEST(RevenueCatVerification, BodyMustHoldAnEvent) {
    // Valid authorization for the whole test, so that each refusal below comes from the body.
    const HttpHeaders authorized{{"Authorization", QString::fromLatin1(secret)}};
    // A bare number is valid JSON but no object, and it is refused in the same words as broken
    // text.
    EXPECT_EQ(outcome(authorized, secret, "42"), "Malformed payload: not JSON");
    EXPECT_EQ(outcome(authorized, secret, "{"), "Malformed payload: not JSON");
    EXPECT_EQ(outcome(authorized, secret, "{}"), "Malformed payload: missing event id/type");
    // A type that is not text counts as missing.
    EXPECT_EQ(outcome(authorized, secret, R"({"event":{"id":"E1","type":7}})"),
              "Malformed payload: missing event id/type");
}

// Expects the inner event object, without the {"event": …} wrapper that a delivery has. The text
// must be valid JSON, as the result is dereferenced unchecked.
QList<SaleEventDraft> parse(const std::string& event) {
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(event)));
}

// An App Store event with the fields every case shares.
std::string appStoreEvent(const std::string& type, const std::string& extra) {
    // The extra text goes in just before the closing brace, so it must be empty or begin with a
    // comma, such as ,"period_type":"TRIAL".
    return R"({"id":"E1","type":")" + type +
           R"(","store":"APP_STORE","transaction_id":"2000","original_transaction_id":"1000","currency":"usd",
              "country_code":"us","product_id":"pro.monthly","event_timestamp_ms":1767225000000,
              "purchased_at_ms":1767220000000)" +
           extra + "}";
}

// The default time equals the purchased_at_ms in appStoreEvent(). Refunds and cancellations pass
// the event's own time instead.
SaleEventDraft sale(SaleKind kind, qint64 amount, std::optional<QString> key,
                    qint64 milliseconds = 1767220000000) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::revenueCat;
    draft.providerEventID = "E1";
    draft.kind = kind;
    draft.amountMinor = amount;
    draft.currency = "USD";
    draft.country = "US";
    draft.productName = "pro.monthly";
    draft.occurredAt = at(milliseconds);
    draft.dedupeKey = std::move(key);
    return draft;
}

TEST(RevenueCatEvents, EachTypeBecomesItsDraft) {
    // 5000 seconds after the purchase time, so the table shows which date each kind takes: trials,
    // purchases and renewals the purchase's, refunds and cancellations the event's.
    const qint64 eventTime = 1767225000000;
    // Becomes 999 in minor units. The trial and cancellation rows include it too and still expect
    // 0, so their amount is not simply copied from the price.
    const std::string price = R"(,"price_in_purchased_currency":9.99)";
    const struct {
        const char* name;
        std::string json;
        // A cancellation becomes a refund when its reason is CUSTOMER_SUPPORT, and -4.99 is then
        // stored as 499 without its sign. The conversion flag counts as a JSON true, not as the
        // text "true". The prefixes trial:, refund: and cancel: keep these drafts apart from the
        // paid sale "1000:2000" of the same transaction.
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"trial start",
         appStoreEvent("INITIAL_PURCHASE", price + R"(,"period_type":"TRIAL")"),
         {sale(SaleKind::trialStarted, 0, "trial:1000:2000")}},
        {"paid start",
         appStoreEvent("INITIAL_PURCHASE", price + R"(,"period_type":"NORMAL")"),
         {sale(SaleKind::subscriptionStarted, 999, "1000:2000")}},
        {"one-off purchase",
         appStoreEvent("NON_RENEWING_PURCHASE", price),
         {sale(SaleKind::purchase, 999, "1000:2000")}},
        {"trial conversion",
         appStoreEvent("RENEWAL", price + R"(,"is_trial_conversion":true)"),
         {sale(SaleKind::trialConverted, 999, "1000:2000")}},
        {"conversion flag as text",
         appStoreEvent("RENEWAL", price + R"(,"is_trial_conversion":"true")"),
         {sale(SaleKind::renewal, 999, "1000:2000")}},
        {"refund by support",
         appStoreEvent("CANCELLATION",
                       R"(,"price_in_purchased_currency":-4.99,"cancel_reason":"CUSTOMER_SUPPORT")"),
         {sale(SaleKind::refund, 499, "refund:1000:2000", eventTime)}},
        {"cancellation",
         appStoreEvent("CANCELLATION", price + R"(,"cancel_reason":"UNSUBSCRIBE")"),
         {sale(SaleKind::cancellation, 0, "cancel:1000:2000", eventTime)}},
        {"no price", appStoreEvent("RENEWAL", ""), {sale(SaleKind::renewal, 0, "1000:2000")}},
        {"a type without sales", appStoreEvent("EXPIRATION", price), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
}

TEST(RevenueCatEvents, TestEventIsAlwaysTest) {
    // Amount and dedupe key stay at the draft's defaults, although the payload has a price of 5
    // and a transaction id. The environment is test even though the payload says PRODUCTION.
    SaleEventDraft expected;
    expected.provider = ProviderKind::revenueCat;
    expected.providerEventID = "T1";
    expected.kind = SaleKind::other;
    expected.currency = "EUR";
    expected.environment = SaleEnvironment::test;
    expected.occurredAt = at(1767225000000);
    EXPECT_EQ(draftTexts(parse(R"({"id":"T1","type":"TEST","environment":"PRODUCTION","currency":"eur",
        "transaction_id":"9","price_in_purchased_currency":5,"event_timestamp_ms":1767225000000})")),
              draftTexts({expected}));
}

TEST(RevenueCatEvents, EnvironmentTimesAndCurrency) {
    // If no draft comes back, value(0) supplies a default one, which avoids an index out of range.
    const auto only = [](const std::string& fields) {
        return parse(R"({"id":"E1","type":"NON_RENEWING_PURCHASE",)" + fields + "}").value(0);
    };
    // The environment's name matches in any letter case, and sandbox goes before the store in the
    // next line. TEST_STORE turns production into test, but just in capitals: "test_store" leaves
    // the default, production.
    EXPECT_EQ(only(R"("environment":"sandbox")").environment, SaleEnvironment::sandbox);
    EXPECT_EQ(only(R"("environment":"Sandbox","store":"TEST_STORE")").environment, SaleEnvironment::sandbox);
    EXPECT_EQ(only(R"("environment":"PRODUCTION","store":"TEST_STORE")").environment, SaleEnvironment::test);
    EXPECT_EQ(only(R"("store":"test_store")").environment, SaleEnvironment::production);

    // Without a purchase time the event's time is used, down to the millisecond and also when it
    // arrives as text. With neither, the adapter's clock supplies the date, which can be compared
    // exactly because it is fixed.
    EXPECT_EQ(only(R"("event_timestamp_ms":1767225000500)").occurredAt, at(1767225000500));
    EXPECT_EQ(only(R"("event_timestamp_ms":"1767225000500")").occurredAt, at(1767225000500));
    EXPECT_EQ(only(R"("store":"STRIPE")").occurredAt, at(nowSeconds * 1000));

    // A missing currency leaves the text empty, and the price is scaled by 100 as for a currency
    // with two decimals.
    const SaleEventDraft uncurrencied = only(R"("price_in_purchased_currency":19.99)");
    EXPECT_EQ(uncurrencied.currency, "");
    EXPECT_EQ(uncurrencied.amountMinor, 1999);
    EXPECT_EQ(uncurrencied.country, std::nullopt);
    // Yen have no minor unit, so 1200 stays 1200 and doesn't become 120000.
    EXPECT_EQ(only(R"("price_in_purchased_currency":1200,"currency":"jpy")").amountMinor, 1200);
}

// The same store transaction must carry the key its store's own adapter gives it, so that the copies
// reported twice tie to one sale: "<original>:<transaction>" for the App Store, "gp:<order id>" for
// Google Play.
TEST(RevenueCatEvents, TransactionKeys) {
    // Without an original id the transaction stands in for it, giving "2000:2000". Store names
    // must match in capitals: "app_store" falls to the general form "rc:<store>:<transaction>", in
    // which a missing store is written as "store". An empty or missing transaction gives no key,
    // even when the original is known.
    const struct {
        std::optional<QString> store, transaction, original;
        std::optional<QString> key;
    } cases[] = {
        {"APP_STORE", "2000", "1000", "1000:2000"},
        {"MAC_APP_STORE", "2000", "1000", "1000:2000"},
        {"APP_STORE", "2000", std::nullopt, "2000:2000"},
        {"PLAY_STORE", "GPA.3312-4459-0961-22871", "GPA.3312-4459-0961-22871", "gp:GPA.3312-4459-0961-22871"},
        {"STRIPE", "sub_1", std::nullopt, "rc:STRIPE:sub_1"},
        {"app_store", "2000", "1000", "rc:app_store:2000"},
        {std::nullopt, "2000", "1000", "rc:store:2000"},
        {"APP_STORE", "", "1000", std::nullopt},
        {"APP_STORE", std::nullopt, "1000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store.value_or("<none>").toStdString() + " " +
                     c.transaction.value_or("<none>").toStdString());
        EXPECT_EQ(RevenueCatAdapter::transactionKey(c.store, c.transaction, c.original), c.key);
    }

    // Goes through a refund event to show that parseEvent puts its prefix in front of the
    // transaction's key.
    const auto key = [](const std::string& fields) {
        return parse(R"({"id":"E1","type":"CANCELLATION","cancel_reason":"CUSTOMER_SUPPORT",)" + fields + "}")
            .value(0)
            .dedupeKey;
    };
    EXPECT_EQ(key(R"("store":"PLAY_STORE","transaction_id":"GPA.1")"), "refund:gp:GPA.1");
    // An empty transaction id gives no key, so the event's own id takes its place and the refund
    // can still be recognised when it is delivered again.
    EXPECT_EQ(key(R"("store":"APP_STORE","transaction_id":"")"), "refund:rc:E1");
}

} // namespace
