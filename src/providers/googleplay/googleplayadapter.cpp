/*
 * Handles Google Play pushes in two stages. The first checks the token in the push URL, unwraps
 * the message and builds a draft without an amount; the second, enrich, asks the publisher API for
 * the purchase and its order and fills in amount, country and dedupe key. The draft's lookup text
 * joins them: the package name, "|", then "sub:" or "otp:" with a purchase token, or "order:" with
 * an order id. Enrichment and the key audit share one access token cache, keyed by the service
 * account's email. A failure while enriching leaves the draft as it was.
 */
#include "providers/googleplay/googleplayadapter.h"

#include "model/saleidentity.h"
#include "providers/googleplay/googletokencache.h"
#include "providers/http/providerhttperror.h"
#include "providers/providererror.h"
#include "providers/webhook/webhookhelpers.h"
#include "shared/widget/money.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// An empty object counts as present, so a test notification of {} is still recognised.
bool isPresent(const JSONValue& value) {
    return value.raw() != nullptr && !value.raw()->is_null();
}

// Whole milliseconds from a count read off the wire; none where a date could not hold it (an infinity or
// 1e300 would not survive the conversion to an integer).
std::optional<qint64> wholeMilliseconds(std::optional<double> milliseconds) {
    // NaN is refused along with the infinities. The bound of 1e15 ms is over 31,000 years from the
    // epoch, and below it the cast is exact apart from the dropped fraction.
    if (!milliseconds || !std::isfinite(*milliseconds) || std::abs(*milliseconds) >= 1e15) {
        return std::nullopt;
    }
    return static_cast<qint64>(*milliseconds);
}

// Leaves amount, currency, lookup and dedupeKey unset: callers add a lookup when the API can tell
// more, and a dedupeKey when the push alone is enough to name the sale.
SaleEventDraft playDraft(SaleKind kind, const QString& messageID, const QDateTime& occurredAt) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::googlePlay;
    draft.providerEventID = messageID;
    draft.kind = kind;
    draft.occurredAt = occurredAt;
    return draft;
}

// Built outside the coroutines: g++ 12 cannot compile QStringLiteral inside a braced list in one.
QStringList subscriptionPath(const QString& packageName, const QString& purchaseToken) {
    return {packageName, QStringLiteral("purchases"), QStringLiteral("subscriptionsv2"),
            QStringLiteral("tokens"), purchaseToken};
}

QStringList productPath(const QString& packageName, const QString& purchaseToken) {
    return {packageName, QStringLiteral("purchases"), QStringLiteral("productsv2"), QStringLiteral("tokens"),
            purchaseToken};
}

QStringList orderPath(const QString& packageName, const QString& orderID) {
    return {packageName, QStringLiteral("orders"), orderID};
}

// The key check reads this list as a probe; a refusal here is what keyCheckVerdict turns into the
// hint about financial data.
QStringList keyCheckPath(const QString& packageName) {
    return {packageName, QStringLiteral("purchases"), QStringLiteral("voidedpurchases")};
}

QMap<QString, QString> bearer(const QString& accessToken) {
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}};
}

// A 200 proves only that this one read was allowed and says nothing about what else the key may
// do, so the result is not a plain success. The other codes become text the user can act on.
KeyAudit keyCheckVerdict(int statusCode, const QString& packageName) {
    switch (statusCode) {
    case 200:
        return KeyAudit::restrictedUnverified();
    case 401:
    case 403:
        return KeyAudit::rejected(
            QStringLiteral("The service account can't read ") + packageName +
            QStringLiteral("'s orders. In Play Console, give it “View financial data” for this "
                           "app (it can take a while to apply)."));
    case 404:
        return KeyAudit::rejected(QStringLiteral("No app with package name ") + packageName +
                                  QStringLiteral(" in this Play Console account."));
    default:
        return KeyAudit::rejected(QStringLiteral("Google returned HTTP ") + QString::number(statusCode) +
                                  QStringLiteral(" while checking the key."));
    }
}

// Amount and currency are set together or not at all, so a draft doesn't get a currency that
// belongs to no amount. The sign is dropped: -499 is stored as 499, and the kind tells the
// direction.
void setAmount(SaleEventDraft& draft, const std::optional<GoogleMoney>& money) {
    // The most negative count has no magnitude to store.
    if (!money || money->minorUnits == std::numeric_limits<qint64>::min()) {
        return;
    }
    draft.amountMinor = std::abs(money->minorUnits);
    draft.currency = money->currency;
}

} // namespace

GooglePlayAdapter::GooglePlayAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now)
    : m_http(std::move(http))
    , m_now(std::move(now)) {}

QUrl GooglePlayAdapter::publisherURL(const QStringList& pathSegments) {
    // Each segment is encoded whole, so a "/", "?" or "#" from a push body stays inside its segment;
    // "." and ".." would still move the path, so they are refused.
    QByteArray path = "/androidpublisher/v3/applications";
    for (const QString& segment : pathSegments) {
        if (segment == QStringLiteral(".") || segment == QStringLiteral("..")) {
            throw ProviderError::malformedPayload(QStringLiteral("unusable path segment"));
        }
        // Turns "a/b" into "a%2Fb". Dots are not encoded, which is why the check above has to
        // catch the two dot segments.
        path += '/' + QUrl::toPercentEncoding(segment);
    }
    // The path is already encoded, so it is parsed as such; a "%2F" in it stays one escape and
    // isn't encoded again.
    return QUrl::fromEncoded("https://androidpublisher.googleapis.com" + path, QUrl::StrictMode);
}

// Returns a cached token or exchanges a signed assertion for a new one. The account is taken by
// value because a coroutine keeps its own copy of value parameters, while a reference could dangle
// after the first suspension. Lookup, store and singleFlight must use the same key, the account's
// email.
QCoro::Task<QString> GooglePlayAdapter::accessToken(GoogleServiceAccount account) const {
    GoogleTokenCache& cache = GoogleTokenCache::shared();
    if (const auto cached = cache.token(account.clientEmail, m_now())) {
        co_return QString(*cached);
    }
    // The lambda captures copies and not this. Captures belong to the closure, not to the
    // coroutine it starts, so fetch is a named local that lives until the co_await below is done.
    auto fetch = [account, http = m_http, now = m_now]() -> QCoro::Task<QString> {
        const QString assertion =
            account.signedAssertion(GoogleServiceAccount::androidPublisherScope(), now());
        const HttpResponse response = co_await http.postJWTBearerToken(account.tokenURL, assertion);
        const auto answer = JSONValue::parse(response.body);
        // Comes before the status check, so an error page that isn't JSON is reported as a
        // malformed payload, not by its HTTP status.
        if (!answer) {
            throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
        }
        const auto token = (*answer)["access_token"].string();
        if (response.statusCode == 200 && token) {
            const auto seconds = (*answer)["expires_in"].doubleValue();
            // An expires_in of 3599 gives 3599000 ms; a missing or unusable value falls back to
            // one hour.
            const auto lifetime = wholeMilliseconds(seconds ? std::optional(*seconds * 1000) : std::nullopt);
            const QDateTime expires = now().addMSecs(lifetime.value_or(3600 * 1000));
            GoogleTokenCache::shared().store(*token, expires, account.clientEmail);
            co_return QString(*token);
        }
        const auto description = (*answer)["error_description"].string();
        const auto error = (*answer)["error"].string();
        // The description is preferred to the short error code, since audit may show this text to
        // the user.
        throw ProviderHTTPError(response.statusCode, description.value_or(error.value_or(QString())));
    };
    QString token = co_await cache.singleFlight(account.clientEmail, fetch);
    co_return token;
}

QList<SaleEventDraft> GooglePlayAdapter::verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                        const std::optional<QByteArray>& secret) const {
    // A blank secret would let a push with an empty "token=" through.
    const QByteArray expected = secret ? secretBytes(*secret) : QByteArray();
    if (expected.isEmpty()) {
        throw ProviderError::missingSecret();
    }
    const auto token = queryValue(QStringLiteral("token"), headers);
    if (!token) {
        throw ProviderError::missingHeader(QStringLiteral("token (push URL)"));
    }
    if (!constantTimeEquals(token->toUtf8(), expected)) {
        throw ProviderError::invalidSignature();
    }
    const auto envelope = JSONValue::parse(body);
    if (!envelope) {
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    }
    // There are two layers of JSON: the envelope, and the notification held as base64 text in
    // message.data. Missing and undecodable data end in the same error.
    const JSONValue message = (*envelope)["message"];
    const auto dataText = message["data"].string();
    const auto data = dataText ? decodeStrictBase64(dataText->toUtf8()) : std::nullopt;
    if (!data) {
        throw ProviderError::malformedPayload(QStringLiteral("no message.data"));
    }
    // Without an id, the body's digest keeps a redelivery of the same push on the same sale.
    QString messageID;
    // Both spellings of the id are accepted.
    if (const auto id = message["messageId"].string()) {
        messageID = *id;
    } else if (const auto legacyID = message["message_id"].string()) {
        messageID = *legacyID;
    } else {
        messageID = sha256Hex(sha256Digest(body));
    }
    const auto notification = JSONValue::parse(*data);
    if (!notification) {
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    }
    return parsePush(*notification, messageID);
}

// The first notification that is present with its token or order id decides. A push of a known
// sort with a type not handled here returns an empty list at once, as does one that matches
// nothing; only a missing package name is an error.
QList<SaleEventDraft> GooglePlayAdapter::parsePush(const JSONValue& notification, const QString& messageID) {
    const auto packageName = notification["packageName"].string();
    if (!packageName) {
        throw ProviderError::malformedPayload(QStringLiteral("missing packageName"));
    }
    const auto eventTime = wholeMilliseconds(notification["eventTimeMillis"].doubleValue());
    const QDateTime occurredAt = eventTime ? QDateTime::fromMSecsSinceEpoch(*eventTime, QTimeZone::utc())
                                           : QDateTime::currentDateTimeUtc();
    // completeDraft splits the lookup at the first "|", so the package name must come first.
    const QString lookupPrefix = *packageName + u'|';

    if (isPresent(notification["testNotification"])) {
        // Has no lookup, so enrich passes it through unchanged.
        SaleEventDraft draft = playDraft(SaleKind::other, messageID, occurredAt);
        draft.environment = SaleEnvironment::test;
        return {draft};
    }

    const JSONValue subscription = notification["subscriptionNotification"];
    if (const auto token = subscription["purchaseToken"].string(); isPresent(subscription) && token) {
        // A missing type reads as 0 and falls to the default.
        switch (subscription["notificationType"].int64().value_or(0)) {
        case 1:
        case 2: {
            // No dedupeKey yet: the purchase token alone can't tell one payment of a subscription
            // from another, so applyOrder sets the key from the order id.
            SaleEventDraft draft = playDraft(SaleKind::renewal, messageID, occurredAt);
            draft.lookup = lookupPrefix + QStringLiteral("sub:") + *token;
            return {draft};
        }
        case 3: {
            SaleEventDraft draft = playDraft(SaleKind::cancellation, messageID, occurredAt);
            // A cancellation has no order to look up, so its key is final here; repeated pushes
            // for the same token share it.
            draft.dedupeKey = QStringLiteral("cancel:gp:") + *token;
            return {draft};
        }
        case 4: {
            SaleEventDraft draft = playDraft(SaleKind::subscriptionStarted, messageID, occurredAt);
            draft.lookup = lookupPrefix + QStringLiteral("sub:") + *token;
            return {draft};
        }
        default:
            return {};
        }
    }

    const JSONValue oneTime = notification["oneTimeProductNotification"];
    if (const auto token = oneTime["purchaseToken"].string(); isPresent(oneTime) && token) {
        // A missing type is unequal to 1 as well and gives no draft.
        if (oneTime["notificationType"].int64() != 1) {
            return {};
        }
        SaleEventDraft draft = playDraft(SaleKind::purchase, messageID, occurredAt);
        draft.lookup = lookupPrefix + QStringLiteral("otp:") + *token;
        draft.productName = oneTime["sku"].string();
        return {draft};
    }

    const JSONValue voided = notification["voidedPurchaseNotification"];
    if (const auto orderID = voided["orderId"].string(); isPresent(voided) && orderID) {
        SaleEventDraft draft = playDraft(SaleKind::refund, messageID, occurredAt);
        draft.lookup = lookupPrefix + QStringLiteral("order:") + *orderID;
        // The order id is already in the push, so the refund has its key even if the lookup fails
        // later. applyOrder replaces it when the refund proves to be a chargeback.
        draft.dedupeKey = QStringLiteral("refund:gp:") + *orderID;
        return {draft};
    }
    return {};
}

// Best effort: returns as many drafts as it got, in the same order. A missing or unusable key, or
// a failed token request, returns them all untouched.
QCoro::Task<QList<SaleEventDraft>> GooglePlayAdapter::enrich(QList<SaleEventDraft> drafts,
                                                             ProviderCredentials credentials) const {
    if (!credentials.apiKey) {
        co_return drafts;
    }
    std::optional<GoogleServiceAccount> account;
    try {
        // Failure is signalled by account staying empty. The same pattern is used around the
        // awaits below, as a coroutine can't co_await inside a catch handler.
        account.emplace(*credentials.apiKey);
    } catch (const GoogleServiceAccount::Failure&) {
    }
    if (!account) {
        co_return drafts;
    }
    std::optional<QString> token;
    try {
        token = co_await accessToken(*account);
    } catch (...) {
    }
    if (!token) {
        co_return drafts;
    }
    const QString packageName = credentials.extras.value(QStringLiteral("packageName"));
    // An empty package name becomes none, which switches off the package comparison in
    // completeDraft.
    const auto sourcePackage = packageName.isEmpty() ? std::nullopt : std::optional(packageName);
    QList<SaleEventDraft> completed;
    completed.reserve(drafts.size());
    for (const SaleEventDraft& draft : drafts) {
        std::optional<SaleEventDraft> result;
        // Each draft has its own try, so one failed lookup doesn't stop the rest. completeDraft
        // changes its own copy, so an exception halfway discards partial changes and the original
        // draft is kept.
        try {
            result = co_await completeDraft(draft, *token, sourcePackage);
        } catch (...) {
        }
        completed.append(result.value_or(draft));
    }
    co_return completed;
}

// Resolves a lookup in up to two requests: the purchase gives the order id, the order gives the
// money. An "order:" lookup skips the first.
QCoro::Task<SaleEventDraft> GooglePlayAdapter::completeDraft(SaleEventDraft draft, QString accessToken,
                                                             std::optional<QString> sourcePackageName) const {
    const qsizetype separator = draft.lookup ? draft.lookup->indexOf(u'|') : -1;
    if (separator < 0) {
        co_return draft;
    }
    // With "com.example.app|sub:abc" the separator is at 15, rest is "sub:abc", and mid(4) below
    // leaves "abc".
    const QString packageName = draft.lookup->left(separator);
    const QString rest = draft.lookup->mid(separator + 1);
    // A push names its own package; another app's orders are not read with this source's account.
    if (sourcePackageName && *sourcePackageName != packageName) {
        co_return draft;
    }

    std::optional<QString> orderID;
    if (rest.startsWith(QStringLiteral("sub:"))) {
        const JSONValue purchase =
            co_await fetchJSON(subscriptionPath(packageName, rest.mid(4)), accessToken);
        const JSONValue lineItem = purchase["lineItems"][qsizetype(0)];
        // The product id is only a stand-by name; applyOrder replaces it when the order has a name
        // of its own.
        if (!draft.productName) {
            draft.productName = lineItem["productId"].string();
        }
        if (isPresent(purchase["testPurchase"])) {
            draft.environment = SaleEnvironment::test;
        }
        orderID = lineItem["latestSuccessfulOrderId"].string();
    } else if (rest.startsWith(QStringLiteral("otp:"))) {
        const JSONValue purchase = co_await fetchJSON(productPath(packageName, rest.mid(4)), accessToken);
        if (purchase["testPurchaseContext"]["fopType"].string() == QStringLiteral("TEST")) {
            draft.environment = SaleEnvironment::test;
        }
        orderID = purchase["orderId"].string();
    } else if (rest.startsWith(QStringLiteral("order:"))) {
        orderID = rest.mid(6);
    }
    // Without an order id the draft keeps what the purchase told, such as the test environment,
    // but gets no amount or order key.
    if (!orderID) {
        co_return draft;
    }
    const JSONValue order = co_await fetchJSON(orderPath(packageName, *orderID), accessToken);
    co_return applyOrder(order, *orderID, std::move(draft));
}

// Any status but 200 throws, with at most 300 bytes of the answer as detail. enrich catches it and
// keeps the original draft.
QCoro::Task<JSONValue> GooglePlayAdapter::fetchJSON(QStringList pathSegments, QString accessToken) const {
    const QUrl url = publisherURL(pathSegments);
    const HttpResponse response = co_await m_http.get(url, bearer(accessToken));
    if (response.statusCode != 200) {
        throw ProviderHTTPError(response.statusCode, QString::fromUtf8(response.body.left(300)));
    }
    auto json = JSONValue::parse(response.body);
    if (!json) {
        throw ProviderError::malformedPayload(QStringLiteral("not JSON"));
    }
    co_return std::move(*json);
}

// Copies an order into the draft. A title beats a product id, and either replaces the name found
// earlier; without both, that name stays.
SaleEventDraft GooglePlayAdapter::applyOrder(const JSONValue& order, const QString& orderID,
                                             SaleEventDraft draft) {
    const JSONValue lineItem = order["lineItems"][qsizetype(0)];
    if (const auto title = lineItem["productTitle"].string()) {
        draft.productName = title;
    } else if (const auto productID = lineItem["productId"].string()) {
        draft.productName = productID;
    }
    const auto country = order["buyerAddress"]["buyerCountry"].string();
    // Assigned even when the order has no country, which clears an earlier value.
    draft.country = country ? std::optional(country->toUpper()) : std::nullopt;

    if (draft.kind != SaleKind::refund) {
        setAmount(draft, googleMoneyMinor(order["total"]));
        // Each order has its own key, so two renewals under one purchase token stay separate while
        // two pushes about the same order share a key. It is set even if the amount couldn't be
        // read.
        draft.dedupeKey = QStringLiteral("gp:") + orderID;
        return draft;
    }
    // A full refund gives the amount if there is one, otherwise the last entry of the partial
    // refunds: with 200 and then 300, it is 300. With neither, the amount is left alone.
    const JSONValue history = order["orderHistory"];
    std::optional<JSONValue> refundEvent;
    if (isPresent(history["refundEvent"])) {
        refundEvent = history["refundEvent"];
    } else if (const auto partial = history["partialRefundEvents"].array(); !partial.isEmpty()) {
        refundEvent = partial.last();
    }
    if (refundEvent) {
        setAmount(draft, googleMoneyMinor((*refundEvent)["refundDetails"]["total"]));
    }
    // The reason is read from the full refund event even when a partial one gave the amount.
    if (history["refundEvent"]["refundReason"].string() == QStringLiteral("CHARGEBACK")) {
        draft.kind = SaleKind::chargeback;
        // Takes the place of the "refund:gp:" key from parsePush, so the key agrees with the
        // changed kind.
        draft.dedupeKey = QStringLiteral("chargeback:gp:") + orderID;
    }
    return draft;
}

// Local checks come first, so a missing key, an unreadable key file or an empty package name is
// reported without a network request. Then a token is requested and one read is tried with it.
QCoro::Task<KeyAudit> GooglePlayAdapter::audit(ProviderCredentials credentials) const {
    if (!credentials.apiKey || credentials.apiKey->isEmpty()) {
        co_return KeyAudit::rejected(QStringLiteral("Choose the service account's JSON key file."));
    }
    std::optional<GoogleServiceAccount> account;
    QString refusal;
    try {
        account.emplace(*credentials.apiKey);
    } catch (const GoogleServiceAccount::Failure& failure) {
        refusal = failure.text();
    }
    if (!account) {
        co_return KeyAudit::rejected(refusal);
    }
    const QString packageName = credentials.extras.value(QStringLiteral("packageName"));
    if (packageName.isEmpty()) {
        co_return KeyAudit::rejected(QStringLiteral("Enter the app's package name."));
    }
    std::optional<QString> token;
    try {
        token = co_await accessToken(*account);
    } catch (const UserFacingError& error) {
        refusal = error.text();
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (!token) {
        co_return KeyAudit::rejected(QStringLiteral("Google didn't issue a token for this key: ") + refusal);
    }
    QUrl url = publisherURL(keyCheckPath(packageName));
    // Added after the path is built, since publisherURL would encode a "?" as part of a segment.
    url.setQuery(QStringLiteral("maxResults=1"));
    const HttpResponse response = co_await m_http.get(url, bearer(*token));
    co_return keyCheckVerdict(response.statusCode, packageName);
}

// Converts whole units plus billionths into minor units. With two fraction digits, units 4 and
// nanos 990000000 give scale 100 and divisor 10000000, so 400 + 99 = 499. With none, scale is 1
// and divisor 1000000000, so 500 units stay 500.
std::optional<GoogleMoney> googleMoneyMinor(const JSONValue& money) {
    const auto code = money["currencyCode"].string();
    if (!code) {
        return std::nullopt;
    }
    const QString currency = code->toUpper();
    // A missing part counts as 0, so an amount below one unit may come with nanos alone. A missing
    // currency gives no result, since the scale depends on it.
    const qint64 units = money["units"].int64().value_or(0);
    const qint64 nanos = money["nanos"].int64().value_or(0);
    const int digits = Money::fractionDigits(currency);
    qint64 scale = 1;
    for (int digit = 0; digit < digits; ++digit) {
        scale *= 10;
    }
    qint64 divisor = 1;
    // Scale and divisor together cover the nine digits of nanos. The division drops what is finer
    // than a minor unit, towards zero, so negative amounts are cut the same way as positive ones.
    for (int digit = digits; digit < 9; ++digit) {
        divisor *= 10;
    }
    qint64 major = 0;
    qint64 minor = 0;
    // A result beyond 64 bits gives none, and setAmount then leaves the draft's amount and
    // currency as they are.
    if (__builtin_mul_overflow(units, scale, &major) ||
        __builtin_add_overflow(major, nanos / divisor, &minor)) {
        return std::nullopt;
    }
    return GoogleMoney{minor, currency};
}
