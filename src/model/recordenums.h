/*
 * Defines the enumerations that classify sales, apps and payment sources, together with their text
 * forms and two small predicates. Records such as SaleEvent hold the text and convert it on
 * reading, so renaming a text changes how existing records are read.
 */
#pragma once

#include "model/storedenum.h"

// What happened in a sale.
enum class SaleKind {
    purchase,
    subscriptionStarted,
    renewal,
    trialStarted,
    trialConverted,
    refund,
    chargeback,
    cancellation,
    other
};

// Texts stand in enumerator order, so a new case needs its text at the same position and a larger
// array size.
template <> struct StoredNames<SaleKind> {
    static constexpr std::array<std::string_view, 9> names = {
        "purchase", "subscriptionStarted", "renewal",      "trialStarted", "trialConverted",
        "refund",   "chargeback",          "cancellation", "other"};
};

// Money going back to the customer.
constexpr bool isReversal(SaleKind kind) {
    // A cancellation is not a reversal: SaleEventDraft::signedAmountMinor() turns a refund of 500
    // into -500 but leaves a cancellation of 500 positive.
    return kind == SaleKind::refund || kind == SaleKind::chargeback;
}

// Where the money moved; only production counts as revenue.
enum class SaleEnvironment { production, sandbox, test };

template <> struct StoredNames<SaleEnvironment> {
    static constexpr std::array<std::string_view, 3> names = {"production", "sandbox", "test"};
};

enum class AppPlatform { web, iOS, macOS, android, other };

template <> struct StoredNames<AppPlatform> {
    static constexpr std::array<std::string_view, 5> names = {"web", "iOS", "macOS", "android", "other"};
};

constexpr bool isApplePlatform(AppPlatform platform) {
    return platform == AppPlatform::iOS || platform == AppPlatform::macOS;
}

// How a payment source delivers its sales.
enum class SourceMode { webhookOnly, apiOnly, webhookAndAPI };

template <> struct StoredNames<SourceMode> {
    static constexpr std::array<std::string_view, 3> names = {"webhookOnly", "apiOnly", "webhookAndAPI"};
};
