#pragma once

#include "model/storedenum.h"

// The twelve payment providers, in catalogue order; the case name is the stored text.
enum class ProviderKind {
    stripe,
    appStore,
    revenueCat,
    polar,
    lemonSqueezy,
    paddle,
    creem,
    dodoPayments,
    razorpay,
    shopify,
    whop,
    googlePlay
};

template <> struct StoredNames<ProviderKind> {
    static constexpr std::array<std::string_view, 12> names = {
        "stripe", "appStore",     "revenueCat", "polar",   "lemonSqueezy", "paddle",
        "creem",  "dodoPayments", "razorpay",   "shopify", "whop",         "googlePlay"};
};

QString displayName(ProviderKind kind);
// "#" and six upper-case hexadecimal digits.
QString brandColorHex(ProviderKind kind);
