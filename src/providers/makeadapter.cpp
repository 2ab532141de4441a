/*
 * Builds the adapter for a provider kind and hands it only what its constructor takes: a read-only
 * client, the clock, both, or neither. The clients share the session of the context, and each gets
 * its own allowlist, which is empty except for Google Play. The App Store adapter alone is given a
 * signature verifier, made from a root loaded during the call.
 */
#include "providers/makeadapter.h"

#include "providers/appstore/appstoreadapter.h"
#include "providers/creem/creemadapter.h"
#include "providers/dodopayments/dodopaymentsadapter.h"
#include "providers/googleplay/googleplayadapter.h"
#include "providers/lemonsqueezy/lemonsqueezyadapter.h"
#include "providers/paddle/paddleadapter.h"
#include "providers/polar/polaradapter.h"
#include "providers/razorpay/razorpayadapter.h"
#include "providers/revenuecat/revenuecatadapter.h"
#include "providers/shopify/shopifyadapter.h"
#include "providers/stripe/stripeadapter.h"
#include "providers/whop/whopadapter.h"

namespace {

// Read and pinned anew for every adapter, so a replaced resource is never trusted.
std::optional<AppleJWSVerifier> appStoreVerifier() {
    // Without a root the adapter is still made, but holds no verifier.
    auto root = loadTrustedRoot();
    return root ? std::optional<AppleJWSVerifier>(AppleJWSVerifier(std::move(*root))) : std::nullopt;
}

} // namespace

std::unique_ptr<ProviderAdapter> makeAdapter(ProviderKind kind, const AdapterContext& context) {
    // With an empty allowlist the client's gate refuses every POST. The lambda holds the context
    // by reference, so it must not outlive this call.
    const auto readOnly = [&] { return ReadOnlyHTTPClient({}, context.session); };
    // There is no default label, so the compiler can warn when a new kind has no case.
    switch (kind) {
    case ProviderKind::stripe:
        return std::make_unique<StripeAdapter>(readOnly(), context.now);
    case ProviderKind::revenueCat:
        return std::make_unique<RevenueCatAdapter>(context.now);
    case ProviderKind::appStore:
        return std::make_unique<AppStoreAdapter>(appStoreVerifier());
    case ProviderKind::polar:
        return std::make_unique<PolarAdapter>(readOnly(), context.now);
    case ProviderKind::creem:
        return std::make_unique<CreemAdapter>();
    case ProviderKind::dodoPayments:
        return std::make_unique<DodoPaymentsAdapter>(context.now);
    case ProviderKind::razorpay:
        return std::make_unique<RazorpayAdapter>();
    case ProviderKind::whop:
        return std::make_unique<WhopAdapter>(context.now);
    case ProviderKind::lemonSqueezy:
        return std::make_unique<LemonSqueezyAdapter>(readOnly());
    case ProviderKind::paddle:
        return std::make_unique<PaddleAdapter>(readOnly(), context.now);
    case ProviderKind::shopify:
        return std::make_unique<ShopifyAdapter>();
    case ProviderKind::googlePlay:
        // This adapter has to trade a signed assertion for an access token, which takes a POST.
        // The rule opens that one endpoint, for that one kind of body.
        return std::make_unique<GooglePlayAdapter>(
            ReadOnlyHTTPClient({ReadOnlyPOSTRule::googleOAuthToken()}, context.session), context.now);
    }
    // Reached only when no case matches the kind.
    return nullptr;
}
