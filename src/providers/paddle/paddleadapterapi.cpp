/*
 * Reads Paddle's API with a bearer key. Polling and backfill share fetchTransactions, which
 * follows the next links page by page and lets transactionDraft judge each row; audit instead asks
 * what the key may do. The key's prefix decides both the host and the environment written into the
 * drafts, so the two agree. pollSales stores the latest billing time as its cursor in epoch
 * seconds, while backfillSales starts from the caller's date and returns just the drafts. A bad
 * status while fetching throws; audit turns statuses into a KeyAudit.
 */
#include "providers/paddle/paddleadapter.h"

#include "platform/log.h"
#include "providers/http/providerhttperror.h"
#include "providers/providererror.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/numbergrammar.h"

namespace {

// Seconds: a poll without a readable cursor starts one hour back.
constexpr qint64 defaultPollLookback = 3600;
// Counted in bytes, before the UTF-8 decoding; it bounds how much of an error answer ends up in
// the exception.
constexpr qsizetype errorBodyLength = 300;

const QString apiKeyIDExtra = u"apiKeyID"_qs;

bool isSandboxKey(const QString& apiKey) {
    return apiKey.startsWith(PaddleAdapter::sandboxPrefix);
}

QMap<QString, QString> bearer(const QString& apiKey) {
    return {{u"Authorization"_qs, u"Bearer "_qs + apiKey}};
}

// Joins by plain concatenation, so the path must come without a leading slash and with its values
// already percent-encoded. StrictMode gives an invalid URL for bad encoding instead of repairing
// it.
QUrl endpoint(const QString& apiKey, const QByteArray& encodedPathAndQuery) {
    return QUrl::fromEncoded(PaddleAdapter::apiBaseURL(apiKey).toEncoded() + encodedPathAndQuery,
                             QUrl::StrictMode);
}

QUrl firstTransactionsPage(const QDateTime& start, const QString& apiKey) {
    // Converted to UTC because the "Z" is a literal in the format; fractions of a second are
    // dropped. A start of 12:00:00 at +02:00 is sent as 10:00:00Z, its colons as %3A.
    const QByteArray billedAfter =
        QUrl::toPercentEncoding(start.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"));
    // Ascending order is what makes the page limit resumable: what is left unread was billed no
    // earlier than what was read, so the next poll can go on from the latest time.
    return endpoint(apiKey,
                    "transactions?status=completed&billed_at[GT]=" + billedAfter +
                        "&order_by=billed_at[ASC]&per_page=" + QByteArray::number(PaddleAdapter::pageSize));
}

// Throws on a body that is not JSON, so that it can't pass for a page without transactions.
JSONValue parsedAnswer(const QByteArray& body) {
    auto json = JSONValue::parse(body);
    if (!json)
        throw ProviderError::malformedPayload(u"not JSON"_qs);
    return std::move(*json);
}

std::optional<QUrl> nextPage(const JSONValue& page, const QUrl& answered) {
    const JSONValue pagination = page["meta"]["pagination"];
    const auto next = pagination["next"].string();
    // Paging goes on only for an explicit true together with a text link; a missing has_more ends
    // it.
    if (pagination["has_more"].boolean() != true || !next)
        return std::nullopt;
    const QUrl candidate(*next, QUrl::StrictMode);
    // A relative link has no host to compare with the answered request, so it ends the paging too.
    if (!candidate.isValid() || candidate.isRelative())
        return std::nullopt;
    return PaddleAdapter::sameHostNextPage(candidate, answered);
}

QString keyIDHint() {
    return "No API key with that id. Copy the id (" + PaddleAdapter::apiKeyIDPrefix +
           u"…) from the key's row in Paddle."_qs;
}

} // namespace

const QString PaddleAdapter::liveAPIKeyPrefix = u"pdl_live_apikey_"_qs;
const QString PaddleAdapter::sandboxAPIKeyPrefix = u"pdl_sdbx_apikey_"_qs;
const QString PaddleAdapter::sandboxPrefix = u"pdl_sdbx_"_qs;
const QString PaddleAdapter::apiKeyIDPrefix = u"apikey_"_qs;

// The trailing slash is needed, as endpoint() appends the path directly. A key without the sandbox
// prefix goes to the live host.
QUrl PaddleAdapter::apiBaseURL(const QString& apiKey) {
    static const QUrl live(u"https://api.paddle.com/"_qs);
    static const QUrl sandbox(u"https://sandbox-api.paddle.com/"_qs);
    return isSandboxKey(apiKey) ? sandbox : live;
}

// Ports are compared as written: an absent port reads as -1, so a link with ":443" does not match
// a request without it, and the paging stops there.
std::optional<QUrl> PaddleAdapter::sameHostNextPage(const QUrl& candidate, const QUrl& answered) {
    if (candidate.scheme() != answered.scheme() || candidate.host() != answered.host() ||
        candidate.port() != answered.port())
        return std::nullopt;
    return candidate;
}

// The arguments are taken by value because the coroutine suspends at each request, when a caller's
// temporaries may already be gone. A limit of 0 sends no request and returns an empty result.
QCoro::Task<PaddleAdapter::Transactions> PaddleAdapter::fetchTransactions(QDateTime start, QString apiKey,
                                                                          int pageLimit) const {
    const SaleEnvironment environment =
        isSandboxKey(apiKey) ? SaleEnvironment::sandbox : SaleEnvironment::production;
    Transactions result;
    std::optional<QUrl> url = firstTransactionsPage(start, apiKey);
    for (int page = 0; url && page < pageLimit; ++page) {
        // Kept because url is overwritten below, while nextPage has to compare the link with the
        // address that was really asked.
        const QUrl requested = *url;
        QMap<QString, QString> headers = bearer(apiKey);
        const HttpResponse response = co_await m_http.get(requested, std::move(headers));
        if (response.statusCode < 200 || response.statusCode > 299)
            throw ProviderHTTPError(
                response.statusCode,
                QString::fromUtf8(response.body.first(std::min(response.body.size(), errorBodyLength))));
        const JSONValue answer = parsedAnswer(response.body);
        const QList<JSONValue> transactions = answer["data"].array();
        for (const JSONValue& transaction : transactions) {
            result.drafts.append(transactionDraft(transaction, environment, m_now()));
            // Only a billing time read moves the cursor: an undated transaction is dated now, and a cursor
            // taken from that would skip pages not read yet.
            const auto billed = JSONValue::date(transaction["billed_at"].string());
            // The time counts even when the transaction gave no draft, so a run of zero totals
            // cannot hold the cursor back.
            if (billed && (!result.latestBilledAt || *billed > *result.latestBilledAt))
                result.latestBilledAt = billed;
        }
        url = nextPage(answer, requested);
    }
    // A url still set here means the limit, not the last page, ended the loop.
    if (url && pageLimit > 0)
        qCInfo(Log::poll) << "Paddle paging stopped after" << pageLimit << "pages; the rest is read later";
    co_return result;
}

// Without a key the cursor is handed back unchanged, so polling resumes from the same point once
// there is one.
QCoro::Task<PollResult> PaddleAdapter::pollSales(std::optional<QString> cursor,
                                                 ProviderCredentials credentials) const {
    if (!credentials.apiKey)
        co_return PollResult{{}, std::move(cursor)};
    const auto stored = cursor ? dateFromEpochSeconds(parseFloatingPointLiteral(*cursor)) : std::nullopt;
    const QDateTime start = stored.value_or(m_now().addSecs(-defaultPollLookback));
    Transactions read = co_await fetchTransactions(start, *credentials.apiKey, pollPageLimit);
    // With no billing time read, the cursor becomes the start itself, so after an empty first poll
    // the next one begins at the same moment.
    const QDateTime latest = read.latestBilledAt.value_or(start);
    // Whole seconds only: a latest time of 10:00:00.700 is stored as 10:00:00, so that transaction
    // can be read again; its draft then has the same dedupe key.
    co_return PollResult{std::move(read.drafts), QString::number(latest.toSecsSinceEpoch())};
}

QCoro::Task<QList<SaleEventDraft>> PaddleAdapter::backfillSales(QDateTime since,
                                                                ProviderCredentials credentials) const {
    if (!credentials.apiKey)
        co_return QList<SaleEventDraft>{};
    // At most 50 pages of 100, so 5000 transactions, the oldest first.
    Transactions read = co_await fetchTransactions(std::move(since), *credentials.apiKey, backfillPageLimit);
    co_return std::move(read.drafts);
}

KeyAudit PaddleAdapter::permissionsAudit(const JSONValue& permissions) {
    // A key whose permissions are not reported is neither rejected nor called read-only; it gets a
    // result of its own.
    if (!permissions.raw() || permissions.raw()->is_null())
        return KeyAudit::fullAccessProviderLimitation();
    QStringList kept;
    QStringList writes;
    const QList<JSONValue> elements = permissions.array();
    for (const JSONValue& element : elements) {
        const auto name = element.string();
        if (!name)
            continue;
        kept.append(*name);
        // Judged by the suffix alone: "transaction.read" passes, "transaction.write" does not, and
        // a permission with an unfamiliar ending rejects the key.
        if (!name->endsWith(u".read"))
            writes.append(*name);
    }
    if (writes.isEmpty())
        return KeyAudit::verifiedReadOnly(kept);
    return KeyAudit::rejected("This key can change your account (" + writes.join(u", "_qs) +
                              "). Create a key with only .read permissions.");
}

// With a key id the key's own permission list decides. Without one, or when that request gets a
// status other than 200, 401 or 404, a one-row read of transactions is the fallback.
QCoro::Task<KeyAudit> PaddleAdapter::audit(ProviderCredentials credentials) const {
    const QString key = credentials.apiKey.value_or(QString()).trimmed();
    if (key.isEmpty())
        co_return KeyAudit::rejected(u"Paste an API key first."_qs);
    // Tested before any request, so text with another prefix is not sent out.
    if (!key.startsWith(liveAPIKeyPrefix) && !key.startsWith(sandboxAPIKeyPrefix))
        co_return KeyAudit::rejected("That doesn't look like a Paddle Billing API key (" + liveAPIKeyPrefix +
                                     u"…)."_qs);

    const QString keyID = credentials.extras.value(apiKeyIDExtra);
    if (!keyID.isEmpty()) {
        // The id is one path segment whatever it holds; "." and ".." would leave it.
        if (keyID == u"." || keyID == u"..")
            co_return KeyAudit::rejected(keyIDHint());
        // Encoding turns "/" into %2F and "?" into %3F, so the id can't add a segment or a query.
        QUrl url = endpoint(key, "api-keys/" + QUrl::toPercentEncoding(keyID));
        QMap<QString, QString> headers = bearer(key);
        const HttpResponse response = co_await m_http.get(std::move(url), std::move(headers));
        switch (response.statusCode) {
        case 200:
            co_return permissionsAudit(parsedAnswer(response.body)["data"]["permissions"]);
        case 401:
            co_return KeyAudit::rejected(u"Paddle didn't accept this key."_qs);
        case 404:
            co_return KeyAudit::rejected(keyIDHint());
        default:
            break;
        }
    }

    QUrl probe = endpoint(key, "transactions?per_page=1");
    QMap<QString, QString> headers = bearer(key);
    const HttpResponse response = co_await m_http.get(std::move(probe), std::move(headers));
    switch (response.statusCode) {
    case 200:
        // A successful read shows that transactions are readable, not that the key lacks write
        // permissions, hence "unverified".
        co_return KeyAudit::restrictedUnverified();
    case 401:
        co_return KeyAudit::rejected(u"Paddle didn't accept this key. Check it hasn't expired."_qs);
    case 403:
        co_return KeyAudit::rejected(
            QStringLiteral("This key can't read transactions. Give it transaction.read (and the other read "
                           "permissions listed)."));
    default:
        co_return KeyAudit::rejected("Paddle returned HTTP " + QString::number(response.statusCode) +
                                     " while checking the key.");
    }
}
