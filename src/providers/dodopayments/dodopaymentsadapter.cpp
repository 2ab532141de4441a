/*
 * Turns a Dodo Payments webhook delivery into at most one sale draft. The delivery is verified
 * against the injected clock first, then parsed, with the environment taken from the request's
 * query and not from the event. Each handled event type sets an id with its own prefix, and a
 * draft leaves only if that id was found.
 */
#include "providers/dodopayments/dodopaymentsadapter.h"

#include "model/maskedemail.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

// An explicit charge type decides. Without a known one, a payment tied to a subscription counts as
// a renewal and the rest as a purchase, so a first payment is recognised only by "new".
SaleKind paymentKind(const JSONValue& payment) {
    const auto chargeType = payment["charge_type"].string();
    if (chargeType == u"new")
        return SaleKind::subscriptionStarted;
    if (chargeType == u"renewal")
        return SaleKind::renewal;
    const nlohmann::json* subscription = payment["subscription_id"].raw();
    return subscription && !subscription->is_null() ? SaleKind::renewal : SaleKind::purchase;
}

} // namespace

DodoPaymentsAdapter::DodoPaymentsAdapter(std::function<QDateTime()> now)
    : m_now(std::move(now)) {}

QList<SaleEventDraft> DodoPaymentsAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                          const std::optional<QByteArray>& secret) const {
    // The emptiness check below looks at the derived key, so a stored secret that yields no key
    // bytes is refused like a missing one.
    const QByteArray key = secret ? signingKeyBytes(secretBytes(*secret)) : QByteArray();
    // A blank key would make the signature a public computation.
    if (key.isEmpty())
        throw ProviderError::missingSecret();
    verifyStandardWebhook(headers, body, key, m_now(), signatureTolerance);
    // Only the exact value "test" selects the test environment; a missing or different value means
    // production.
    const SaleEnvironment environment =
        queryValue(u"env", headers) == u"test" ? SaleEnvironment::test : SaleEnvironment::production;
    const auto event = JSONValue::parse(body);
    // A bare JSON value such as 42 or "text" parses but can't be an event, so it is refused here.
    if (!event || !event->raw() || !(event->raw()->is_object() || event->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event, environment);
}

QList<SaleEventDraft> DodoPaymentsAdapter::parseEvent(const JSONValue& event,
                                                      SaleEnvironment environment) const {
    const auto type = event["type"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing type"));
    const JSONValue object = event["data"];
    // The object's own creation time is preferred, then the event's timestamp, then the clock.
    auto eventTime = JSONValue::date(object["created_at"].string());
    if (!eventTime)
        eventTime = JSONValue::date(event["timestamp"].string());

    SaleEventDraft draft;
    draft.provider = ProviderKind::dodoPayments;
    draft.occurredAt = eventTime.value_or(m_now());
    draft.environment = environment;
    draft.currency = object["currency"].string().value_or(QString()).toUpper();
    draft.customerHint = maskedEmail(object["customer"]["email"].string());
    const auto idOf = [&](std::string_view key, const char* prefix) {
        const auto id = object[key].string();
        return id ? std::optional<QString>(QString::fromLatin1(prefix) + *id) : std::nullopt;
    };

    // Stays empty for an unknown event type as well as for a known one without its id, so one
    // check after the branches drops both.
    std::optional<QString> eventID;
    if (*type == u"payment.succeeded") {
        eventID = idOf("payment_id", "pay:");
        const auto total = object["total_amount"].int64();
        // A payment of 0, or one whose total can't be read, is not reported as a sale.
        if (!total || *total <= 0)
            return {};
        draft.kind = paymentKind(object);
        draft.amountMinor = *total;
        if (const auto country = object["billing"]["country"].string())
            draft.country = country->toUpper();
        draft.productName = object["product_cart"][0]["name"].string();
    } else if (*type == u"refund.succeeded" || *type == u"dispute.opened") {
        const bool refund = *type == u"refund.succeeded";
        eventID = refund ? idOf("refund_id", "refund:") : idOf("dispute_id", "dispute:");
        draft.kind = refund ? SaleKind::refund : SaleKind::chargeback;
        // The sign is dropped because the kind already says that money went back; an unreadable
        // amount is taken as 0.
        draft.amountMinor = magnitude(object["amount"].int64().value_or(0));
    } else if (*type == u"subscription.cancelled") {
        // Keyed by subscription, so a repeated cancellation of the same one gets the same key.
        eventID = idOf("subscription_id", "cancel:");
        draft.kind = SaleKind::cancellation;
    }
    if (!eventID)
        return {};
    draft.providerEventID = *eventID;
    // For example, payment "abc" becomes "dodo:pay:abc".
    draft.dedupeKey = u"dodo:"_qs + *eventID;
    return {draft};
}
