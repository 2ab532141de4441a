/*
 * Reads Stripe's API for three purposes: polling recent events, backfilling past sales and
 * checking a pasted key. Polling and backfill walk Stripe's lists page by page through fetchPages,
 * and each request there goes through authorizedGet, which turns a non-2xx status into an
 * exception. Polled events go straight to parseEvent; backfilled invoices are first wrapped as
 * events, while charges are converted by chargeDrafts. The dedupe keys have the same form as those
 * of webhooks, so a sale seen both ways can be recognised as one.
 */
#include "providers/stripe/stripeadapter.h"

#include "model/saleidentity.h"
#include "platform/log.h"
#include "providers/http/providerhttperror.h"
#include "providers/providercapabilities.h"
#include "providers/providererror.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/numbergrammar.h"

#include <QStringList>

namespace {

// The vendor's published key prefixes.
const QString secretKeyPrefix = u"sk_"_qs;
const QString publishableKeyPrefix = u"pk_"_qs;
// Used only in texts shown to the user. A key is accepted by the longer live and test prefixes
// below, so "rk_" alone does not pass.
const QString restrictedKeyPrefix = u"rk_"_qs;
const QString liveRestrictedKeyPrefix = u"rk_live_"_qs;
const QString testRestrictedKeyPrefix = u"rk_test_"_qs;

// In seconds: a source polled for the first time looks back one hour.
constexpr qint64 defaultPollLookback = 3600;
// Counted in bytes, not characters. A cut inside a multi-byte character is harmless, as the UTF-8
// decoding substitutes a replacement character.
constexpr qsizetype errorBodyLength = 300;

QString percentEncoded(const QString& text, const QByteArray& keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// Every value is encoded, so an id read from an answer cannot add items of its own.
QUrl endpoint(const QString& path, const QList<QueryItem>& items) {
    // Paths are given without a leading slash, for example "v1/events". Brackets in names stay
    // readable, as in "types[]", while a value like "a&b" becomes "a%26b". An item without a value
    // is sent as "name=".
    QUrl url = StripeAdapter::apiBase();
    url.setPath(u'/' + path);
    QStringList pieces;
    for (const QueryItem& item : items)
        pieces.append(percentEncoded(item.name, "[]") + u'=' +
                      percentEncoded(item.value.value_or(QString())));
    url.setQuery(pieces.join(u'&'));
    return url;
}

QMap<QString, QString> bearer(const QString& apiKey) {
    return {{u"Authorization"_qs, u"Bearer "_qs + apiKey}};
}

JSONValue parsedList(const QByteArray& body) {
    auto json = JSONValue::parse(body);
    if (!json)
        throw ProviderError::malformedPayload(u"not JSON"_qs);
    return std::move(*json);
}

QString decimal(qint64 value) {
    return QString::number(value);
}

// Built outside the coroutines: GCC cannot keep an initializer list in a coroutine frame, and the
// coroutines pass named values rather than temporaries to the calls they await.
QList<QueryItem> limitQuery(int limit) {
    return {{u"limit"_qs, QString::number(limit)}};
}

// The lower bound is exclusive, so an event created in exactly the given second is not returned.
// The repeated "types[]" items limit the list to the events parseEvent may be interested in.
QList<QueryItem> eventsQuery(qint64 createdAfter) {
    QList<QueryItem> query = limitQuery(StripeAdapter::listPageSize);
    query.append({u"created[gt]"_qs, decimal(createdAfter)});
    for (const QString& type : StripeAdapter::pollEventTypes())
        query.append({u"types[]"_qs, type});
    return query;
}

// Unlike the events query, this bound is inclusive: a sale in the starting second belongs to the
// backfill.
QList<QueryItem> createdSince(const QDateTime& since) {
    return {{u"created[gte]"_qs, decimal(since.toSecsSinceEpoch())}};
}

// A listed invoice as the event that would have announced it.
JSONValue invoiceEvent(const JSONValue& invoice) {
    // An invoice without content becomes an empty object, which keeps the event well formed;
    // parseEvent then drops it for lack of a currency.
    const nlohmann::json object = invoice.raw() ? *invoice.raw() : nlohmann::json::object();
    // Without an id the invoice's own content names it, so reading it again gives the same sale.
    const auto id = invoice["id"].string();
    // The hash is stable because nlohmann::json sorts object keys by default, so equal content
    // serialises to equal text whatever order the answer used.
    const QString eventID =
        "bf_" + (id ? *id : sha256Hex(sha256Digest(QByteArray::fromStdString(object.dump()))));
    const nlohmann::json* livemode = invoice["livemode"].raw();
    const nlohmann::json* created = invoice["created"].raw();
    // Invoices go through parseEvent in this shape so that kind, amount and dedupe key follow the
    // webhook rules. A missing livemode is taken as live, as parseEvent itself would.
    return JSONValue(nlohmann::json{{"id", eventID.toStdString()},
                                    {"type", "invoice.paid"},
                                    {"livemode", livemode ? *livemode : nlohmann::json(true)},
                                    {"created", created ? *created : nlohmann::json(0)},
                                    {"data", {{"object", object}}}});
}

} // namespace

const QUrl& StripeAdapter::apiBase() {
    static const QUrl base(u"https://api.stripe.com"_qs);
    return base;
}

// Taken from the same capability list that names the webhook events, so polling and webhooks cover
// the same types.
const QStringList& StripeAdapter::pollEventTypes() {
    static const QStringList types = capabilities(ProviderKind::stripe).webhookEvents;
    return types;
}

QCoro::Task<QByteArray> StripeAdapter::authorizedGet(QUrl url, QString apiKey) const {
    // Url and key are parameters by value, so they stay valid while the request is suspended.
    QMap<QString, QString> headers = bearer(apiKey);
    const HttpResponse response = co_await m_http.get(std::move(url), std::move(headers));
    if (response.statusCode < 200 || response.statusCode > 299)
        throw ProviderHTTPError(response.statusCode, QString::fromUtf8(response.body.first(
                                                         std::min(response.body.size(), errorBodyLength))));
    co_return response.body;
}

// Stripe pages by object: each request names the last id of the page before it. The walk ends when
// the API reports no more, a page is empty or its last object has no id to continue from. Objects
// stay in the API's order.
QCoro::Task<StripeAdapter::Pages> StripeAdapter::fetchPages(QString path, QList<QueryItem> query,
                                                            int pageLimit, QString apiKey) const {
    Pages pages;
    std::optional<QString> startingAfter;
    for (int page = 0; page < pageLimit; ++page) {
        // Each page starts from a fresh copy of the query; adding to the query itself would pile
        // up one "starting_after" per page.
        QList<QueryItem> items = query;
        if (startingAfter)
            items.append({u"starting_after"_qs, startingAfter});
        QUrl url = endpoint(path, items);
        const JSONValue list = parsedList(co_await authorizedGet(std::move(url), apiKey));
        const QList<JSONValue> data = list["data"].array();
        pages.objects.append(data);
        if (list["has_more"].boolean() != true || data.isEmpty())
            co_return pages;
        startingAfter = data.last()["id"].string();
        if (!startingAfter)
            co_return pages;
    }
    // Reached only when every allowed page was read and more were announced. A limit of 0 makes no
    // request and is not counted as capped.
    pages.capped = pageLimit > 0;
    co_return pages;
}

QCoro::Task<QList<JSONValue>> StripeAdapter::fetchList(QString path, QList<QueryItem> filters, int pageLimit,
                                                       QString apiKey) const {
    filters.append(limitQuery(listPageSize));
    // The capped flag is dropped here, so a caller cannot tell a complete list from one cut at the
    // limit. With 50 pages of 100, that limit is 5000 objects.
    co_return (co_await fetchPages(std::move(path), std::move(filters), pageLimit, std::move(apiKey)))
        .objects;
}

QCoro::Task<PollResult> StripeAdapter::pollSales(std::optional<QString> cursor,
                                                 ProviderCredentials credentials) const {
    // Without a key nothing is requested and the cursor goes back unchanged, so polling can resume
    // from it later.
    if (!credentials.apiKey)
        co_return PollResult{{}, std::move(cursor)};
    // The cursor is a time in Unix seconds written as decimal text. One that does not parse is
    // treated like a first poll.
    const auto stored = cursor ? parseSignedInteger(*cursor) : std::nullopt;
    const qint64 start = stored.value_or(m_now().toSecsSinceEpoch() - defaultPollLookback);

    const QList<QueryItem> query = eventsQuery(start);
    // Newest first: after an outage the events since the cursor span several pages, and all of them are
    // read before the cursor moves. Events seen twice share their sale id.
    const Pages pages = co_await fetchPages(u"v1/events"_qs, query, pollPageLimit, *credentials.apiKey);
    if (pages.capped)
        qCWarning(Log::poll) << "Stripe poll stopped after" << pollPageLimit
                             << "pages; older events are skipped";

    PollResult result;
    // Starting from the old position keeps the cursor from moving backwards, even when no events
    // come back.
    qint64 newest = start;
    for (const JSONValue& event : pages.objects) {
        // Advanced before parsing, so an event that parseEvent rejects is still passed over and
        // not fetched at every poll. The try covers parsing only: a failed request leaves this
        // function as an exception and no new cursor is returned.
        newest = std::max(newest, event["created"].int64().value_or(0));
        try {
            result.drafts.append(parseEvent(event));
        } catch (const ProviderError&) {
        }
    }
    result.cursor = decimal(newest);
    co_return result;
}

// Makes no request and gives up to two drafts. The refund does not depend on the purchase, so a
// charge paid through an invoice still reports its refund even though its sale comes from the
// invoice list.
QList<SaleEventDraft> StripeAdapter::chargeDrafts(const JSONValue& charge) {
    const auto id = charge["id"].string();
    const auto currency = charge["currency"].string();
    if (charge["status"].string() != u"succeeded" || !id || !currency)
        return {};

    SaleEventDraft shared;
    shared.provider = ProviderKind::stripe;
    shared.currency = currency->toUpper();
    shared.country = charge["billing_details"]["address"]["country"].string();
    if (shared.country)
        shared.country = shared.country->toUpper();
    shared.productName = charge["description"].string();
    shared.environment =
        charge["livemode"].boolean() == false ? SaleEnvironment::test : SaleEnvironment::production;
    shared.occurredAt = dateFromEpochSeconds(charge["created"].doubleValue())
                            .value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));

    QList<SaleEventDraft> drafts;
    if (!belongsToInvoice(charge)) {
        SaleEventDraft purchase = shared;
        purchase.providerEventID = "bf_" + *id;
        purchase.kind = SaleKind::purchase;
        purchase.amountMinor = charge["amount"].int64().value_or(0);
        const auto paymentIntent = charge["payment_intent"].idString();
        // Prefers the key that the checkout and payment intent webhooks use, "pi:" and the
        // intent's id. Charges without an intent fall back to their own id.
        purchase.dedupeKey = paymentIntent ? "pi:" + *paymentIntent : "ch:" + *id;
        drafts.append(std::move(purchase));
    }
    const qint64 refunded = charge["amount_refunded"].int64().value_or(0);
    // A charge shows only its refunded total, so the backfill gives one refund for the whole of
    // it, dated like the charge. For a single refund of 1500 the key ends in ":1500", just as the
    // charge.refunded webhook's does.
    if (refunded >= 1) {
        SaleEventDraft refund = shared;
        refund.providerEventID = "bf_re_" + *id;
        refund.kind = SaleKind::refund;
        refund.amountMinor = refunded;
        refund.dedupeKey = "chre:" + *id + u':' + decimal(refunded);
        drafts.append(std::move(refund));
    }
    return drafts;
}

QCoro::Task<QList<SaleEventDraft>> StripeAdapter::backfillSales(QDateTime since,
                                                                ProviderCredentials credentials) const {
    if (!credentials.apiKey)
        co_return QList<SaleEventDraft>{};
    const QList<QueryItem> chargeFilters = createdSince(since);
    QList<QueryItem> invoiceFilters = chargeFilters;
    // The status filter is added to a copy, since the charge request below uses the original list
    // without it.
    invoiceFilters.prepend(QueryItem{u"status"_qs, u"paid"_qs});
    // Both lists are needed: invoices supply the sales that chargeDrafts leaves out, and charges
    // supply one-off payments and refunds. Either request failing ends the backfill without
    // partial results.
    const QList<JSONValue> invoices =
        co_await fetchList(u"v1/invoices"_qs, invoiceFilters, backfillPageLimit, *credentials.apiKey);
    const QList<JSONValue> charges =
        co_await fetchList(u"v1/charges"_qs, chargeFilters, backfillPageLimit, *credentials.apiKey);

    QList<SaleEventDraft> drafts;
    for (const JSONValue& invoice : invoices) {
        // An invoice that cannot be parsed is skipped alone, leaving the rest of the backfill
        // intact.
        try {
            drafts.append(parseEvent(invoiceEvent(invoice)));
        } catch (const ProviderError&) {
        }
    }
    for (const JSONValue& charge : charges)
        drafts.append(chargeDrafts(charge));
    co_return drafts;
}

// Known wrong kinds are tested first so that each gets advice of its own; anything else gets the
// general text. Matching is case-sensitive and looks at the prefix only, so a truncated key passes
// here and is left for the API to refuse.
std::optional<QString> StripeAdapter::keyFormatProblem(const QString& trimmedKey) {
    if (trimmedKey.startsWith(secretKeyPrefix))
        return u"Secret keys can write to your account; create a Restricted key instead."_qs;
    if (trimmedKey.startsWith(publishableKeyPrefix))
        return "That's a publishable key. Create a Restricted key (" + restrictedKeyPrefix +
               u"…) with read permissions."_qs;
    if (trimmedKey.startsWith(liveRestrictedKeyPrefix) || trimmedKey.startsWith(testRestrictedKeyPrefix))
        return std::nullopt;
    return "That doesn't look like a Stripe restricted key (" + restrictedKeyPrefix + u"…)."_qs;
}

QCoro::Task<KeyAudit> StripeAdapter::audit(ProviderCredentials credentials) const {
    const QString key = credentials.apiKey.value_or(QString()).trimmed();
    if (key.isEmpty())
        co_return KeyAudit::rejected("Paste a restricted key (" + liveRestrictedKeyPrefix + u"…)."_qs);
    if (const auto problem = keyFormatProblem(key))
        co_return KeyAudit::rejected(*problem);

    // One event is enough to show that the key is accepted and may read Events.
    const QList<QueryItem> probe = limitQuery(1);
    QUrl url = endpoint(u"v1/events"_qs, probe);
    QMap<QString, QString> headers = bearer(key);
    // Calls the client directly because authorizedGet would throw on the 401 and 403 answers that
    // are explained to the user below.
    const HttpResponse response = co_await m_http.get(std::move(url), std::move(headers));
    switch (response.statusCode) {
    case 200:
        // The answer proves read access to Events but says nothing about what else the key may do,
        // hence the unverified verdict.
        co_return KeyAudit::restrictedUnverified();
    case 401:
        co_return KeyAudit::rejected(
            u"Stripe didn't accept this key. Check that you copied the whole key."_qs);
    case 403:
        co_return KeyAudit::rejected(QStringLiteral(
            "This key can't read Events. Enable Events: Read (and the other read permissions listed)."));
    default:
        co_return KeyAudit::rejected("Stripe returned HTTP " + QString::number(response.statusCode) +
                                     " while checking the key.");
    }
}
