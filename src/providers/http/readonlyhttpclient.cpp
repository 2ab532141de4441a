#include "providers/http/readonlyhttpclient.h"

#include "providers/http/graphqlcomments.h"
#include "providers/http/jwtbearergrant.h"
#include "providers/http/networktransport.h"
#include "providers/http/readonlyviolation.h"
#include "providers/http/redirectguard.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

QString methodOf(const HttpRequest& request) {
    return request.method.isEmpty() ? QStringLiteral("GET") : request.method.toUpper();
}

QString urlText(const QUrl& url) {
    return url.isEmpty() ? QStringLiteral("<nil>") : QString::fromUtf8(url.toEncoded());
}

bool hasBody(const HttpRequest& request) {
    return request.body && !request.body->isEmpty();
}

// RFC 9110's token: what a field name may be made of.
bool isToken(const QString& name) {
    static const QString punctuation = QStringLiteral("!#$%&'*+-.^_`|~");
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               punctuation.contains(c);
    });
}

// A line break or NUL in a value ends the field on the wire and starts one of the sender's choosing.
bool breaksLine(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

// Headers by which some servers let a POST act as another method.
bool overridesMethod(const QMap<QString, QString>& headers) {
    static const QStringList names = {QStringLiteral("x-http-method-override"),
                                      QStringLiteral("x-http-method"), QStringLiteral("x-method-override")};
    for (auto it = headers.keyBegin(); it != headers.keyEnd(); ++it) {
        if (names.contains(it->toLower()))
            return true;
    }
    return false;
}

bool pathMatches(const QString& rulePath, const QString& path) {
    if (rulePath.endsWith(u'*'))
        return path.startsWith(QStringView(rulePath).chopped(1));
    return path == rulePath;
}

} // namespace

ReadOnlyHTTPClient::ReadOnlyHTTPClient(QList<ReadOnlyPOSTRule> allowlist,
                                       std::shared_ptr<const HttpTransport> session)
    : m_allowlist(std::move(allowlist))
    , m_session(std::move(session)) {}

std::shared_ptr<const HttpTransport> ReadOnlyHTTPClient::sharedSession() {
    static const auto session = std::make_shared<const NetworkTransport>();
    return session;
}

const ReadOnlyPOSTRule* ReadOnlyHTTPClient::matchingRule(const QUrl& url) const {
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    // A rule names one endpoint: its host on the default port, its path, and nothing after it.
    if (host.isEmpty() || url.port(443) != 443 || url.hasQuery())
        return nullptr;
    const QString path = url.path(QUrl::FullyEncoded);
    for (const ReadOnlyPOSTRule& rule : m_allowlist) {
        if (rule.host.toLower() == host && pathMatches(rule.path, path))
            return &rule;
    }
    return nullptr;
}

void ReadOnlyHTTPClient::validateRequest(const HttpRequest& request) const {
    const QString method = methodOf(request);
    const QString url = urlText(request.url);
    const auto refuse = [&](const char* reason) {
        throw ReadOnlyViolation(method, url, QString::fromUtf8(reason));
    };

    if (request.url.isEmpty())
        refuse("missing URL");
    if (request.url.scheme().toLower() != u"https")
        refuse("only https is allowed");
    if (request.bodyStream)
        refuse("streamed bodies are not allowed");
    for (auto it = request.headers.begin(); it != request.headers.end(); ++it) {
        if (breaksLine(it.key()) || breaksLine(it.value()))
            refuse("line breaks and NUL are not allowed in headers");
        if (!isToken(it.key()))
            refuse("header name is not a token");
    }
    if (overridesMethod(request.headers))
        refuse("method-override headers are not allowed");
    if (method == u"GET") {
        if (hasBody(request))
            refuse("GET with a body is not allowed");
        return;
    }
    if (method == u"POST") {
        const ReadOnlyPOSTRule* rule = matchingRule(request.url);
        if (!rule)
            refuse("POST to a non-allowlisted endpoint");
        switch (rule->kind) {
        case ReadOnlyPOSTRule::BodyKind::opaqueReadOnly:
            return;
        case ReadOnlyPOSTRule::BodyKind::oauthJWTBearer:
            if (!request.body || !isJWTBearerGrantBody(*request.body))
                refuse("token request body is not a JWT-bearer grant");
            return;
        case ReadOnlyPOSTRule::BodyKind::graphQLQuery:
            if (!hasBody(request))
                refuse("empty GraphQL body");
            checkGraphQLBody(*request.body, method, url);
            return;
        }
    }
    refuse("method not allowed");
}

void ReadOnlyHTTPClient::checkGraphQLBody(QByteArrayView body, const QString& method, const QString& url) {
    const auto refuse = [&](const char* reason) {
        throw ReadOnlyViolation(method, url, QString::fromUtf8(reason));
    };

    const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded())
        refuse("GraphQL body is not JSON");
    const nlohmann::json batch = parsed.is_array() ? parsed : nlohmann::json::array({parsed});
    if (batch.empty())
        refuse("empty GraphQL batch");
    for (const nlohmann::json& request : batch) {
        const auto query = request.is_object() ? request.find("query") : request.end();
        if (!request.is_object() || query == request.end() || !query->is_string())
            refuse("GraphQL body has no query string");
        const QString text = QString::fromStdString(query->get<std::string>());
        if (stripGraphQLComments(text).toLower().contains(u"mutation"))
            refuse("GraphQL mutation is not allowed");
        if (request.contains("extensions") && text.trimmed().isEmpty())
            refuse("persisted queries are not allowed");
    }
}

QCoro::Task<HttpResponse> ReadOnlyHTTPClient::send(HttpRequest request) const {
    validateRequest(request);
    // Tasks start at once, so this copy is taken before the caller can let the client go.
    const RedirectGuard guard(*this);
    const std::shared_ptr<const HttpTransport> session = m_session;
    for (int hops = 0;; ++hops) {
        HttpResponse response = co_await session->perform(request);
        if (hops == maximumRedirects)
            co_return response;
        auto next = guard.followRedirect(request, response);
        if (!next)
            co_return response;
        request = std::move(*next);
    }
}

QCoro::Task<HttpResponse> ReadOnlyHTTPClient::get(QUrl url, QMap<QString, QString> headers) const {
    HttpRequest request;
    request.method = QStringLiteral("GET");
    request.url = std::move(url);
    request.headers = std::move(headers);
    return send(std::move(request));
}

QCoro::Task<HttpResponse> ReadOnlyHTTPClient::postJWTBearerToken(QUrl tokenURL, QString assertion) const {
    HttpRequest request;
    request.method = QStringLiteral("POST");
    request.url = std::move(tokenURL);
    request.body = jwtBearerGrantBody(assertion);
    request.headers.insert(QStringLiteral("Content-Type"),
                           QStringLiteral("application/x-www-form-urlencoded"));
    return send(std::move(request));
}
