#pragma once

#include "model/storedenum.h"

// How a provider signs its webhook deliveries; the case name is the raw text.
enum class WebhookSignatureScheme {
    stripe,
    appleJWS,
    authorizationHeader,
    standardWebhooks,
    hmacSHA256Hex,
    hmacSHA256Base64,
    paddle,
    pubSubPush,
    unknown
};

template <> struct StoredNames<WebhookSignatureScheme> {
    static constexpr std::array<std::string_view, 9> names = {
        "stripe",           "appleJWS", "authorizationHeader", "standardWebhooks", "hmacSHA256Hex",
        "hmacSHA256Base64", "paddle",   "pubSubPush",          "unknown"};
};
