#pragma once

#include "providers/http/httptransport.h"
#include "providers/http/readonlyhttpclient.h"

#include <optional>

// Decides one redirect of one request: the next hop must stay on the same host and port, so the
// credentials in its headers never reach a server nobody chose, and must pass the client's gate again.
class RedirectGuard {
public:
    explicit RedirectGuard(ReadOnlyHTTPClient client)
        : m_client(std::move(client)) {}

    // The request that follows the answer's redirect, or none to refuse it (the answer then stands).
    std::optional<HttpRequest> followRedirect(const HttpRequest& request, const HttpResponse& answer) const;

private:
    ReadOnlyHTTPClient m_client;
};
