/*
 * Verifies Stripe webhook deliveries and converts one Stripe event into at most one sale draft. A
 * delivery passes the signature check on its raw bytes, is parsed down to the selected members and
 * then goes to parseEvent, which polled events and backfilled invoices also use. One payment can
 * be announced by several event types, so the branches either skip an event that another type
 * covers or give both the same dedupe key. Events of other types yield an empty list.
 */
#include "providers/stripe/stripeadapter.h"

#include "model/maskedemail.h"
#include "providers/providererror.h"
#include "providers/stripe/stripesignature.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/jsonselection.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

std::optional<QString> upper(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->toUpper()) : std::nullopt;
}

// A missing id stays none instead of becoming a bare prefix, which unrelated sales would otherwise
// share as their key.
std::optional<QString> prefixed(const char* prefix, const std::optional<QString>& text) {
    return text ? std::optional<QString>(QString::fromLatin1(prefix) + *text) : std::nullopt;
}

bool beginsWith(const std::optional<QString>& text, QStringView prefix) {
    return text && text->startsWith(prefix);
}

// The first invoice of a subscription starts it, and cycle or plan-change invoices renew it. Other
// reasons, including none at all, count as a one-off purchase.
SaleKind invoiceKind(const std::optional<QString>& billingReason) {
    if (billingReason == u"subscription_create")
        return SaleKind::subscriptionStarted;
    if (billingReason == u"subscription_cycle" || billingReason == u"subscription_update")
        return SaleKind::renewal;
    return SaleKind::purchase;
}

// Every member parseEvent reads; deliveries carry far more (an invoice lists all its lines), and building
// only these keeps a large delivery cheap.
const JSONSelection& eventSelection() {
    // Built once, on first use. A path forgotten here raises no error for an optional member: the
    // value just reads as missing in webhooks, while polled events, which are parsed whole, still
    // have it.
    static const JSONSelection selection{
        "id",
        "type",
        "livemode",
        "created",
        "data.previous_attributes.amount_refunded",
        "data.object.id",
        "data.object.currency",
        "data.object.mode",
        "data.object.payment_status",
        "data.object.status",
        "data.object.billing_reason",
        "data.object.amount",
        "data.object.amount_total",
        "data.object.amount_received",
        "data.object.amount_paid",
        "data.object.amount_refunded",
        "data.object.payment_intent.id",
        "data.object.invoice",
        "data.object.description",
        "data.object.receipt_email",
        "data.object.customer_email",
        "data.object.customer_details.email",
        "data.object.customer_details.address.country",
        "data.object.customer_address.country",
        "data.object.billing_details.address.country",
        "data.object.lines.data.0.description",
        "data.object.lines.data.0.price.nickname",
        "data.object.items.data.0.price.nickname",
        "data.object.items.data.0.price.currency",
    };
    return selection;
}

} // namespace

StripeAdapter::StripeAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now)
    : m_http(std::move(http))
    , m_now(std::move(now)) {}

QList<SaleEventDraft> StripeAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                    const std::optional<QByteArray>& secret) const {
    // A blank secret would make the signature a public computation.
    if (!secret || secretBytes(*secret).isEmpty())
        throw ProviderError::missingSecret();
    // The secret and the header are checked first so that each absence gets its own error,
    // separate from a signature that does not match.
    const auto signature = headerValue(u"Stripe-Signature", headers);
    if (!signature)
        throw ProviderError::missingHeader(QStringLiteral("Stripe-Signature"));
    verifyStripeSignature(*signature, body, *secret, signatureTolerance, m_now());
    const auto event = eventSelection().parse(body);
    if (!event || !event->raw() || !(event->raw()->is_object() || event->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event);
}

// Takes a charge as well as a payment intent, since both are read through the same two members. An
// explicit null invoice means none. The description prefixes, matched case-sensitively, recognise
// invoice payments on objects that carry no invoice member.
bool StripeAdapter::belongsToInvoice(const JSONValue& paymentIntent) {
    const nlohmann::json* invoice = paymentIntent["invoice"].raw();
    const auto description = paymentIntent["description"].string();
    return (invoice && !invoice->is_null()) || beginsWith(description, u"Subscription") ||
           beginsWith(description, u"Payment for Invoice");
}

QList<SaleEventDraft> StripeAdapter::parseEvent(const JSONValue& event) const {
    const auto eventID = event["id"].string();
    const auto type = event["type"].string();
    if (!eventID || !type)
        throw ProviderError::malformedPayload(QStringLiteral("missing id/type"));

    const JSONValue object = event["data"]["object"];
    const auto objectID = object["id"].string();
    const auto currency = object["currency"].string();

    SaleEventDraft draft;
    draft.provider = ProviderKind::stripe;
    draft.providerEventID = *eventID;
    // Only an explicit false marks a test event; a missing livemode counts as production.
    draft.environment =
        event["livemode"].boolean() == false ? SaleEnvironment::test : SaleEnvironment::production;
    draft.occurredAt = dateFromEpochSeconds(event["created"].doubleValue()).value_or(m_now());
    draft.currency = currency.value_or(QString()).toUpper();
    // Gives a missing or non-integer amount as 0. Stripe already sends minor units, so no currency
    // conversion is needed.
    const auto amount = [&](std::string_view key) { return magnitude(object[key].int64().value_or(0)); };

    if (*type == u"checkout.session.completed") {
        // Subscription checkouts are left to invoice.paid, and sessions completed before the money
        // arrived are skipped.
        if (!currency || object["mode"].string() != u"payment" ||
            object["payment_status"].string() != u"paid")
            return {};
        const JSONValue customer = object["customer_details"];
        draft.kind = SaleKind::purchase;
        draft.amountMinor = amount("amount_total");
        draft.country = upper(customer["address"]["country"].string());
        // A one-off checkout also triggers payment_intent.succeeded. Keying both by the payment
        // intent, for example "pi:pi_9", makes them one sale. A session without an intent uses its
        // own id, or the event's if that is missing too.
        draft.dedupeKey = object["payment_intent"].idString()
                              ? prefixed("pi:", object["payment_intent"].idString())
                              : prefixed("cs:", objectID.value_or(*eventID));
        draft.customerHint = maskedEmail(customer["email"].string());
    } else if (*type == u"payment_intent.succeeded") {
        // The invoice.paid event reports these payments with better detail, including whether they
        // start or renew a subscription.
        if (!currency || belongsToInvoice(object))
            return {};
        draft.kind = SaleKind::purchase;
        draft.amountMinor =
            magnitude(object["amount_received"].int64().value_or(object["amount"].int64().value_or(0)));
        draft.productName = object["description"].string();
        draft.dedupeKey = prefixed("pi:", objectID);
        draft.customerHint = maskedEmail(object["receipt_email"].string());
    } else if (*type == u"invoice.paid") {
        const auto paid = object["amount_paid"].int64();
        // Invoices of zero, such as the one opening a free trial, are not sales.
        if (!currency || !paid || *paid < 1)
            return {};
        const JSONValue firstLine = object["lines"]["data"][0];
        draft.kind = invoiceKind(object["billing_reason"].string());
        draft.amountMinor = *paid;
        draft.country = upper(object["customer_address"]["country"].string());
        draft.productName = firstLine["description"].string();
        // The line's own description is preferred, with the price's nickname as the substitute.
        if (!draft.productName)
            draft.productName = firstLine["price"]["nickname"].string();
        draft.dedupeKey = object["payment_intent"].idString()
                              ? prefixed("pi:", object["payment_intent"].idString())
                              : prefixed("in:", objectID);
        draft.customerHint = maskedEmail(object["customer_email"].string());
    } else if (*type == u"charge.refunded") {
        const qint64 total = object["amount_refunded"].int64().value_or(0);
        const qint64 before = event["data"]["previous_attributes"]["amount_refunded"].int64().value_or(0);
        qint64 refunded = 0;
        // The charge holds a running total, so this refund is the difference from the previous
        // value. A total of 1500 after 500 gives 1000, and a first refund has no previous value
        // and counts from 0. An unchanged or smaller total reports nothing.
        if (!currency || !objectID || __builtin_sub_overflow(total, before, &refunded) || refunded <= 0)
            return {};
        draft.kind = SaleKind::refund;
        draft.amountMinor = refunded;
        draft.country = upper(object["billing_details"]["address"]["country"].string());
        draft.productName = object["description"].string();
        // The running total in the key keeps two partial refunds of one charge apart.
        draft.dedupeKey = "chre:" + *objectID + u':' + QString::number(total);
    } else if (*type == u"charge.dispute.created") {
        if (!currency)
            return {};
        draft.kind = SaleKind::chargeback;
        draft.amountMinor = amount("amount");
        draft.dedupeKey = prefixed("dp:", objectID);
    } else if (*type == u"customer.subscription.created" || *type == u"customer.subscription.deleted") {
        const JSONValue firstPrice = object["items"]["data"][0]["price"];
        // When the subscription itself names no currency, its first item's price supplies it. That
        // is why the draft's currency is assigned again below.
        const auto subscriptionCurrency = currency ? currency : firstPrice["currency"].string();
        const bool created = *type == u"customer.subscription.created";
        // A new subscription matters here only as a trial start, because a paid start arrives as
        // invoice.paid. A deletion is reported whatever the status.
        if (!subscriptionCurrency || (created && object["status"].string() != u"trialing"))
            return {};
        draft.kind = created ? SaleKind::trialStarted : SaleKind::cancellation;
        draft.currency = subscriptionCurrency->toUpper();
        draft.productName = firstPrice["nickname"].string();
        // Both events carry the same subscription id, so the prefix keeps the trial's start and
        // the later cancellation as two entries.
        draft.dedupeKey = prefixed(created ? "trial:" : "cancel:", objectID);
    } else {
        return {};
    }
    return {draft};
}
