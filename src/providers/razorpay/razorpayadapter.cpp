/*
 * Turns one signed Razorpay delivery into at most one sale draft. verifyAndParse() checks the
 * secret, then the signature, then the JSON, and hands the event to parseEvent(), which picks the
 * entity, kind and id prefix by event type and fills the remaining fields in one shared tail. No
 * state is kept between calls.
 */
#include "providers/razorpay/razorpayadapter.h"

#include "model/maskedemail.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/hexhmacsignature.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

// Returns the first candidate that holds text, so argument order is priority. An empty string
// counts as text and ends the search.
std::optional<QString> firstText(std::initializer_list<JSONValue> candidates) {
    for (const JSONValue& candidate : candidates) {
        if (auto text = candidate.string())
            return text;
    }
    return std::nullopt;
}

// A count of 0 or 1 means the subscription has just started; 2 or more is a renewal. A missing
// count is also treated as a renewal.
SaleKind chargeKind(const JSONValue& subscription) {
    const auto paidCount = subscription["paid_count"].int64();
    return paidCount && *paidCount < 2 ? SaleKind::subscriptionStarted : SaleKind::renewal;
}

} // namespace

QList<SaleEventDraft> RazorpayAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                      const std::optional<QByteArray>& secret) const {
    // An absent secret and one that secretBytes() reduces to nothing end in the same missingSecret
    // error.
    const QByteArray key = secret ? secretBytes(*secret) : QByteArray();
    // A blank key would make the signature a public computation.
    if (key.isEmpty())
        throw ProviderError::missingSecret();
    // The HMAC covers the exact bytes received, so it is checked on the raw body before parsing.
    verifyHexHMACSignature(headers, QStringLiteral("X-Razorpay-Signature"), body, key);
    const SaleEnvironment environment =
        queryValue(u"env", headers) == u"test" ? SaleEnvironment::test : SaleEnvironment::production;
    const auto event = JSONValue::parse(body);
    // A bare value such as 42 parses, but is refused just like broken text.
    if (!event || !event->raw() || !(event->raw()->is_object() || event->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event, environment);
}

QCoro::Task<KeyAudit> RazorpayAdapter::audit(ProviderCredentials) const {
    co_return KeyAudit::fullAccessProviderLimitation();
}

QList<SaleEventDraft> RazorpayAdapter::parseEvent(const JSONValue& event, SaleEnvironment environment) const {
    const auto type = event["event"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing event"));
    const QDateTime eventTime =
        dateFromEpochSeconds(event["created_at"].doubleValue()).value_or(QDateTime::currentDateTimeUtc());
    const JSONValue payload = event["payload"];
    const JSONValue payment = payload["payment"]["entity"];
    const JSONValue subscription = payload["subscription"]["entity"];
    const JSONValue refund = payload["refund"]["entity"];
    const JSONValue dispute = payload["dispute"]["entity"];

    SaleEventDraft draft;
    draft.provider = ProviderKind::razorpay;
    draft.environment = environment;
    draft.customerHint = maskedEmail(payment["email"].string());
    JSONValue entity;
    const char* prefix = nullptr;
    std::optional<QString> currency;
    if (*type == u"payment.captured") {
        // A captured payment with an invoice is skipped; subscription charges arrive as
        // subscription.charged. An absent or null invoice_id counts as none.
        const nlohmann::json* invoice = payment["invoice_id"].raw();
        if (invoice && !invoice->is_null())
            return {};
        entity = payment;
        prefix = "pay:";
        draft.kind = SaleKind::purchase;
        currency = payment["currency"].string();
        draft.productName = payment["description"].string();
    } else if (*type == u"subscription.charged") {
        entity = payment;
        prefix = "pay:";
        draft.kind = chargeKind(subscription);
        currency = payment["currency"].string();
        draft.productName = firstText({subscription["plan_id"], payment["description"]});
    } else if (*type == u"refund.processed" || *type == u"payment.dispute.created") {
        const bool isRefund = *type == u"refund.processed";
        entity = isRefund ? refund : dispute;
        prefix = isRefund ? "refund:" : "dispute:";
        draft.kind = isRefund ? SaleKind::refund : SaleKind::chargeback;
        currency = firstText({entity["currency"], payment["currency"]});
        draft.productName = payment["description"].string();
    } else if (*type == u"subscription.cancelled") {
        entity = subscription;
        prefix = "cancel:";
        draft.kind = SaleKind::cancellation;
        currency = firstText({subscription["currency"], payment["currency"]});
        draft.productName = firstText({subscription["plan_id"], payment["description"]});
    } else {
        // Other event types give an empty list, not an error.
        return {};
    }
    const auto id = entity["id"].string();
    // Without an id no stable key can be built, so there is no draft.
    if (!id)
        return {};
    draft.providerEventID = QString::fromLatin1(prefix) + *id;
    // Payment id "pay_1" becomes "pay:pay_1" and then "rzp:pay:pay_1". Both payment branches share
    // "pay:", so one payment reported by either gets the same key.
    draft.dedupeKey = u"rzp:"_qs + draft.providerEventID;
    // Cancellations move no money; elsewhere a missing amount counts as 0.
    if (draft.kind != SaleKind::cancellation)
        draft.amountMinor = magnitude(entity["amount"].int64().value_or(0));
    draft.currency = currency.value_or(QString()).toUpper();
    draft.occurredAt = dateFromEpochSeconds(entity["created_at"].doubleValue()).value_or(eventTime);
    return {draft};
}
