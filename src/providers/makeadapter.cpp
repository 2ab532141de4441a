#include "providers/makeadapter.h"

#include "providers/defaultadapter.h"
#include "providers/revenuecatadapter.h"
#include "providers/stripeadapter.h"

std::unique_ptr<ProviderAdapter> makeAdapter(ProviderKind kind, const AdapterContext& context) {
    const auto readOnly = [&] { return ReadOnlyHTTPClient({}, context.session); };
    switch (kind) {
    case ProviderKind::stripe:
        return std::make_unique<StripeAdapter>(readOnly(), context.now);
    case ProviderKind::revenueCat:
        return std::make_unique<RevenueCatAdapter>(context.now);
    case ProviderKind::appStore:
    case ProviderKind::polar:
    case ProviderKind::lemonSqueezy:
    case ProviderKind::paddle:
    case ProviderKind::creem:
    case ProviderKind::dodoPayments:
    case ProviderKind::razorpay:
    case ProviderKind::shopify:
    case ProviderKind::whop:
    case ProviderKind::googlePlay:
        return std::make_unique<DefaultAdapter>(kind);
    }
    return nullptr;
}
