/*
 * Reads Polar's orders list for polling and backfill, and tests a token for the key check. Both
 * readers use fetchOrders, which asks for pages newest first through ordersPage, leaves out orders
 * not later than the start and lets orderDraft judge the rest. Nothing in the token is used to
 * tell live from sandbox, so the live address is tried first and the answer's status decides
 * whether to turn to the sandbox. pollSales makes the newest creation date its next cursor, in
 * epoch seconds; backfillSales ignores that date.
 */
#include "providers/polar/polaradapter.h"

#include "platform/log.h"
#include "providers/http/providerhttperror.h"
#include "providers/providererror.h"
#include "providers/webhook/epochtime.h"
#include "providers/webhook/numbergrammar.h"

namespace {

// The vendor's published prefix of organization access tokens.
const QString accessTokenPrefix = u"polar_oat_"_qs;

constexpr qint64 defaultPollLookback = 3600;
constexpr qsizetype errorBodyLength = 300;

// The sorting is essential: fetchOrders stops at the first page with a known order, which is right
// only while the newest come first.
QUrl ordersURL(const QUrl& base, int page, int limit) {
    QUrl url = base;
    url.setPath(u"/v1/orders/"_qs);
    url.setQuery(u"page="_qs + QString::number(page) + u"&limit="_qs + QString::number(limit) +
                 u"&sorting=-created_at"_qs);
    return url;
}

bool succeeded(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

const QUrl& PolarAdapter::liveAPIBase() {
    static const QUrl base(u"https://api.polar.sh"_qs);
    return base;
}

const QUrl& PolarAdapter::sandboxAPIBase() {
    static const QUrl base(u"https://sandbox-api.polar.sh"_qs);
    return base;
}

QMap<QString, QString> PolarAdapter::requestHeaders(const QString& token) {
    return {{u"Authorization"_qs, u"Bearer "_qs + token}, {u"Polar-Version"_qs, u"2026-10"_qs}};
}

// Base and token are copies because the coroutine outlives the call expression while it waits for
// the answer.
QCoro::Task<HttpResponse> PolarAdapter::ordersPage(QUrl base, int page, int limit, QString token) const {
    QUrl url = ordersURL(base, page, limit);
    QMap<QString, QString> headers = requestHeaders(token);
    HttpResponse response = co_await m_http.get(std::move(url), std::move(headers));
    co_return response;
}

QCoro::Task<PolarAdapter::FetchedOrders> PolarAdapter::fetchOrders(QString token, QDateTime start,
                                                                   int pageLimit) const {
    FetchedOrders fetched;
    QUrl base = liveAPIBase();
    bool switched = false;
    for (int page = 1; page <= pageLimit; ++page) {
        HttpResponse response = co_await ordersPage(base, page, pageSize, token);
        // Only the first page may switch. A 401 on a later page, or from the sandbox as well,
        // throws below.
        if (response.statusCode == 401 && page == 1 && !switched) {
            // A sandbox token: the live API refuses it, and the rest of this run reads the sandbox.
            switched = true;
            base = sandboxAPIBase();
            response = co_await ordersPage(base, page, pageSize, token);
        }
        if (!succeeded(response.statusCode))
            throw ProviderHTTPError(
                response.statusCode,
                QString::fromUtf8(response.body.first(std::min(response.body.size(), errorBodyLength))));
        const auto list = JSONValue::parse(response.body);
        if (!list)
            throw ProviderError::malformedPayload(u"not JSON"_qs);

        // Read from the base in use, so orders fetched after the switch are marked as sandbox
        // sales.
        const bool sandbox = base == sandboxAPIBase();
        bool reachedKnown = false;
        for (const JSONValue& item : (*list)["items"].array()) {
            const auto created = JSONValue::date(item["created_at"].string());
            // An order created exactly at the start counts as known. The rest of the page is still
            // read, so an undated order further down is not lost; only the following pages are
            // left out.
            if (created && *created <= start) {
                reachedKnown = true;
                continue;
            }
            // An unpaid order or one without a positive total gives an empty list, and its date
            // then leaves newestCreated alone.
            const QList<SaleEventDraft> drafts = orderDraft(item, sandbox, m_now());
            fetched.drafts.append(drafts);
            // Only a date the API gave moves the cursor; an undated order must not skip its neighbours.
            if (created && !drafts.isEmpty() && (!fetched.newestCreated || *created > *fetched.newestCreated))
                fetched.newestCreated = created;
        }
        const auto maxPage = (*list)["pagination"]["max_page"].int64();
        // Without a readable max_page the run ends after this page; with a max_page of 3 it ends
        // at page 3 at the latest.
        if (!maxPage || page >= *maxPage || reachedKnown)
            co_return fetched;
        if (page == pageLimit)
            qCWarning(Log::poll) << "Polar orders stopped after" << pageLimit
                                 << "pages; older orders are skipped";
    }
    co_return fetched;
}

QCoro::Task<PollResult> PolarAdapter::pollSales(std::optional<QString> cursor,
                                                ProviderCredentials credentials) const {
    if (!credentials.apiKey)
        co_return PollResult{{}, std::move(cursor)};
    // A cursor that is not a plain number is treated like a missing one, and the poll starts an
    // hour back.
    const auto stored = cursor ? dateFromEpochSeconds(parseFloatingPointLiteral(*cursor)) : std::nullopt;
    const QDateTime start = stored.value_or(m_now().addSecs(-defaultPollLookback));
    FetchedOrders fetched = co_await fetchOrders(*credentials.apiKey, start, pollPageLimit);
    // Never earlier than the start, which also stands in when no dated order gave a draft.
    const QDateTime newest = std::max(start, fetched.newestCreated.value_or(start));
    // Fractions of a second are dropped, so an order from 10:00:00.700 leaves the cursor at
    // 10:00:00 and can be read again; its dedupe key stays the same.
    co_return PollResult{std::move(fetched.drafts), QString::number(newest.toSecsSinceEpoch())};
}

QCoro::Task<QList<SaleEventDraft>> PolarAdapter::backfillSales(QDateTime since,
                                                               ProviderCredentials credentials) const {
    if (!credentials.apiKey)
        co_return QList<SaleEventDraft>{};
    // At most 50 pages of 100: when more orders qualify, the 5000 newest are read.
    FetchedOrders fetched = co_await fetchOrders(*credentials.apiKey, since, backfillPageLimit);
    co_return fetched.drafts;
}

// Asks for a single order, which is enough to learn the status. A 200 from either address accepts
// the token as unverified, because reading orders says nothing about what else it may change.
QCoro::Task<KeyAudit> PolarAdapter::audit(ProviderCredentials credentials) const {
    const QString token = credentials.apiKey.value_or(QString()).trimmed();
    if (token.isEmpty())
        co_return KeyAudit::rejected(u"Paste an Organization Access Token first."_qs);
    if (!token.startsWith(accessTokenPrefix))
        co_return KeyAudit::rejected("That doesn't look like an Organization Access Token (" +
                                     accessTokenPrefix + u"…)."_qs);

    const HttpResponse live = co_await ordersPage(liveAPIBase(), 1, 1, token);
    if (live.statusCode == 200)
        co_return KeyAudit::restrictedUnverified();
    // A 403 goes straight to the message about missing scopes. Every other failure, a 401
    // included, may mean a sandbox token, so the sandbox is asked too.
    if (live.statusCode != 403) {
        const HttpResponse sandbox = co_await ordersPage(sandboxAPIBase(), 1, 1, token);
        switch (sandbox.statusCode) {
        case 200:
            co_return KeyAudit::restrictedUnverified();
        case 401:
            co_return KeyAudit::rejected(u"Polar didn't accept this token. Check it hasn't expired."_qs);
        case 403:
            // Leaves the switch for the same missing-scope message as a live 403.
            break;
        default:
            co_return KeyAudit::rejected("Polar returned HTTP " + QString::number(sandbox.statusCode) +
                                         " while checking the token.");
        }
    }
    co_return KeyAudit::rejected(
        u"This token can't read orders. Give it orders:read (and the other read scopes listed)."_qs);
}
