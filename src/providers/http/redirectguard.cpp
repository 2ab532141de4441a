/*
 * Turns a redirect answer into the next request, or into nothing. It resolves the target, compares
 * host and port, and rewrites method and body where the status asks for it. The gate comes last
 * because it must judge the request exactly as it would be sent.
 */
#include "providers/http/redirectguard.h"

#include "providers/http/readonlyviolation.h"

namespace {

bool isRedirect(int statusCode) {
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

// A missing port counts as 443, so a URL without one matches the same host written with :443.
bool sameHostAndPort(const QUrl& a, const QUrl& b) {
    return a.host(QUrl::FullyEncoded).compare(b.host(QUrl::FullyEncoded), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

// 303 turns every method but HEAD into a GET, and 301 and 302 turn a POST into one, as browsers do.
bool becomesGet(int statusCode, const QString& method) {
    const QString upper = method.toUpper();
    return (statusCode == 303 && upper != u"HEAD") ||
           ((statusCode == 301 || statusCode == 302) && upper == u"POST");
}

} // namespace

std::optional<HttpRequest> RedirectGuard::followRedirect(const HttpRequest& request,
                                                         const HttpResponse& answer) const {
    if (!isRedirect(answer.statusCode))
        return std::nullopt;
    const auto location = answer.header("Location");
    if (!location)
        return std::nullopt;
    // A relative Location such as /v2/items takes its host and port from the request.
    const QUrl target = request.url.resolved(QUrl::fromEncoded(*location, QUrl::StrictMode));
    if (!target.isValid() || !sameHostAndPort(request.url, target))
        return std::nullopt;

    HttpRequest next = request;
    next.url = target;
    if (becomesGet(answer.statusCode, request.method)) {
        next.method = QStringLiteral("GET");
        // The gate passes a GET only without a body, and Content-Type would describe a body that
        // is gone. A 307 or 308 keeps both.
        next.body.reset();
        next.headers.removeIf([](const auto& header) {
            return header.key().compare(u"Content-Type", Qt::CaseInsensitive) == 0;
        });
    }
    try {
        m_client.validateRequest(next);
    } catch (const ReadOnlyViolation&) {
        return std::nullopt;
    }
    return next;
}
