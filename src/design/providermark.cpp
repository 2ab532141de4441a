/*
 * Holds one fixed row of drawing values per provider and returns a copy of the row for a given
 * kind.
 */
#include "design/providermark.h"

#include <array>

namespace {

const std::array<ProviderMark, 12>& marks() {
    // of() indexes this table by the enum's numeric value, so the rows must follow the order of
    // ProviderKind, and a new kind needs its row at the same place.
    static const std::array<ProviderMark, 12> table = {{
        {"#635BFF", "#FFFFFF", 0.56, false}, // stripe
        {"#0D96F6", "#FFFFFF", 0.6, false},  // appStore
        {"#F2545B", "#FFFFFF", 0.6, false},  // revenueCat
        {"#000000", "", 1.08, true},         // polar
        {"#FFC233", "#1E1E1E", 0.6, false},  // lemonSqueezy
        {"#FDDD35", "#1E1E1E", 0.56, false}, // paddle
        {"#FFFFFF", "", 0.78, true},         // creem
        {"#C6FE1E", "#0E0E0E", 0.58, false}, // dodoPayments
        {"#0C2451", "#FFFFFF", 0.56, false}, // razorpay
        {"#7AB55C", "#FFFFFF", 0.6, false},  // shopify
        {"#FA4616", "", 1.0, true},          // whop
        {"#414141", "#FFFFFF", 0.56, false}, // googlePlay
    }};
    return table;
}

} // namespace

ProviderMark ProviderMark::of(ProviderKind kind) {
    return marks()[static_cast<size_t>(kind)];
}
