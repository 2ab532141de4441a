/*
 * Points each request at the loopback server by replacing scheme, host and port, then restores the
 * named URL on the response for callers that look at it.
 */
#include "support/loopbacktransport.h"

QCoro::Task<HttpResponse> LoopbackTransport::perform(HttpRequest request) const {
    const QUrl named = request.url;
    request.headers.insert(QStringLiteral("X-Forwarded-Host"), named.host(QUrl::FullyEncoded));
    request.url.setScheme(m_server.scheme());
    request.url.setHost(m_server.host());
    request.url.setPort(m_server.port());
    HttpResponse response = co_await m_network.perform(std::move(request));
    response.url = named;
    co_return response;
}
