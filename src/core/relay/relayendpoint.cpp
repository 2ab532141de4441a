/*
 * Derives an endpoint's sandbox address, hashes endpoints and carries them to and from JSON.
 * toJson and relayEndpointFromJson mirror each other, so a key changed in one must change in the
 * other.
 */
#include "core/relay/relayendpoint.h"

#include <QHashFunctions>

QUrl RelayEndpoint::sandboxURL() const {
    if (!url.isValid())
        return url;
    QUrl sandbox = url;
    sandbox.setQuery(QStringLiteral("env=sandbox"));
    return sandbox.isValid() ? sandbox : url;
}

size_t qHash(const RelayEndpoint& endpoint, size_t seed) {
    // Hashes the same three fields that operator== compares, so equal endpoints get equal hashes.
    return qHashMulti(seed, endpoint.endpointID, endpoint.url, endpoint.isLive);
}

nlohmann::ordered_json toJson(const RelayEndpoint& endpoint) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["endpointID"] = endpoint.endpointID.toStdString();
    json["url"] = endpoint.url.toString(QUrl::FullyEncoded).toStdString();
    json["isLive"] = endpoint.isLive;
    return json;
}

RelayEndpoint relayEndpointFromJson(const nlohmann::ordered_json& json) {
    return {QString::fromStdString(json.at("endpointID").get<std::string>()),
            QUrl(QString::fromStdString(json.at("url").get<std::string>())), json.at("isLive").get<bool>()};
}
