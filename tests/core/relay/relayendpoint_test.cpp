/*
 * Checks that a relay endpoint derives its sandbox address from its hook URL, and that its JSON
 * form has a fixed key order and reads back to an equal value.
 */
#include "core/relay/relayendpoint.h"

#include <gtest/gtest.h>

namespace {

TEST(RelayEndpoint, SandboxURLReplacesTheWholeQuery) {
    const RelayEndpoint plain{QStringLiteral("ep-1"),
                              QUrl(QStringLiteral("https://relay.example.com/hook/ep-1")), true};
    EXPECT_EQ(plain.sandboxURL().toString(),
              QStringLiteral("https://relay.example.com/hook/ep-1?env=sandbox"));
    // Neither token=x nor env=prod survives: the old query is replaced, not extended.
    const RelayEndpoint withQuery{
        QStringLiteral("ep-1"), QUrl(QStringLiteral("https://relay.example.com/hook/ep-1?token=x&env=prod")),
        true};
    EXPECT_EQ(withQuery.sandboxURL().toString(),
              QStringLiteral("https://relay.example.com/hook/ep-1?env=sandbox"));
}

TEST(RelayEndpoint, RoundTripsThroughJsonWithItsKeysInOrder) {
    const RelayEndpoint endpoint{QStringLiteral("ep-1"),
                                 QUrl(QStringLiteral("https://relay.example.com/hook/ep-1")), true};
    // ordered_json keeps insertion order; plain nlohmann::json would sort isLive before url and
    // break the text comparison.
    const nlohmann::ordered_json json = toJson(endpoint);
    EXPECT_EQ(json.dump(),
              R"({"endpointID":"ep-1","url":"https://relay.example.com/hook/ep-1","isLive":true})");
    EXPECT_EQ(relayEndpointFromJson(json), endpoint);
    // With url and isLive absent, reading throws instead of filling in defaults.
    EXPECT_THROW(relayEndpointFromJson(nlohmann::ordered_json{{"endpointID", "ep-1"}}),
                 nlohmann::json::exception);
}

} // namespace
