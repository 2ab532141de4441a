#include "providers/makeadapter.h"

#include "providers/appstoreadapter.h"
#include "providers/defaultadapter.h"
#include "providers/googleplayadapter.h"
#include "providers/lemonsqueezyadapter.h"
#include "providers/paddleadapter.h"
#include "providers/revenuecatadapter.h"
#include "providers/shopifyadapter.h"
#include "providers/stripeadapter.h"

namespace {

// Read and pinned anew for every adapter, so a replaced resource is never trusted.
std::optional<AppleJWSVerifier> appStoreVerifier() {
    auto root = loadTrustedRoot();
    return root ? std::optional<AppleJWSVerifier>(AppleJWSVerifier(std::move(*root))) : std::nullopt;
}

} // namespace

std::unique_ptr<ProviderAdapter> makeAdapter(ProviderKind kind, const AdapterContext& context) {
    const auto readOnly = [&] { return ReadOnlyHTTPClient({}, context.session); };
    switch (kind) {
    case ProviderKind::stripe:
        return std::make_unique<StripeAdapter>(readOnly(), context.now);
    case ProviderKind::revenueCat:
        return std::make_unique<RevenueCatAdapter>(context.now);
    case ProviderKind::appStore:
        return std::make_unique<AppStoreAdapter>(appStoreVerifier());
    case ProviderKind::lemonSqueezy:
        return std::make_unique<LemonSqueezyAdapter>(readOnly());
    case ProviderKind::paddle:
        return std::make_unique<PaddleAdapter>(readOnly(), context.now);
    case ProviderKind::shopify:
        return std::make_unique<ShopifyAdapter>();
    case ProviderKind::polar:
    case ProviderKind::creem:
    case ProviderKind::dodoPayments:
    case ProviderKind::razorpay:
    case ProviderKind::whop:
        return std::make_unique<DefaultAdapter>(kind);
    case ProviderKind::googlePlay:
        return std::make_unique<GooglePlayAdapter>(
            ReadOnlyHTTPClient({ReadOnlyPOSTRule::googleOAuthToken()}, context.session), context.now);
    }
    return nullptr;
}
