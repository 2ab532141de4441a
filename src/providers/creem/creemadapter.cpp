/*
 * Turns a signed Creem webhook delivery into at most one sale draft. The key and the signature
 * over the raw body are checked before the JSON is read; the event type then decides which fields
 * fill the draft. Checkout and subscription payments share the "tx:" id prefix, so one transaction
 * reported by both events ends up with one dedupe key. Unknown event types give an empty list, as
 * do subscription payments, refunds, disputes, trials and cancellations without an id, while a
 * checkout without one falls back to a digest of its content.
 */
#include "providers/creem/creemadapter.h"

#include "model/maskedemail.h"
#include "model/saleidentity.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/hexhmacsignature.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

std::optional<QString> upper(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->toUpper()) : std::nullopt;
}

// Dividing as a double keeps the fraction: 1700000000500 becomes 1700000000.5 seconds. A value
// that doesn't read as a number is passed on as none, not as 0, which would mean 1970.
std::optional<QDateTime> dateFromMilliseconds(const JSONValue& value) {
    const auto milliseconds = value.doubleValue();
    return dateFromEpochSeconds(milliseconds ? std::optional<double>(*milliseconds / 1000.0) : std::nullopt);
}

// No raw value and an explicit JSON null both count as absent; an empty string, false or 0 counts
// as present.
bool presentAndNotNull(const JSONValue& value) {
    return value.raw() && !value.raw()->is_null();
}

// A redelivery of the same event carries the same content, so its digest names it the same way each time.
QString contentDigest(const JSONValue& event) {
    // The parsed event is written out again in compact form, so whitespace in the delivery doesn't
    // affect the digest. raw() is dereferenced unchecked: parseEvent gets here only after reading
    // a text eventType out of the same event.
    return sha256Hex(sha256Digest(QByteArray::fromStdString(event.raw()->dump())));
}

} // namespace

QList<SaleEventDraft> CreemAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                   const std::optional<QByteArray>& secret) const {
    const QByteArray key = secret ? secretBytes(*secret) : QByteArray();
    // A blank key would make the signature a public computation.
    if (key.isEmpty())
        throw ProviderError::missingSecret();
    // The signature covers the bytes as received, so this must run on body itself and before
    // parsing.
    verifyHexHMACSignature(headers, QStringLiteral("creem-signature"), body, key);
    const auto event = JSONValue::parse(body);
    if (!event || !event->raw())
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event);
}

// The first field that reads as an integer wins, even when it is 0. Otherwise the charge is amount
// less discount plus tax: 1000 - 200 + 160 gives 960.
std::optional<qint64> CreemAdapter::transactionAmount(const JSONValue& object) {
    if (const auto paid = object["amount_paid"].int64())
        return paid;
    if (const auto due = object["amount_due"].int64())
        return due;
    const auto amount = object["amount"].int64();
    if (!amount)
        return std::nullopt;
    qint64 net = 0;
    qint64 total = 0;
    // A discount larger than the amount counts as a free item, with the tax still added: 1000 -
    // 1200 is raised to 0, and tax of 160 gives 160. The second step reads net, so it must follow
    // the first, which || guarantees.
    if (__builtin_sub_overflow(*amount, object["discount_amount"].int64().value_or(0), &net) ||
        __builtin_add_overflow(std::max<qint64>(net, 0), object["tax_amount"].int64().value_or(0), &total))
        return std::nullopt;
    return total;
}

QList<SaleEventDraft> CreemAdapter::parseEvent(const JSONValue& event) const {
    const auto type = event["eventType"].string();
    if (!type)
        throw ProviderError::malformedPayload(QStringLiteral("missing eventType"));

    const JSONValue object = event["object"];
    const JSONValue product = object["product"];
    // The mode may sit on the object itself or on the order inside it; the object's own wins.
    const auto mode = object["mode"].string() ? object["mode"].string() : object["order"]["mode"].string();
    const QDateTime eventTime =
        dateFromMilliseconds(event["created_at"]).value_or(QDateTime::currentDateTimeUtc());
    const auto customerCountry = upper(object["customer"]["country"].string());

    SaleEventDraft draft;
    draft.provider = ProviderKind::creem;
    draft.occurredAt = eventTime;
    // A missing mode counts as production; any text other than "prod" counts as test.
    draft.environment =
        mode.value_or(u"prod"_qs) == u"prod" ? SaleEnvironment::production : SaleEnvironment::test;
    draft.customerHint = maskedEmail(object["customer"]["email"].string());
    draft.country = customerCountry;
    // An amount that couldn't be worked out is taken as 0, so the sale is still reported.
    const auto amountOf = [](std::optional<qint64> amount) { return magnitude(amount.value_or(0)); };
    const auto currencyOf = [](const JSONValue& value) {
        return value.string().value_or(QString()).toUpper();
    };

    if (*type == u"checkout.completed") {
        const JSONValue order = object["order"];
        // An order without a status goes on as paid. A status that is present but isn't the text
        // "paid", a non-text value included, yields no sale.
        if (presentAndNotNull(order["status"]) && order["status"].string() != u"paid")
            return {};
        // Ids are tried from the most specific to the least: transaction, order, checkout object.
        // Only the transaction id matches what subscription.paid uses for the same payment.
        auto transaction = order["transaction"].idString();
        if (!transaction)
            transaction = order["id"].string();
        if (!transaction)
            transaction = object["id"].string();
        draft.providerEventID = u"tx:"_qs + transaction.value_or(contentDigest(event));
        draft.kind =
            presentAndNotNull(object["subscription"]) ? SaleKind::subscriptionStarted : SaleKind::purchase;
        draft.amountMinor = amountOf(transactionAmount(order));
        draft.currency = currencyOf(order["currency"]);
        draft.productName = product["name"].string();
    } else if (*type == u"subscription.paid") {
        const JSONValue transaction = object["last_transaction"];
        const auto transactionID = transaction["id"].string();
        // Without a transaction id there is nothing to tell this payment from the next one, so no
        // draft is made.
        if (!transactionID)
            return {};
        const auto started = JSONValue::date(object["created_at"].string());
        const QDateTime paidAt = dateFromMilliseconds(transaction["created_at"]).value_or(eventTime);
        // A payment less than 24 hours after the subscription was created is its first: created at
        // 10:00, paid at 09:59 the next day is a start, at 10:00 a renewal. A payment dated before
        // the creation gives a negative difference and is also a start; an unknown creation date
        // makes it a renewal.
        const bool firstPayment = started && started->secsTo(paidAt) < 86400;
        draft.providerEventID = u"tx:"_qs + *transactionID;
        draft.kind = firstPayment ? SaleKind::subscriptionStarted : SaleKind::renewal;
        draft.amountMinor = amountOf(transactionAmount(transaction));
        draft.currency = currencyOf(transaction["currency"]);
        // The country the transaction was taxed in replaces the customer's, which stays as the
        // fallback.
        if (const auto taxCountry = transaction["tax_country"].string())
            draft.country = taxCountry->toUpper();
        draft.productName = product["name"].string();
    } else {
        const auto id = object["id"].string();
        if (!id)
            return {};
        if (*type == u"refund.created") {
            draft.kind = SaleKind::refund;
            draft.providerEventID = u"refund:"_qs + *id;
            draft.amountMinor = amountOf(object["refund_amount"].int64());
            draft.currency = currencyOf(object["refund_currency"].string() ? object["refund_currency"]
                                                                           : object["currency"]);
        } else if (*type == u"dispute.created") {
            draft.kind = SaleKind::chargeback;
            draft.providerEventID = u"dispute:"_qs + *id;
            draft.amountMinor = amountOf(object["amount"].int64());
            draft.currency = currencyOf(object["currency"]);
        } else if (*type == u"subscription.trialing" || *type == u"subscription.canceled") {
            const bool trial = *type == u"subscription.trialing";
            draft.kind = trial ? SaleKind::trialStarted : SaleKind::cancellation;
            // The prefixes keep a trial and a cancellation that carry the same object id apart.
            draft.providerEventID = (trial ? u"trial:"_qs : u"cancel:"_qs) + *id;
            draft.currency = currencyOf(product["currency"]);
            draft.productName = product["name"].string();
        } else {
            return {};
        }
    }
    // The provider name goes in front, for example "creem:tx:abc", so equal ids from different
    // providers don't collide.
    draft.dedupeKey = u"creem:"_qs + draft.providerEventID;
    return {draft};
}
