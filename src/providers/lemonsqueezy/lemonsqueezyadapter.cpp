/*
 * Turns a signed webhook into at most one sale draft, and checks an API key with a single read.
 * verifyAndParse proves the signature over the raw body before it parses anything, then passes the
 * JSON and the event-name header to parseEvent, which picks kind, amount, time and ids by event
 * name. Events that don't count as a sale change give an empty list, while unusable ones throw
 * ProviderError. audit shares nothing with that path and judges the key by the HTTP status alone.
 */
#include "providers/lemonsqueezy/lemonsqueezyadapter.h"

#include "model/maskedemail.h"
#include "platform/crypto/hmac.h"
#include "providers/providererror.h"
#include "providers/webhook/amountmagnitude.h"
#include "providers/webhook/blanktrim.h"
#include "providers/webhook/webhookhelpers.h"

#include <QStringList>

namespace {

// A name inside first_order_item wins over one directly on the attributes, so payloads with and
// without an order item can both be read.
std::optional<QString> firstText(const JSONValue& attributes, std::string_view key) {
    if (auto text = attributes["first_order_item"][key].string())
        return text;
    return attributes[key].string();
}

// "Product · Variant", leaving out missing names and the placeholder variant "Default".
std::optional<QString> productLabel(const JSONValue& attributes) {
    // "Pro" with "Yearly" gives "Pro · Yearly", "Pro" with "Default" gives "Pro", and no names at
    // all give no label.
    QStringList parts;
    for (const auto& name : {firstText(attributes, "product_name"), firstText(attributes, "variant_name")}) {
        if (name && *name != u"Default")
            parts.append(*name);
    }
    const QString label = parts.join(u" · "_qs);
    return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
}

// Accepts the id as text or as a whole number, so "42" and 42 lead to the same event id and dedupe
// key. A fraction such as 4.2 counts as no id.
std::optional<QString> dataID(const JSONValue& data) {
    if (auto text = data["id"].string())
        return text;
    const nlohmann::json* id = data["id"].raw();
    const auto number = id && id->is_number_integer() ? data["id"].int64() : std::nullopt;
    return number ? std::optional<QString>(QString::number(*number)) : std::nullopt;
}

QMap<QString, QString> keyHeaders(const QString& apiKey) {
    return {{u"Authorization"_qs, "Bearer " + apiKey}, {u"Accept"_qs, u"application/vnd.api+json"_qs}};
}

} // namespace

LemonSqueezyAdapter::LemonSqueezyAdapter(ReadOnlyHTTPClient http)
    : m_http(std::move(http)) {}

const QUrl& LemonSqueezyAdapter::apiBase() {
    static const QUrl base(u"https://api.lemonsqueezy.com/"_qs);
    return base;
}

QList<SaleEventDraft> LemonSqueezyAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                          const std::optional<QByteArray>& secret) const {
    // A blank secret would make the signature a public computation.
    if (!secret || secretBytes(*secret).isEmpty())
        throw ProviderError::missingSecret();
    // The signature is a view into this string, so the string has to stay alive in a variable of
    // its own.
    const QString header = headerValue(u"X-Signature", headers).value_or(QString());
    const QStringView signature = trimmedOfBlanks(header);
    if (signature.isEmpty())
        throw ProviderError::missingHeader(QStringLiteral("X-Signature"));
    // The HMAC covers the bytes as they arrived; a body parsed and written out again could differ
    // in spacing and no longer match. Text that isn't hex fails like a wrong signature, and the
    // constant-time comparison doesn't reveal how many leading bytes were right.
    const auto received = hexDecode(signature);
    if (!received || !constantTimeEquals(*received, crypto::hmacSha256(secretBytes(*secret), body)))
        throw ProviderError::invalidSignature();
    const auto event = JSONValue::parse(body);
    if (!event)
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    return parseEvent(*event, headerValue(u"X-Event-Name", headers));
}

// Doesn't look at the signature, so verifyAndParse calls it only after that check.
QList<SaleEventDraft> LemonSqueezyAdapter::parseEvent(const JSONValue& event,
                                                      const std::optional<QString>& eventNameHeader) {
    // The signature covers the name in the body but not the header, so the header counts only when
    // the body has no name.
    auto name = event["meta"]["event_name"].string();
    if (!name)
        name = eventNameHeader;
    if (!name)
        throw ProviderError::malformedPayload(QStringLiteral("missing event_name"));
    const JSONValue data = event["data"];
    const auto type = data["type"].string();
    const auto id = dataID(data);
    if (!type || !id)
        throw ProviderError::malformedPayload(QStringLiteral("missing data.type/id"));

    const JSONValue attributes = data["attributes"];
    // The flag on the attributes decides, then the one in meta; with neither, the sale counts as
    // production.
    const bool testMode =
        attributes["test_mode"].boolean().value_or(event["meta"]["test_mode"].boolean().value_or(false));
    // Without a readable created_at the time of processing is used, and a missing updated_at falls
    // back to created, so a draft always gets a time.
    const QDateTime created =
        JSONValue::date(attributes["created_at"].string()).value_or(QDateTime::currentDateTimeUtc());
    const QDateTime updated = JSONValue::date(attributes["updated_at"].string()).value_or(created);
    const auto status = attributes["status"].string();
    const qint64 total = magnitude(attributes["total"].int64().value_or(0));

    SaleEventDraft draft;
    draft.provider = ProviderKind::lemonSqueezy;
    draft.environment = testMode ? SaleEnvironment::test : SaleEnvironment::production;
    draft.currency = attributes["currency"].string().value_or(QString()).toUpper();
    draft.productName = productLabel(attributes);
    draft.customerHint = maskedEmail(attributes["user_email"].string());

    // Provider event id and dedupe key share their tail; the dedupe key drops what differs between copies.
    const auto identify = [&](const QString& eventID, const QString& dedupeTail) {
        draft.providerEventID = eventID;
        draft.dedupeKey = "ls:" + dedupeTail;
    };
    if (*name == u"order_created") {
        // A missing status is unequal to "paid", so an order without one gives no draft either.
        if (*type != u"orders" || status != u"paid")
            return {};
        draft.kind = SaleKind::purchase;
        draft.amountMinor = total;
        identify("order:" + *id, "order:" + *id);
        draft.occurredAt = created;
    } else if (*name == u"subscription_payment_success") {
        // The first invoice of a subscription is left out because its payment also arrives as an
        // order and would count twice.
        if (*type != u"subscription-invoices" || status != u"paid" ||
            attributes["billing_reason"].string() == u"initial")
            return {};
        draft.kind = SaleKind::renewal;
        draft.amountMinor = total;
        identify("invoice:" + *id, "invoice:" + *id);
        draft.occurredAt = created;
    } else if (*name == u"order_refunded" || *name == u"subscription_payment_refunded") {
        const qint64 refunded = attributes["refunded_amount"].int64().value_or(0);
        // A missing refunded_amount was read as 0, so it stops here too.
        if (refunded <= 0)
            return {};
        // The running amount in the ids keeps two partial refunds of one order apart.
        const QString word = *type == u"orders" ? u"order"_qs : u"invoice"_qs;
        // For order 7 with 500 refunded this gives refund:order:7:500. A repeated delivery gives
        // the same tail, and a later rise to 1200 gives a new one.
        const QString tail = "refund:" + word + u':' + *id + u':' + QString::number(refunded);
        draft.kind = SaleKind::refund;
        draft.amountMinor = refunded;
        identify(tail, tail);
        // created_at tells when the order or invoice was made, so the refund takes the time of the
        // last update. Disputes and cancellations do the same.
        draft.occurredAt = updated;
    } else if (*name == u"dispute_created") {
        draft.kind = SaleKind::chargeback;
        draft.amountMinor = total;
        // The type goes into the event id only: id 7 of type orders gives dispute:orders:7 there,
        // and ls:dispute:7 as the dedupe key.
        identify("dispute:" + *type + u':' + *id, "dispute:" + *id);
        draft.occurredAt = updated;
    } else if (*name == u"subscription_created") {
        // Only a start on trial counts here. Like a cancellation, it sets no amount.
        if (status != u"on_trial")
            return {};
        draft.kind = SaleKind::trialStarted;
        identify("trial:" + *id, "trial:" + *id);
        draft.occurredAt = created;
    } else if (*name == u"subscription_cancelled") {
        draft.kind = SaleKind::cancellation;
        identify("cancel:" + *id, "cancel:" + *id);
        draft.occurredAt = updated;
    } else {
        // An unknown event name is not an error, so new kinds of event are passed over quietly.
        return {};
    }
    return {draft};
}

// The credentials come by value because the coroutine may be suspended during the request, and a
// reference could outlive what it points to.
QCoro::Task<KeyAudit> LemonSqueezyAdapter::audit(ProviderCredentials credentials) const {
    // Without a key nothing is sent.
    if (!credentials.apiKey || credentials.apiKey->isEmpty())
        co_return KeyAudit::rejected(u"Paste an API key first."_qs);
    QUrl url = apiBase().resolved(QUrl(u"v1/users/me"_qs));
    QMap<QString, QString> headers = keyHeaders(*credentials.apiKey);
    const HttpResponse response = co_await m_http.get(std::move(url), std::move(headers));
    switch (response.statusCode) {
    // A 200 proves that the key works but not what it may do, so the verdict is never
    // verifiedReadOnly.
    case 200:
        co_return KeyAudit::restrictedUnverified();
    case 401:
        co_return KeyAudit::rejected(
            u"Lemon Squeezy didn't accept this key. Keys expire after a year: check it's still valid."_qs);
    // Trouble at the server, such as a 503, also ends as a rejection that names the status. A
    // request that gets no answer throws NetworkError out of get instead.
    default:
        co_return KeyAudit::rejected("Lemon Squeezy returned HTTP " + QString::number(response.statusCode) +
                                     " while checking the key.");
    }
}
