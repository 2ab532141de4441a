/*
 * Turns hand-written Stripe event JSON into sale drafts and compares them with the expected ones.
 * Most cases go through parse() straight into parseEvent, without headers or signature; the last
 * test signs a body and goes through verifyAndParse. Expected drafts start from sale() and are
 * adjusted by with(), so a case spells out only what differs. The adapter's clock stands 600
 * seconds after the events' usual creation time, so a draft dated by the clock cannot pass for one
 * dated by its event.
 */
#include "providers/stripe/stripeadapter.h"

#include "providers/providererror.h"
#include "support/drafttexts.h"
#include "support/pythonhmac.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 nowSeconds = 1767225600;
constexpr qint64 created = 1767225000;

QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

StripeAdapter adapter() {
    return StripeAdapter(ReadOnlyHTTPClient(), [] { return at(nowSeconds); });
}

QList<SaleEventDraft> parse(const std::string& json) {
    // The parse result is dereferenced unchecked, so the text must be valid JSON. Even the
    // malformed events below are, which leaves it to parseEvent to refuse them.
    return adapter().parseEvent(*JSONValue::parse(QByteArray::fromStdString(json)));
}

// An event around one object, with the common fields every case shares; extra goes into "data".
std::string event(const std::string& type, const std::string& object, const std::string& extra = {}) {
    // extra is pasted directly behind the object, so it has to bring its own leading comma.
    // Nothing here quotes or escapes the parts.
    return R"({"id":"evt_1","type":")" + type + R"(","created":)" + std::to_string(created) +
           R"(,"livemode":true,"data":{"object":)" + object + extra + "}}";
}

SaleEventDraft sale(SaleKind kind, qint64 amount, std::optional<QString> key) {
    SaleEventDraft draft;
    // Fields not set here keep the defaults of SaleEventDraft. The event id must match the one
    // event() writes.
    draft.provider = ProviderKind::stripe;
    draft.providerEventID = "evt_1";
    draft.kind = kind;
    draft.amountMinor = amount;
    draft.currency = "USD";
    draft.occurredAt = at(created);
    draft.dedupeKey = std::move(key);
    return draft;
}

SaleEventDraft with(SaleEventDraft draft, const std::function<void(SaleEventDraft&)>& change) {
    change(draft);
    return draft;
}

TEST(StripeEvents, EachTypeBecomesItsDrafts) {
    // Three conversions at once: a total of -500 becomes 500, country "de" becomes "DE", and the
    // customer's email keeps only its first letter and domain. The payment intent arrives as an
    // object, whose id still gives the key pi:pi_1.
    const SaleEventDraft checkout = with(sale(SaleKind::purchase, 500, "pi:pi_1"), [](SaleEventDraft& d) {
        d.country = "DE";
        d.customerHint = u"j•••@example.com"_qs;
    });
    // Trial and cancellation drafts carry the amount 0; their currency and product name come from
    // the price of the subscription's item.
    const auto subscription = [](SaleKind kind, QString key) {
        return with(sale(kind, 0, key), [](SaleEventDraft& d) {
            d.currency = "EUR";
            d.productName = "Pro monthly";
        });
    };
    // A fragment, not a whole object: the cases put it behind a comma and add the closing brace
    // themselves.
    const std::string items = R"("items":{"data":[{"price":{"currency":"eur","nickname":"Pro monthly"}}]})";
    // An empty draft list means the event yields no sale and no error. The dedupe key names the
    // payment, not the event: a checkout and a payment_intent.succeeded about pi_1 both give
    // pi:pi_1. Without a payment intent, a checkout falls back to its own id (cs:cs_1), then to
    // the event's (cs:evt_1), and an invoice to in:in_1. An invoice with neither id has no key.
    const struct {
        const char* name;
        std::string json;
        QList<SaleEventDraft> drafts;
    } cases[] = {
        {"paid checkout, expanded payment intent, negative total",
         event("checkout.session.completed",
               R"({"id":"cs_1","mode":"payment","payment_status":"paid","amount_total":-500,"currency":"usd",
                   "payment_intent":{"id":"pi_1"},
                   "customer_details":{"email":"jane@example.com","address":{"country":"de"}}})"),
         {checkout}},
        {"subscription checkout",
         event(
             "checkout.session.completed",
             R"({"id":"cs_1","mode":"subscription","payment_status":"paid","amount_total":500,"currency":"usd"})"),
         {}},
        {"unpaid checkout",
         event(
             "checkout.session.completed",
             R"({"id":"cs_1","mode":"payment","payment_status":"unpaid","amount_total":500,"currency":"usd"})"),
         {}},
        {"checkout without currency",
         event("checkout.session.completed",
               R"({"id":"cs_1","mode":"payment","payment_status":"paid","amount_total":500})"),
         {}},
        {"checkout without payment intent",
         event(
             "checkout.session.completed",
             R"({"id":"cs_1","mode":"payment","payment_status":"paid","amount_total":500,"currency":"usd"})"),
         {sale(SaleKind::purchase, 500, "cs:cs_1")}},
        {"checkout without any object id",
         event("checkout.session.completed",
               R"({"mode":"payment","payment_status":"paid","amount_total":500,"currency":"usd"})"),
         {sale(SaleKind::purchase, 500, "cs:evt_1")}},
        {"payment intent with a null invoice",
         event("payment_intent.succeeded",
               R"({"id":"pi_1","amount":1500,"amount_received":1200,"currency":"usd","invoice":null,
                   "description":"Lifetime","receipt_email":"bob@example.org"})"),
         {with(sale(SaleKind::purchase, 1200, "pi:pi_1"),
               [](SaleEventDraft& d) {
                   // amount_received (1200) wins over amount (1500), which counts when the former
                   // is missing. A null invoice is no invoice, but an invoice id or a description
                   // such as "Subscription creation" drops the event; such payments are taken from
                   // invoice.paid.
                   d.productName = "Lifetime";
                   d.customerHint = u"b•••@example.org"_qs;
               })}},
        {"payment intent without amount_received",
         event("payment_intent.succeeded", R"({"id":"pi_1","amount":1500,"currency":"usd"})"),
         {sale(SaleKind::purchase, 1500, "pi:pi_1")}},
        {"payment intent of an invoice",
         event("payment_intent.succeeded",
               R"({"id":"pi_1","amount":1500,"currency":"usd","invoice":"in_1"})"),
         {}},
        {"payment intent of a subscription",
         event("payment_intent.succeeded",
               R"({"id":"pi_1","amount":1500,"currency":"usd","description":"Subscription creation"})"),
         {}},
        {"payment intent paying an invoice",
         event("payment_intent.succeeded",
               R"({"id":"pi_1","amount":1500,"currency":"usd","description":"Payment for Invoice 12"})"),
         {}},
        {"first invoice of a subscription",
         event("invoice.paid",
               R"({"id":"in_1","amount_paid":900,"currency":"usd","billing_reason":"subscription_create",
                   "payment_intent":"pi_9","customer_email":"ann@example.com","customer_address":{"country":"fr"},
                   "lines":{"data":[{"description":"1 × Pro","price":{"nickname":"Pro"}}]}})"),
         {with(sale(SaleKind::subscriptionStarted, 900, "pi:pi_9"),
               [](SaleEventDraft& d) {
                   // The billing reason picks the kind: subscription_create starts a subscription,
                   // subscription_cycle and subscription_update are renewals, manual or no reason
                   // is a purchase. A line's description is preferred to its price's nickname.
                   d.country = "FR";
                   d.productName = u"1 × Pro"_qs;
                   d.customerHint = u"a•••@example.com"_qs;
               })}},
        {"cycle invoice without payment intent",
         event("invoice.paid",
               R"({"id":"in_1","amount_paid":900,"currency":"usd","billing_reason":"subscription_cycle",
                   "lines":{"data":[{"price":{"nickname":"Pro"}}]}})"),
         {with(sale(SaleKind::renewal, 900, "in:in_1"), [](SaleEventDraft& d) { d.productName = "Pro"; })}},
        {"update invoice",
         event("invoice.paid",
               R"({"id":"in_1","amount_paid":900,"currency":"usd","billing_reason":"subscription_update"})"),
         {sale(SaleKind::renewal, 900, "in:in_1")}},
        {"manual invoice",
         event("invoice.paid",
               R"({"id":"in_1","amount_paid":"900","currency":"usd","billing_reason":"manual"})"),
         {sale(SaleKind::purchase, 900, "in:in_1")}},
        {"invoice without id or payment intent",
         event("invoice.paid", R"({"amount_paid":900,"currency":"usd"})"),
         {sale(SaleKind::purchase, 900, std::nullopt)}},
        {"invoice of nothing",
         event("invoice.paid", R"({"id":"in_1","amount_paid":0,"currency":"usd"})"),
         {}},
        {"invoice without amount", event("invoice.paid", R"({"id":"in_1","currency":"usd"})"), {}},
        {"second partial refund",
         event("charge.refunded",
               R"({"id":"ch_1","amount_refunded":500,"currency":"usd","description":"Lifetime",
                   "billing_details":{"address":{"country":"gb"}}})",
               R"(,"previous_attributes":{"amount_refunded":200})"),
         {with(sale(SaleKind::refund, 300, "chre:ch_1:500"),
               [](SaleEventDraft& d) {
                   // amount_refunded is a running total, so the draft holds the step: 500 now
                   // minus 200 before gives 300. The key holds the total, so each partial refund
                   // has its own key and a repeated event the same one. A step of zero yields no
                   // draft.
                   d.country = "GB";
                   d.productName = "Lifetime";
               })}},
        {"first refund",
         event("charge.refunded", R"({"id":"ch_1","amount_refunded":500,"currency":"usd"})"),
         {sale(SaleKind::refund, 500, "chre:ch_1:500")}},
        {"refund already seen",
         event("charge.refunded", R"({"id":"ch_1","amount_refunded":500,"currency":"usd"})",
               R"(,"previous_attributes":{"amount_refunded":500})"),
         {}},
        {"refund of a charge without id",
         event("charge.refunded", R"({"amount_refunded":500,"currency":"usd"})"),
         {}},
        {"dispute",
         event("charge.dispute.created", R"({"id":"dp_1","amount":700,"currency":"usd"})"),
         {sale(SaleKind::chargeback, 700, "dp:dp_1")}},
        {"trial subscription priced by its item",
         event("customer.subscription.created", R"({"id":"sub_1","status":"trialing",)" + items + "}"),
         {subscription(SaleKind::trialStarted, "trial:sub_1")}},
        {"paid subscription start",
         event("customer.subscription.created", R"({"id":"sub_1","status":"active",)" + items + "}"),
         {}},
        {"subscription ended",
         event("customer.subscription.deleted", R"({"id":"sub_1",)" + items + "}"),
         {subscription(SaleKind::cancellation, "cancel:sub_1")}},
        {"a type without sales",
         event("charge.succeeded", R"({"id":"ch_1","amount":500,"currency":"usd"})"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftTexts(parse(c.json)), draftTexts(c.drafts));
    }
}

TEST(StripeEvents, EnvironmentAndTimeComeFromTheEvent) {
    const std::string object = R"({"id":"dp_1","amount":700,"currency":"usd"})";
    // value(0) gives a default draft when the list is empty, so a lost draft is a failed
    // comparison and not an access past the end.
    const auto only = [](const std::string& json) { return parse(json).value(0); };
    // The fraction of created survives: 1.5 seconds become 1500 milliseconds.
    const SaleEventDraft test = only(
        R"({"id":"evt_1","type":"charge.dispute.created","livemode":false,"created":1.5,"data":{"object":)" +
        object + "}}");
    EXPECT_EQ(test.environment, SaleEnvironment::test);
    EXPECT_EQ(test.occurredAt, QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));

    // livemode counts only as a boolean, so the text "false" leaves the draft in production.
    // Without created, the clock dates the draft.
    const SaleEventDraft undated =
        only(R"({"id":"evt_1","type":"charge.dispute.created","livemode":"false","data":{"object":)" +
             object + "}}");
    EXPECT_EQ(undated.environment, SaleEnvironment::production);
    EXPECT_EQ(undated.occurredAt, at(nowSeconds));

    // Unusable dates fall back to the clock too: 1e300 exceeds any 64-bit integer, and
    // 1692222229997 read as seconds lies more than 50,000 years ahead. The loop variable hides the
    // file's constant of the same name.
    for (const char* created : {"1e300", "1692222229997"}) {
        SCOPED_TRACE(created);
        const SaleEventDraft farOff = only(R"({"id":"evt_1","type":"charge.dispute.created","created":)" +
                                           std::string(created) + R"(,"data":{"object":)" + object + "}}");
        EXPECT_EQ(farOff.occurredAt, at(nowSeconds));
    }
}

TEST(StripeEvents, EventWithoutTextIdOrTypeIsMalformed) {
    // In the third case both fields are present, but the id is a number, which is refused like a
    // missing one.
    for (const char* json :
         {R"({"type":"invoice.paid"})", R"({"id":"evt_1"})", R"({"id":5,"type":"x"})", "[]"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(parse(json), ProviderError);
    }
}

// The payload says where the money moved; the webhook address's "env" item does not override it.
TEST(StripeEvents, DeliveryIgnoresTheEnvQueryItem) {
    const QByteArray secret = "whsec_abc";
    const QByteArray body = QByteArray::fromStdString(
        event("charge.dispute.created", R"({"id":"dp_1","amount":700,"currency":"usd"})"));
    // The signed text is the timestamp, a dot and the exact body bytes, so the body signed must be
    // the body delivered. t equals the adapter's clock, which makes the delivery zero seconds old.
    const QString t = QString::number(nowSeconds);
    const HttpHeaders headers{
        {"Stripe-Signature",
         "t=" + t + ",v1=" + QString::fromLatin1(pythonHmacHex(secret, t.toUtf8() + '.' + body))},
        {"x-kestrel-query", "env=sandbox"}};
    EXPECT_EQ(adapter().verifyAndParse(headers, body, secret),
              QList<SaleEventDraft>{sale(SaleKind::chargeback, 700, "dp:dp_1")});
}

} // namespace
