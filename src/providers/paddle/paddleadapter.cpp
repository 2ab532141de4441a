/*
 * Turns one signed Paddle notification into zero or one sale draft. verifyAndParse settles secret,
 * header and signature before it reads the body as JSON, then passes the event to parseEvent,
 * which chooses a branch by event type. Completed transactions go on to the static
 * transactionDraft, which the API reader also calls, so both routes build the same dedupe key.
 * Nothing is kept between calls; parsing reads only the injected clock, for events without a
 * readable time.
 */
#include "providers/paddle/paddleadapter.h"

#include "providers/paddle/paddlesignature.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

QString upperOrEmpty(const std::optional<QString>& text) {
    return text.value_or(QString()).toUpper();
}

// The origin decides first, and subscription_id is looked at only for the remaining origins: with
// an id the sale starts a subscription, with a missing or JSON null id it is a plain purchase.
SaleKind transactionKind(const JSONValue& transaction) {
    const auto origin = transaction["origin"].string();
    if (origin == u"subscription_recurring")
        return SaleKind::renewal;
    // These two can carry a subscription_id as well, so they must be caught before the id test, or
    // a plan change would count as a new subscription.
    if (origin == u"subscription_update" || origin == u"subscription_charge")
        return SaleKind::purchase;
    const nlohmann::json* subscription = transaction["subscription_id"].raw();
    return subscription && !subscription->is_null() ? SaleKind::subscriptionStarted : SaleKind::purchase;
}

SaleEventDraft paddleDraft(SaleKind kind, QString providerEventID, SaleEnvironment environment) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::paddle;
    draft.kind = kind;
    // Built before the id is moved from on the next line. The id "trial:sub_1" gives
    // "paddle:trial:sub_1".
    draft.dedupeKey = "paddle:" + providerEventID;
    draft.providerEventID = std::move(providerEventID);
    draft.environment = environment;
    return draft;
}

} // namespace

PaddleAdapter::PaddleAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now)
    : m_http(std::move(http))
    , m_now(std::move(now)) {}

QList<SaleEventDraft> PaddleAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                    const std::optional<QByteArray>& secret) const {
    // A blank secret would make the signature a public computation.
    if (!secret || secretBytes(*secret).isEmpty())
        throw ProviderError::missingSecret();
    const auto signature = headerValue(u"Paddle-Signature", headers);
    if (!signature)
        throw ProviderError::missingHeader(QStringLiteral("Paddle-Signature"));
    // The whole secret is the key, its "pdl_ntfset_" prefix included.
    verifyPaddleSignature(*signature, body, secretBytes(*secret), signatureTolerance, m_now());
    // Only the exact text "sandbox" selects the sandbox; a missing or different value means
    // production.
    const SaleEnvironment environment =
        queryValue(u"env", headers) == u"sandbox" ? SaleEnvironment::sandbox : SaleEnvironment::production;
    // Parsed only after the signature has passed, so an unsigned body never gets this far.
    const auto notification = JSONValue::parse(body);
    if (!notification)
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*notification, environment);
}

std::optional<QString> PaddleAdapter::subscriptionProductName(const JSONValue& subscription) {
    const JSONValue item = subscription["items"][0];
    if (auto name = item["product"]["name"].string())
        return name;
    return item["price"]["name"].string();
}

// Unusable transactions give an empty list instead of an exception, so one such row does not end
// the reading of a whole API page.
QList<SaleEventDraft> PaddleAdapter::transactionDraft(const JSONValue& transaction,
                                                      SaleEnvironment environment,
                                                      const QDateTime& fallbackTime) {
    const auto id = transaction["id"].string();
    if (!id || transaction["status"].string() != u"completed")
        return {};
    const JSONValue totals = transaction["details"]["totals"];
    // "total" stands in only when grand_total has no integer value. A grand_total of 0 is a value:
    // it is not replaced, and the check below then drops the transaction.
    const auto amount =
        totals["grand_total"].int64() ? totals["grand_total"].int64() : totals["total"].int64();
    if (!amount || *amount <= 0)
        return {};

    SaleEventDraft draft = paddleDraft(transactionKind(transaction), *id, environment);
    draft.amountMinor = *amount;
    draft.productName = transaction["details"]["line_items"][0]["product"]["name"].string();
    if (!draft.productName)
        draft.productName = transaction["items"][0]["price"]["name"].string();
    auto currency = transaction["currency_code"].string();
    draft.currency = upperOrEmpty(currency ? currency : totals["currency_code"].string());
    draft.occurredAt = JSONValue::date(transaction["billed_at"].string()).value_or(fallbackTime);
    return {draft};
}

// Type and id are required even for events that are ignored later; an unhandled type with both
// gives an empty list, not an error.
QList<SaleEventDraft> PaddleAdapter::parseEvent(const JSONValue& notification,
                                                SaleEnvironment environment) const {
    const auto type = notification["event_type"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing event_type"));
    const JSONValue data = notification["data"];
    const auto id = data["id"].string();
    if (!id)
        throw ProviderError::malformedPayload(QStringLiteral("missing data.id"));
    const QDateTime eventTime = JSONValue::date(notification["occurred_at"].string()).value_or(m_now());

    if (*type == u"transaction.completed")
        return transactionDraft(data, environment, eventTime);

    // Approval can arrive with either event. The dedupe key holds just the adjustment's id, so
    // both events give the same key.
    if (*type == u"adjustment.created" || *type == u"adjustment.updated") {
        const auto action = data["action"].string();
        if (data["status"].string() != u"approved" || (action != u"refund" && action != u"chargeback"))
            return {};
        SaleEventDraft draft =
            paddleDraft(action == u"refund" ? SaleKind::refund : SaleKind::chargeback, *id, environment);
        // A missing or unreadable total counts as 0 and the draft is still made, unlike a
        // transaction without an amount.
        draft.amountMinor = magnitude(data["totals"]["total"].int64().value_or(0));
        const auto currency = data["currency_code"].string();
        draft.currency = upperOrEmpty(currency ? currency : data["totals"]["currency_code"].string());
        draft.occurredAt = JSONValue::date(data["updated_at"].string()).value_or(eventTime);
        return {draft};
    }

    const bool trial = *type == u"subscription.trialing" || *type == u"subscription.created";
    // A trial event needs the status "trialing", so subscription.created with "active" gives
    // nothing, while a cancellation is taken whatever its status. The prefixes keep both events of
    // one subscription apart: "paddle:trial:sub_1" and "paddle:cancel:sub_1".
    if ((trial && data["status"].string() == u"trialing") || *type == u"subscription.canceled") {
        SaleEventDraft draft = trial ? paddleDraft(SaleKind::trialStarted, "trial:" + *id, environment)
                                     : paddleDraft(SaleKind::cancellation, "cancel:" + *id, environment);
        draft.currency = upperOrEmpty(data["currency_code"].string());
        draft.productName = subscriptionProductName(data);
        draft.occurredAt =
            trial ? eventTime : JSONValue::date(data["canceled_at"].string()).value_or(eventTime);
        return {draft};
    }
    return {};
}
