#pragma once

#include "providers/http/httptransport.h"

// The process-wide session: each thread sends on its own QNetworkAccessManager, made on first use.
class NetworkTransport : public HttpTransport {
public:
    QCoro::Task<HttpResponse> perform(HttpRequest request) const override;
};
