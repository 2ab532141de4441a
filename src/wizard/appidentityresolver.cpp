/*
 * Builds a ResolvedIdentity from remote answers through coroutines that share the same steps. Both
 * page resolvers pass fetchHTML's text to parsePage, which parses on a worker thread, and take
 * name and icon addresses from the result; the store lookup reads JSON instead. Icons go through
 * tryFetchData, which turns a failure into an empty optional, so a bad icon does not lose the
 * identity found so far. Coroutine parameters are taken by value because they must stay alive
 * while a request is awaited.
 */
#include "wizard/appidentityresolver.h"

#include "wizard/boundedfetch.h"
#include "wizard/htmlheadparser.h"
#include "wizard/iconimage.h"
#include "wizard/identityfetcherror.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <nlohmann/json.hpp>

#include <exception>

namespace AppIdentityResolver {

namespace {

struct LookupResult {
    std::optional<QString> trackName;
    std::optional<QString> artworkURL;
    std::optional<QString> kind;
};

// A missing key and a JSON null both read as no value, while a number, object or other non-string
// type throws, so a changed reply format is not mistaken for absent data.
std::optional<QString> optionalText(const nlohmann::json& result, const char* key) {
    const auto found = result.find(key);
    if (found == result.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw IdentityFetchError(IdentityFetchError::Case::cannotParseResponse);
    return QString::fromStdString(found->get<std::string>());
}

// The first result of a lookup reply, none when it has no results. Throws on any other shape.
std::optional<LookupResult> firstLookupResult(const QByteArray& body) {
    // With exceptions turned off, malformed JSON yields a discarded value, which fails the
    // is_object test below and so raises the same error as a wrong shape. The contains test must
    // precede the indexing, since a const lookup of a missing key is undefined.
    const nlohmann::json reply = nlohmann::json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (!reply.is_object() || !reply.contains("results") || !reply["results"].is_array())
        throw IdentityFetchError(IdentityFetchError::Case::cannotParseResponse);
    const nlohmann::json& results = reply["results"];
    std::optional<LookupResult> first;
    // The loop reads every entry although only the first is returned: one malformed later result
    // fails the whole reply.
    for (const nlohmann::json& result : results) {
        if (!result.is_object())
            throw IdentityFetchError(IdentityFetchError::Case::cannotParseResponse);
        LookupResult read{optionalText(result, "trackName"), optionalText(result, "artworkUrl512"),
                          optionalText(result, "kind")};
        if (!first)
            first = std::move(read);
    }
    return first;
}

// A plain function, not a coroutine: g++ 12 destroys a coroutine's parameters twice when a lambda in its
// body copies them.
QFuture<HTMLHeadParser> parsePage(const QString& html, const QUrl& base) {
    // The lambda owns copies of both arguments, as the worker can outlast the references passed
    // in.
    return QtConcurrent::run([html, base] { return HTMLHeadParser(html, base); });
}

QCoro::Task<std::optional<QByteArray>> tryFetchData(QUrl url, IdentitySession session) {
    try {
        QByteArray data = co_await fetchData(std::move(url), std::move(session));
        co_return data;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<ResolvedIdentity> lookupAppStore(QString id, QUrl link, IdentitySession session) {
    // Strict mode rejects illegal characters instead of repairing them, so such an id ends in
    // badURL before a request is made.
    const QUrl lookup(session.hosts.lookupOrigin + QStringLiteral("/lookup?id=") + id, QUrl::StrictMode);
    if (!lookup.isValid())
        throw IdentityFetchError(IdentityFetchError::Case::badURL);
    const BoundedFetch fetch{.byteLimit = lookupByteLimit};
    const BoundedFetch::Answer answer = co_await fetch.get(lookup, session);
    const std::optional<LookupResult> result = firstLookupResult(answer.body);
    ResolvedIdentity identity{.platform = AppPlatform::iOS, .url = link};
    // An empty result list is no error: the identity then carries just the link and the iOS
    // platform.
    if (!result)
        co_return identity;
    if (result->kind == u"mac-software")
        identity.platform = AppPlatform::macOS;
    identity.name = result->trackName;
    if (result->artworkURL) {
        const QUrl artwork(*result->artworkURL, QUrl::StrictMode);
        if (artwork.isValid() && !artwork.isEmpty()) {
            // Set before the download, so the address is kept even when the icon data cannot be
            // fetched.
            identity.iconSourceURL = artwork;
            identity.iconData = co_await tryFetchData(artwork, session);
        }
    }
    co_return identity;
}

QCoro::Task<ResolvedIdentity> resolveGooglePlay(QUrl link, IdentitySession session) {
    ResolvedIdentity identity{.platform = AppPlatform::android, .url = link};
    QString html;
    try {
        html = co_await fetchHTML(link, session);
    } catch (const std::exception&) {
        co_return identity;
    }
    const HTMLHeadParser page = co_await parsePage(html, link);
    if (page.ogTitle) {
        const QString suffix = QStringLiteral(" - Apps on Google Play");
        const qsizetype at = page.ogTitle->indexOf(suffix);
        // Drops the suffix and anything after it: "Chess - Apps on Google Play" has it at index 5
        // and gives "Chess". A title without it is used whole.
        identity.name = at < 0 ? *page.ogTitle : page.ogTitle->first(at);
    }
    identity.iconSourceURL = page.ogImage;
    if (page.ogImage)
        identity.iconData = co_await tryFetchData(*page.ogImage, session);
    co_return identity;
}

QCoro::Task<ResolvedIdentity> resolveWebsite(QUrl link, IdentitySession session) {
    QString html = co_await fetchHTML(link, session);
    const HTMLHeadParser page = co_await parsePage(html, link);
    // Order is preference: touch icons, then plain icons, each largest first, then the page's
    // og:image. With 4, 7 and 1 of them, the first 9 of 12 stay and the favicon becomes the tenth.
    QList<QUrl> candidates = page.appleTouchIcons + page.icons;
    if (page.ogImage)
        candidates.append(*page.ogImage);
    // The page's own icons are capped; the site's favicon is always tried, last.
    candidates.resize(std::min<qsizetype>(candidates.size(), maxIconCandidates - 1));
    candidates.append(link.resolved(QUrl(QStringLiteral("/favicon.ico"))));

    ResolvedIdentity identity{.name = page.siteName ? page.siteName : page.title, .url = link};
    for (const QUrl& candidate : candidates) {
        // tryFetchData swallows the cancellation error too, so without this check the loop would
        // walk through the remaining candidates. A cancelled search returns the identity without
        // an icon.
        if (session.cancellation && session.cancellation->isCancelled())
            break;
        std::optional<QByteArray> data = co_await tryFetchData(candidate, session);
        if (data) {
            identity.iconData = std::move(data);
            identity.iconSourceURL = candidate;
            break;
        }
    }
    co_return identity;
}

QCoro::Task<QByteArray> fetchData(QUrl url, IdentitySession session) {
    const BoundedFetch fetch{.byteLimit = iconByteLimit};
    BoundedFetch::Answer answer = co_await fetch.get(std::move(url), session);
    if (answer.status != 200 || answer.body.size() <= 64 || !isReadableImage(answer.body))
        throw IdentityFetchError(IdentityFetchError::Case::cannotDecodeContentData);
    // The answer is not const here, so that the image bytes can be moved out instead of copied.
    co_return std::move(answer.body);
}

QCoro::Task<QString> fetchHTML(QUrl url, IdentitySession session) {
    // A page over the limit is cut, not refused, because the tags of interest normally stand near
    // its start. A character split by the cut does not fail the UTF-8 conversion, which puts a
    // replacement character there.
    const BoundedFetch fetch{.byteLimit = pageByteLimit,
                             .overLimit = BoundedFetch::OverLimit::cut,
                             .accept = "text/html,application/xhtml+xml"};
    const BoundedFetch::Answer answer = co_await fetch.get(std::move(url), session);
    if (answer.status < 200 || answer.status > 399)
        throw IdentityFetchError(IdentityFetchError::Case::badServerResponse);
    co_return QString::fromUtf8(answer.body);
}

} // namespace AppIdentityResolver
