#pragma once

#include "providers/http/httptransport.h"
#include "providers/http/readonlypostrule.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <memory>

// The one way a request reaches a provider. Its gate refuses, before anything is sent, every request that
// could change data: reads (GET without a body) pass, POST passes only to an allow-listed endpoint with
// the body its rule allows, every other method is refused. A header must be one well-formed field: a name
// that is a token and no line break or NUL in name or value. Redirects are re-checked hop by hop.
// A small value: copies share the session, and a request in flight keeps its own copy.
class ReadOnlyHTTPClient {
public:
    static constexpr int maximumRedirects = 10;

    explicit ReadOnlyHTTPClient(QList<ReadOnlyPOSTRule> allowlist = {},
                                std::shared_ptr<const HttpTransport> session = sharedSession());

    static std::shared_ptr<const HttpTransport> sharedSession();

    const QList<ReadOnlyPOSTRule>& allowlist() const { return m_allowlist; }

    // Throws ReadOnlyViolation for a request the gate refuses. Sends nothing.
    void validateRequest(const HttpRequest& request) const;

    // Validates, sends and returns the answer of any status; a redirect the gate refuses is the answer.
    // Throws ReadOnlyViolation or NetworkError.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;
    QCoro::Task<HttpResponse> get(QUrl url, QMap<QString, QString> headers = {}) const;
    // The JWT-bearer grant (RFC 7523) to an OAuth 2.0 token endpoint.
    QCoro::Task<HttpResponse> postJWTBearerToken(QUrl tokenURL, QString assertion) const;

    // Throws ReadOnlyViolation unless every request of the (batched) GraphQL body is a pure query.
    static void checkGraphQLBody(QByteArrayView body, const QString& method, const QString& url);

private:
    const ReadOnlyPOSTRule* matchingRule(const QUrl& url) const;

    QList<ReadOnlyPOSTRule> m_allowlist;
    std::shared_ptr<const HttpTransport> m_session;
};
