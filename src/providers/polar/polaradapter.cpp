/*
 * Verifies a Polar webhook delivery and turns its event into at most one sale draft.
 * verifyAndParse accepts the secret in two forms and reads the body only once a signature has
 * passed; parseEvent then sorts by event type. Paid orders go to the static orderDraft, which the
 * API reader also uses, so an order gets the same "polar:order:" key by either route. Refunds,
 * disputes, trials and cancellations fill one common draft, whose dedupe key is added last.
 */
#include "providers/polar/polaradapter.h"

#include "model/maskedemail.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/webhookhelpers.h"

#include <array>
#include <limits>

namespace {

// A dispute in a status outside this list gives no draft.
const std::array<QStringView, 3> chargebackStatuses = {u"needs_response", u"under_review", u"lost"};

// Keeps a missing text missing, not empty, so that orderDraft can tell when to try the second
// address.
std::optional<QString> upper(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->toUpper()) : std::nullopt;
}

// "amount" plus "tax_amount"; a sum beyond 64 bits has no honest value and gives the unstorable count.
qint64 amountWithTax(const JSONValue& object) {
    // An amount of 1000 with a tax_amount of 200 gives 1200; a missing part counts as 0. The
    // built-in reports overflow, which in a plain signed addition would be undefined behaviour.
    qint64 sum = 0;
    if (__builtin_add_overflow(object["amount"].int64().value_or(0), object["tax_amount"].int64().value_or(0),
                               &sum))
        return std::numeric_limits<qint64>::min();
    return magnitude(sum);
}

} // namespace

PolarAdapter::PolarAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now)
    : m_http(std::move(http))
    , m_now(std::move(now)) {}

QList<SaleEventDraft> PolarAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                   const std::optional<QByteArray>& secret) const {
    const QByteArray trimmed = secret ? secretBytes(*secret) : QByteArray();
    // A blank key would make the signature a public computation.
    if (trimmed.isEmpty())
        throw ProviderError::missingSecret();
    // The second attempt repeats the whole check with the trimmed secret itself as the key, and
    // its error reaches the caller. Other failures are rethrown at once, since a different key
    // could not change them.
    try {
        verifyStandardWebhook(headers, body, signingKeyBytes(trimmed), m_now(), signatureTolerance);
    } catch (const ProviderError& error) {
        // Some dashboards hand out the key as plain text: try it as such, but only after a bad signature.
        if (error.errorCase() != ProviderError::Case::invalidSignature)
            throw;
        verifyStandardWebhook(headers, body, trimmed, m_now(), signatureTolerance);
    }
    const bool sandbox = queryValue(u"env", headers) == u"sandbox";
    const auto event = JSONValue::parse(body);
    // A bare scalar such as 42 or null is refused even where it parses as JSON.
    if (!event || !event->raw() || !(event->raw()->is_object() || event->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event, sandbox);
}

// Orders that don't qualify give an empty list, not an exception, so fetchOrders can go on with
// the rest of its page.
QList<SaleEventDraft> PolarAdapter::orderDraft(const JSONValue& order, bool sandbox,
                                               const QDateTime& fallback) {
    const auto id = order["id"].string();
    if (!id)
        return {};
    const auto paid = order["paid"].boolean();
    // The "paid" flag wins when present: false drops the order even if its status says "paid". The
    // status is consulted only without the flag.
    if (paid ? !*paid : order["status"].string() != u"paid")
        return {};
    const qint64 total = order["total_amount"].int64().value_or(0);
    if (total <= 0)
        return {};

    const auto billingReason = order["billing_reason"].string();
    SaleEventDraft draft;
    draft.provider = ProviderKind::polar;
    draft.providerEventID = u"order:"_qs + *id;
    draft.dedupeKey = u"polar:order:"_qs + *id;
    // Any other reason, or none, counts as a purchase.
    draft.kind = billingReason == u"subscription_create"  ? SaleKind::subscriptionStarted
                 : billingReason == u"subscription_cycle" ? SaleKind::renewal
                                                          : SaleKind::purchase;
    draft.amountMinor = total;
    draft.currency = order["currency"].string().value_or(QString()).toUpper();
    draft.country = upper(order["billing_address"]["country"].string());
    // The customer's address is used only when the order's own has no country; with neither, the
    // country stays unset.
    if (!draft.country)
        draft.country = upper(order["customer"]["billing_address"]["country"].string());
    draft.productName = order["product"]["name"].string();
    draft.occurredAt = JSONValue::date(order["created_at"].string()).value_or(fallback);
    draft.customerHint = maskedEmail(order["customer"]["email"].string());
    draft.environment = sandbox ? SaleEnvironment::sandbox : SaleEnvironment::production;
    return {draft};
}

QList<SaleEventDraft> PolarAdapter::parseEvent(const JSONValue& event, bool sandbox) const {
    const auto type = event["type"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing type"));
    const JSONValue object = event["data"];
    const auto id = object["id"].string();
    if (!id)
        throw ProviderError::malformedPayload(QStringLiteral("missing data.id"));

    // The delivery's timestamp comes first, then the object's creation date, and the clock only
    // when neither is readable.
    auto eventTime = JSONValue::date(event["timestamp"].string());
    if (!eventTime)
        eventTime = JSONValue::date(object["created_at"].string());
    if (!eventTime)
        eventTime = m_now();
    if (*type == u"order.paid")
        return orderDraft(object, sandbox, *eventTime);

    // A missing status becomes empty text and so matches none of the statuses asked for below:
    // such a refund or dispute is dropped, but a cancellation, which needs no status, is kept.
    const QString status = object["status"].string().value_or(QString());
    SaleEventDraft draft;
    draft.provider = ProviderKind::polar;
    draft.occurredAt = *eventTime;
    draft.environment = sandbox ? SaleEnvironment::sandbox : SaleEnvironment::production;
    draft.currency = object["currency"].string().value_or(QString()).toUpper();
    // Created and updated events of one refund share its id and so its dedupe key; disputes below
    // work the same way.
    if (*type == u"refund.created" || *type == u"refund.updated") {
        if (status != u"succeeded")
            return {};
        draft.kind = SaleKind::refund;
        draft.providerEventID = u"refund:"_qs + *id;
        draft.amountMinor = amountWithTax(object);
    } else if (*type == u"dispute.created" || *type == u"dispute.updated") {
        if (std::find(chargebackStatuses.begin(), chargebackStatuses.end(), status) ==
            chargebackStatuses.end())
            return {};
        draft.kind = SaleKind::chargeback;
        draft.providerEventID = u"dispute:"_qs + *id;
        draft.amountMinor = amountWithTax(object);
    } else if ((*type == u"subscription.created" && status == u"trialing") ||
               *type == u"subscription.canceled") {
        const bool trial = *type == u"subscription.created";
        draft.kind = trial ? SaleKind::trialStarted : SaleKind::cancellation;
        // The prefix keeps a subscription's trial and its cancellation apart, as both carry the
        // same id.
        draft.providerEventID = (trial ? u"trial:"_qs : u"cancel:"_qs) + *id;
        draft.productName = object["product"]["name"].string();
    } else {
        return {};
    }
    // Has to follow the branches, because it is built from the event id they set: "refund:r1"
    // becomes "polar:refund:r1".
    draft.dedupeKey = u"polar:"_qs + draft.providerEventID;
    return {draft};
}
