#include "providers/makeadapter.h"

#include "providers/appstoreadapter.h"
#include "providers/creemadapter.h"
#include "providers/dodopaymentsadapter.h"
#include "providers/googleplayadapter.h"
#include "providers/lemonsqueezyadapter.h"
#include "providers/paddleadapter.h"
#include "providers/polaradapter.h"
#include "providers/razorpayadapter.h"
#include "providers/revenuecatadapter.h"
#include "providers/shopifyadapter.h"
#include "providers/stripeadapter.h"
#include "providers/whopadapter.h"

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
        return std::make_unique<GooglePlayAdapter>(
            ReadOnlyHTTPClient({ReadOnlyPOSTRule::googleOAuthToken()}, context.session), context.now);
    }
    return nullptr;
}
