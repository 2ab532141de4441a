/*
 * Verifies a Shopify webhook and maps its topic to at most one sale draft. The HMAC is checked
 * over the raw body first, then the topic header chooses which fields parseEvent reads. Amounts
 * arrive as decimal strings and are converted to minor units with the currency, so the currency
 * has to be known before an amount can be read. Topics that are not handled, and orders or refunds
 * without money, give an empty list rather than an error.
 */
#include "providers/shopify/shopifyadapter.h"

#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/blanktrim.h"
#include "providers/webhook/webhookhelpers.h"

namespace {

std::optional<QString> upper(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->toUpper()) : std::nullopt;
}

// Tries the preferred member, then the fallback if one is named, and finally the current time. An
// unreadable date counts as missing, so a draft always gets a time.
QDateTime eventTime(const JSONValue& body, std::string_view preferred, std::string_view fallback = {}) {
    if (const auto date = JSONValue::date(body[preferred].string()))
        return *date;
    if (!fallback.empty()) {
        if (const auto date = JSONValue::date(body[fallback].string()))
            return *date;
    }
    return QDateTime::currentDateTimeUtc();
}

// Names an order after its first line item and counts the rest: three items starting with "Mug"
// give "Mug +2 more". If the first item has neither title nor name, the result is none even when
// later items have one.
std::optional<QString> orderProductName(const JSONValue& order) {
    const QList<JSONValue> items = order["line_items"].array();
    if (items.isEmpty())
        return std::nullopt;
    auto name = items.first()["title"].string();
    if (!name)
        name = items.first()["name"].string();
    if (name && items.size() >= 2)
        *name += " +" + QString::number(items.size() - 1) + " more";
    return name;
}

// The successful refund transactions' sum in the currency, or none when there is nothing to report.
std::optional<Money> refundedMoney(const JSONValue& refund) {
    QList<JSONValue> transactions;
    const QList<JSONValue> all = refund["transactions"].array();
    // Other transaction kinds and attempts that did not succeed are dropped, since they returned
    // no money to the customer.
    for (const JSONValue& transaction : all) {
        if (transaction.raw() && transaction.raw()->is_object() &&
            transaction["kind"].string() == u"refund" && transaction["status"].string() == u"success")
            transactions.append(transaction);
    }
    std::optional<QString> currency;
    if (!transactions.isEmpty())
        currency = transactions.first()["currency"].string();
    // Reached when no refund transaction succeeded or the first one names no currency. In the
    // former case the sum below stays 0 and the result is still none.
    if (!currency)
        currency = refund["refund_line_items"][0]["subtotal_set"]["shop_money"]["currency_code"].string();
    const QString code = currency.value_or(QString()).toUpper();
    if (code.isEmpty())
        return std::nullopt;
    qint64 sum = 0;
    for (const JSONValue& transaction : transactions) {
        // Amounts that cannot be read are skipped, while a sum beyond qint64 rejects the whole
        // delivery. In USD, "10.00" and "2.50" add 1000 and 250 for a total of 1250.
        const auto minor = decimalToMinorUnits(transaction["amount"].string(), code);
        if (minor && __builtin_add_overflow(sum, *minor, &sum))
            throw ProviderError::malformedPayload(QStringLiteral("amount out of range"));
    }
    if (sum <= 0)
        return std::nullopt;
    return Money{sum, code};
}

} // namespace

QList<SaleEventDraft> ShopifyAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                     const std::optional<QByteArray>& secret) const {
    // A blank secret would make the signature a public computation.
    if (!secret || secretBytes(*secret).isEmpty())
        throw ProviderError::missingSecret();
    const QString header = headerValue(u"X-Shopify-Hmac-Sha256", headers).value_or(QString());
    // The trimmed signature is a view, so the header text is kept in a named variable that
    // outlives it.
    const QStringView signature = trimmedOfBlanks(header);
    if (signature.isEmpty())
        throw ProviderError::missingHeader(QStringLiteral("X-Shopify-Hmac-Sha256"));
    // The header carries the digest as base64, so it is decoded and compared as bytes with the
    // HMAC of the body exactly as received. Parsing and re-serialising the body first would change
    // the bytes and break the match.
    const auto received = decodeStrictBase64(signature.toUtf8());
    if (!received || !constantTimeEquals(*received, crypto::hmacSha256(secretBytes(*secret), body)))
        throw ProviderError::invalidSignature();
    const auto topic = headerValue(u"X-Shopify-Topic", headers);
    if (!topic)
        throw ProviderError::missingHeader(QStringLiteral("X-Shopify-Topic"));
    const auto json = JSONValue::parse(body);
    if (!json)
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*topic, *json);
}

std::optional<Money> ShopifyAdapter::shopMoney(const JSONValue& priceSet,
                                               const std::optional<QString>& fallbackAmount,
                                               const std::optional<QString>& fallbackCurrency) {
    const JSONValue shop = priceSet["shop_money"];
    // Currency and amount fall back independently. With no price set, an amount of "12.50" and a
    // currency of "usd" give 1250 in USD.
    const QString currency =
        shop["currency_code"].string().value_or(fallbackCurrency.value_or(QString())).toUpper();
    if (currency.isEmpty())
        return std::nullopt;
    const auto amount = shop["amount"].string() ? shop["amount"].string() : fallbackAmount;
    const auto minor = decimalToMinorUnits(amount, currency);
    if (!minor)
        return std::nullopt;
    return Money{*minor, currency};
}

QList<SaleEventDraft> ShopifyAdapter::parseEvent(const QString& topic, const JSONValue& body) {
    std::optional<QString> id;
    // Ids are accepted as a JSON integer or as text and are kept as text from here on. This check
    // precedes the topic, so a body without an id is rejected even for a topic that would be
    // ignored.
    if (const auto number = body["id"].int64())
        id = QString::number(*number);
    else
        id = body["id"].string();
    if (!id)
        throw ProviderError::malformedPayload(QStringLiteral("missing id"));

    SaleEventDraft draft;
    draft.provider = ProviderKind::shopify;
    draft.environment = body["test"].boolean() == true ? SaleEnvironment::test : SaleEnvironment::production;
    draft.country = body["billing_address"]["country_code"].string();
    // The shipping country is used only when the billing address has none.
    if (!draft.country)
        draft.country = body["shipping_address"]["country_code"].string();
    draft.country = upper(draft.country);

    if (topic == u"orders/paid") {
        const auto money =
            shopMoney(body["total_price_set"], body["total_price"].string(), body["currency"].string());
        // Free orders are not sales.
        if (!money || money->minor <= 0)
            return {};
        draft.kind = SaleKind::purchase;
        draft.providerEventID = "order:" + *id;
        draft.amountMinor = money->minor;
        draft.currency = money->currency;
        draft.productName = orderProductName(body);
        draft.occurredAt = eventTime(body, "processed_at", "created_at");
    } else if (topic == u"refunds/create") {
        const auto money = refundedMoney(body);
        // A refund that returned no money, such as one that only restocks items, yields no draft.
        if (!money)
            return {};
        draft.kind = SaleKind::refund;
        draft.providerEventID = "refund:" + *id;
        draft.amountMinor = money->minor;
        draft.currency = money->currency;
        draft.productName = body["refund_line_items"][0]["line_item"]["name"].string();
        draft.occurredAt = eventTime(body, "processed_at", "created_at");
    } else if (topic == u"orders/cancelled") {
        // The cancellation takes the order's id, hence a prefix different from "order:". No amount
        // is set here; money given back is reported by the refunds/create topic.
        draft.kind = SaleKind::cancellation;
        draft.providerEventID = "cancel:" + *id;
        draft.currency = body["currency"].string().value_or(QString()).toUpper();
        draft.productName = body["line_items"][0]["title"].string();
        draft.occurredAt = eventTime(body, "cancelled_at");
    } else if (topic == u"disputes/create") {
        draft.kind = SaleKind::chargeback;
        draft.providerEventID = "dispute:" + *id;
        // The currency must be set before the amount, because the conversion below reads it from
        // the draft. An unreadable amount becomes 0 and the dispute is still reported.
        draft.currency = body["currency"].string().value_or(QString()).toUpper();
        draft.amountMinor =
            magnitude(decimalToMinorUnits(body["amount"].string(), draft.currency).value_or(0));
        draft.occurredAt = eventTime(body, "initiated_at");
    } else {
        return {};
    }
    // For order 450 the keys are "shopify:order:450" when paid and "shopify:cancel:450" when
    // cancelled, so a repeated delivery has the same key but the two events do not collide.
    draft.dedupeKey = "shopify:" + draft.providerEventID;
    return {draft};
}
