/*
 * Turns one webhook delivery into at most one sale draft. verifyAndParse refuses a blank secret,
 * verifies the signature over the untouched body and only then parses the JSON for parseEvent,
 * which chooses between payment, refund and dispute by the event's type. Types it does not handle
 * and payments without a positive amount give an empty list, while a missing type or id throws.
 * The clock given to the constructor serves both the signature's time window and the fallback for
 * an event without a usable time.
 */
#include "providers/whop/whopadapter.h"

#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

// An absent reason equals none of these texts, so it counts as a purchase, as does any reason not
// listed.
SaleKind paymentKind(const std::optional<QString>& billingReason) {
    if (billingReason == u"subscription_create")
        return SaleKind::subscriptionStarted;
    if (billingReason == u"subscription_cycle" || billingReason == u"subscription_update" ||
        billingReason == u"subscription")
        return SaleKind::renewal;
    return SaleKind::purchase;
}

std::optional<QString> productName(const JSONValue& payment) {
    // Only the first line item is asked, for its product title and then its label; the payment's
    // own product title is the last resort.
    const JSONValue firstLine = payment["line_items"][0];
    if (auto title = firstLine["product_title"].string())
        return title;
    if (auto label = firstLine["label"].string())
        return label;
    return payment["product"]["title"].string();
}

} // namespace

WhopAdapter::WhopAdapter(std::function<QDateTime()> now)
    : m_now(std::move(now)) {}

QList<SaleEventDraft> WhopAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                  const std::optional<QByteArray>& secret) const {
    // An absent secret and one of nothing but white space both end as an empty key, so one check
    // covers them. The key is the trimmed text itself: signingKeyBytes would strip a prefix and
    // decode Base64, which gives a different HMAC.
    const QByteArray key = secret ? secretBytes(*secret) : QByteArray();
    // A blank key would make the signature a public computation.
    if (key.isEmpty())
        throw ProviderError::missingSecret();
    verifyStandardWebhook(headers, body, key, m_now(), signatureTolerance);
    // The environment comes from the query of the called URL, not from the body. Anything but
    // exactly "sandbox", including no value, means production.
    const SaleEnvironment environment =
        queryValue(u"env", headers) == u"sandbox" ? SaleEnvironment::sandbox : SaleEnvironment::production;
    const auto event = JSONValue::parse(body);
    // A bare number or text is valid JSON too, but is refused here.
    if (!event || !event->raw() || !(event->raw()->is_object() || event->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event, environment);
}

std::optional<qint64> WhopAdapter::amountMinor(const JSONValue& value, const QString& currency) {
    // {"amount": "19.99"}, "19.99" and the number 19.99 all give 1999 in a currency with two
    // decimals. The number test at the end turns every other type into no amount.
    if (const auto text = value["amount"].string())
        return decimalToMinorUnits(text, currency);
    if (const auto text = value.string())
        return decimalToMinorUnits(text, currency);
    return decimalToMinorUnits(value.raw() && value.raw()->is_number() ? value.doubleValue() : std::nullopt,
                               currency);
}

QList<SaleEventDraft> WhopAdapter::parseEvent(const JSONValue& event, SaleEnvironment environment) const {
    const auto type = event["type"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing type"));
    const JSONValue object = event["data"];
    const auto id = object["id"].string();
    if (!id)
        throw ProviderError::malformedPayload(QStringLiteral("missing data.id"));

    auto currency = object["currency"].string();
    if (!currency)
        currency = object["total"]["currency"].string();
    // The payment time is preferred, then the object's creation, then the event's own timestamp; a
    // text that is no date falls through to the next.
    auto eventTime = JSONValue::date(object["paid_at"].string());
    if (!eventTime)
        eventTime = JSONValue::date(object["created_at"].string());
    if (!eventTime)
        eventTime = JSONValue::date(event["timestamp"].string());

    SaleEventDraft draft;
    draft.provider = ProviderKind::whop;
    // Set before any amount is read, because amountMinor needs the currency to know the size of a
    // minor unit.
    draft.currency = currency.value_or(QString()).toUpper();
    draft.occurredAt = eventTime.value_or(m_now());
    draft.environment = environment;
    if (*type == u"payment.succeeded") {
        // final_amount is used only when total cannot be read. A total of zero is a readable
        // amount, so it ends in the empty list below.
        auto amount = amountMinor(object["total"], draft.currency);
        if (!amount)
            amount = amountMinor(object["final_amount"], draft.currency);
        if (!amount || *amount <= 0)
            return {};
        draft.kind = paymentKind(object["billing_reason"].string());
        draft.amountMinor = *amount;
        draft.providerEventID = u"pay:"_qs + *id;
        if (const auto country = object["billing_address"]["country"].string())
            draft.country = country->toUpper();
        draft.productName = productName(object);
    } else if (((*type == u"refund.created" || *type == u"refund.updated") &&
                object["status"].string() == u"succeeded") ||
               *type == u"dispute.created") {
        // Reached by disputes and by refunds with status "succeeded"; a refund in any other state
        // gives no draft.
        const bool refund = *type != u"dispute.created";
        draft.kind = refund ? SaleKind::refund : SaleKind::chargeback;
        // Unlike a payment, a refund or dispute with an unreadable amount is still reported, with
        // 0 as the amount.
        draft.amountMinor = magnitude(amountMinor(object["amount"], draft.currency).value_or(0));
        // The prefix keeps refund and dispute ids apart from each other and from payments.
        // refund.created and refund.updated for one id share the same event id, and so the same
        // dedupe key.
        draft.providerEventID = (refund ? u"refund:"_qs : u"dispute:"_qs) + *id;
    } else {
        return {};
    }
    draft.dedupeKey = u"whop:"_qs + draft.providerEventID;
    return {draft};
}
