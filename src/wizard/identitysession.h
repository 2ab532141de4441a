#pragma once

#include "wizard/identityhosts.h"
#include "wizard/lookupcancellation.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

// What one identity lookup runs on: the network, the hosts, the deadline of each whole request and the
// switch that ends the lookup.
struct IdentitySession {
    QNetworkAccessManager& network;
    IdentityHosts hosts = {};
    std::chrono::milliseconds deadline{10000};
    std::shared_ptr<LookupCancellation> cancellation = std::make_shared<LookupCancellation>();
};
