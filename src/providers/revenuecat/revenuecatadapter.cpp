/*
 * Authenticates a RevenueCat webhook delivery and turns its event into at most one sale draft.
 * Authentication works on the raw body before any parsing: by HMAC when the signature header is
 * present, otherwise by comparing the Authorization header with the secret. The event type then
 * picks the sale kind, which in turn decides whether an amount is recorded, how the dedupe key is
 * prefixed and which timestamp counts. The injected clock serves both the signature check and
 * events that carry no timestamp.
 */
#include "providers/revenuecat/revenuecatadapter.h"

#include "providers/providererror.h"
#include "providers/stripe/stripesignature.h"
#include "providers/webhook/blanktrim.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/webhookhelpers.h"

#include <limits>

namespace {

// Dividing by 1000.0 rather than 1000 keeps the fraction, so 1500 ms becomes 1.5 s. A missing or
// non-numeric value is passed on as none, which lets callers choose their own fallback.
std::optional<QDateTime> dateFromMilliseconds(const JSONValue& value) {
    const auto milliseconds = value.doubleValue();
    return dateFromEpochSeconds(milliseconds ? std::optional<double>(*milliseconds / 1000.0) : std::nullopt);
}

void checkAuthorization(const HttpHeaders& headers, const QByteArray& secret) {
    const auto authorization = headerValue(u"Authorization", headers);
    if (!authorization)
        throw ProviderError::missingHeader(QStringLiteral("Authorization"));
    const QByteArray presented = trimmedOfBlanks(*authorization).toUtf8();
    // The single | is deliberate: unlike ||, it runs both comparisons every time, so the duration
    // does not tell which of the two accepted forms was sent.
    const bool matches =
        constantTimeEquals(presented, secret) | constantTimeEquals(presented, "Bearer " + secret);
    if (!matches)
        throw ProviderError::invalidSignature();
}

} // namespace

RevenueCatAdapter::RevenueCatAdapter(std::function<QDateTime()> now)
    : m_now(std::move(now)) {}

QList<SaleEventDraft> RevenueCatAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                        const std::optional<QByteArray>& secret) const {
    const QByteArray key = secret ? secretBytes(*secret) : QByteArray();
    // A blank secret would let an empty Authorization header through.
    if (key.isEmpty())
        throw ProviderError::missingSecret();
    // The header's presence alone selects the scheme. A delivery with a bad signature is not given
    // a second chance through its Authorization header.
    if (const auto signature = headerValue(u"X-RevenueCat-Webhook-Signature", headers))
        verifyStripeSignature(*signature, body, key, signatureTolerance, m_now());
    else
        checkAuthorization(headers, key);
    const auto delivery = JSONValue::parse(body);
    if (!delivery || !delivery->raw() || !(delivery->raw()->is_object() || delivery->raw()->is_array()))
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent((*delivery)["event"]);
}

std::optional<QString>
RevenueCatAdapter::transactionKey(const std::optional<QString>& store,
                                  const std::optional<QString>& transactionID,
                                  const std::optional<QString>& originalTransactionID) {
    if (!transactionID || transactionID->isEmpty())
        return std::nullopt;
    if (!store)
        return "rc:store:" + *transactionID;
    // Apple transactions pair the original id with their own: original 100 and transaction 200
    // give "100:200". Without an original id the transaction stands in for it, giving "200:200".
    if (*store == u"APP_STORE" || *store == u"MAC_APP_STORE")
        return originalTransactionID.value_or(*transactionID) + u':' + *transactionID;
    if (*store == u"PLAY_STORE")
        return "gp:" + *transactionID;
    return "rc:" + *store + u':' + *transactionID;
}

QList<SaleEventDraft> RevenueCatAdapter::parseEvent(const JSONValue& event) const {
    const auto eventID = event["id"].string();
    const auto type = event["type"].string();
    if (!eventID || !type)
        throw ProviderError::malformedPayload(QStringLiteral("missing event id/type"));

    const auto store = event["store"].string();
    SaleEnvironment environment = SaleEnvironment::production;
    // A sandbox environment wins over the store name, so a TEST_STORE event marked SANDBOX is
    // filed as sandbox, not test.
    if (event["environment"].string().value_or(QString()).toUpper() == u"SANDBOX")
        environment = SaleEnvironment::sandbox;
    else if (store == u"TEST_STORE")
        environment = SaleEnvironment::test;
    // Each time falls back to the next best one: purchase time to event time, and event time to
    // the clock.
    const QDateTime eventTime = dateFromMilliseconds(event["event_timestamp_ms"]).value_or(m_now());
    const QDateTime purchaseTime = dateFromMilliseconds(event["purchased_at_ms"]).value_or(eventTime);
    const QString currency = event["currency"].string().value_or(QString()).toUpper();

    SaleEventDraft draft;
    draft.provider = ProviderKind::revenueCat;
    draft.providerEventID = *eventID;
    draft.currency = currency;
    // Test events leave before any amount or dedupe key is set, and are marked test whatever
    // environment they name.
    if (*type == u"TEST") {
        draft.kind = SaleKind::other;
        draft.environment = SaleEnvironment::test;
        draft.occurredAt = eventTime;
        return {draft};
    }

    // Cleared for kinds where no money moved, a trial start or a plain cancellation, whose amount
    // then stays at the draft's default.
    bool paid = true;
    if (*type == u"INITIAL_PURCHASE") {
        const bool trial = event["period_type"].string() == u"TRIAL";
        draft.kind = trial ? SaleKind::trialStarted : SaleKind::subscriptionStarted;
        paid = !trial;
    } else if (*type == u"NON_RENEWING_PURCHASE") {
        draft.kind = SaleKind::purchase;
    } else if (*type == u"RENEWAL") {
        draft.kind =
            event["is_trial_conversion"].boolean() == true ? SaleKind::trialConverted : SaleKind::renewal;
    } else if (*type == u"CANCELLATION") {
        // This cancel reason means the store gave the money back, so the event becomes a refund
        // with an amount instead of a cancellation.
        const bool refunded = event["cancel_reason"].string() == u"CUSTOMER_SUPPORT";
        draft.kind = refunded ? SaleKind::refund : SaleKind::cancellation;
        paid = refunded;
    } else {
        return {};
    }

    if (paid) {
        const qint64 price =
            decimalToMinorUnits(event["price_in_purchased_currency"].doubleValue(), currency).value_or(0);
        // Amounts are stored without a sign, the kind telling the direction: -999 becomes 999. The
        // smallest qint64 has no positive counterpart, and negating it would be undefined
        // behaviour.
        draft.amountMinor =
            price == std::numeric_limits<qint64>::min() ? price : (price < 0 ? -price : price);
    }

    const QString base =
        transactionKey(store, event["transaction_id"].string(), event["original_transaction_id"].string())
            .value_or("rc:" + *eventID);
    // A trial, cancellation or refund can name the same transaction as a purchase. The prefix
    // keeps them apart: "100:200" is the sale and "refund:100:200" its refund.
    switch (draft.kind) {
    case SaleKind::trialStarted:
        draft.dedupeKey = "trial:" + base;
        break;
    case SaleKind::cancellation:
        draft.dedupeKey = "cancel:" + base;
        break;
    case SaleKind::refund:
        draft.dedupeKey = "refund:" + base;
        break;
    default:
        draft.dedupeKey = base;
    }

    const bool reversal = draft.kind == SaleKind::refund || draft.kind == SaleKind::cancellation;
    // A reversal still carries the original purchase date, so it is dated by the event instead.
    draft.occurredAt = reversal ? eventTime : purchaseTime;
    draft.environment = environment;
    if (const auto country = event["country_code"].string())
        draft.country = country->toUpper();
    draft.productName = event["product_id"].string();
    return {draft};
}
