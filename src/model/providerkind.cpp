/*
 * Looks up each provider's display name and colour in one constant table, using the enumeration's
 * numeric value as the index.
 */
#include "model/providerkind.h"

namespace {

struct ProviderFacts {
    const char* displayName;
    const char* brandColorHex;
};

// Rows must follow the order of ProviderKind. A swapped row still compiles and mislabels two
// providers, and a missing one leaves null pointers at the end.
constexpr std::array<ProviderFacts, 12> facts = {{
    {"Stripe", "#635BFF"},
    {"App Store", "#0D96F6"},
    {"RevenueCat", "#F2545B"},
    {"Polar", "#0062FF"},
    {"Lemon Squeezy", "#FFC233"},
    {"Paddle", "#3D3DFF"},
    {"Creem", "#111111"},
    {"Dodo Payments", "#1F8F5F"},
    {"Razorpay", "#3395FF"},
    {"Shopify", "#5E8E3E"},
    {"Whop", "#FA4616"},
    {"Google Play", "#01875F"},
}};

} // namespace

QString displayName(ProviderKind kind) {
    return QString::fromLatin1(facts[static_cast<size_t>(kind)].displayName);
}

QString brandColorHex(ProviderKind kind) {
    return QString::fromLatin1(facts[static_cast<size_t>(kind)].brandColorHex);
}
