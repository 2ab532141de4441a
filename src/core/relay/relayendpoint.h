#pragma once

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

// A webhook endpoint that the relay serves for one source.
struct RelayEndpoint {
    QString endpointID;
    QUrl url;
    bool isLive = false;

    // The URL for an App Store source's sandbox notifications: `url` with its query replaced by
    // "env=sandbox".
    QUrl sandboxURL() const;

    bool operator==(const RelayEndpoint&) const = default;
};

size_t qHash(const RelayEndpoint& endpoint, size_t seed = 0);

// Keys "endpointID", "url", "isLive", in that order.
nlohmann::ordered_json toJson(const RelayEndpoint& endpoint);
// Throws nlohmann::json::exception for missing members or wrong types.
RelayEndpoint relayEndpointFromJson(const nlohmann::ordered_json& json);
