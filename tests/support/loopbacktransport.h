#pragma once

#include "providers/http/networktransport.h"

#include <QUrl>

// Sends every request to one loopback server instead of the host it names, over real sockets, keeping
// path, query, headers and body; the named host travels as "X-Forwarded-Host". Lets an adapter keep its
// provider's real address in tests. Redirects whose Location names the loopback address are a change
// of host to the client, so canned redirects should use relative locations.
class LoopbackTransport : public HttpTransport {
public:
    explicit LoopbackTransport(QUrl server)
        : m_server(std::move(server)) {}

    QCoro::Task<HttpResponse> perform(HttpRequest request) const override;

private:
    QUrl m_server;
    NetworkTransport m_network;
};
