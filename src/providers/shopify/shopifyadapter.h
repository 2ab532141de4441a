#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"
#include "shared/widget/money.h"

#include <optional>

// Shopify: order, refund, cancellation and dispute webhooks signed with the store's webhook secret. No API
// operations of its own.
class ShopifyAdapter : public ProviderAdapter {
public:
    ProviderKind kind() const override { return ProviderKind::shopify; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    // Zero or one draft for a topic; throws ProviderError (malformedPayload) when the body has no id.
    static QList<SaleEventDraft> parseEvent(const QString& topic, const JSONValue& body);
    // The shop-currency amount of a price set, else of the fallbacks; none without a currency or a readable
    // amount.
    static std::optional<Money> shopMoney(const JSONValue& priceSet,
                                          const std::optional<QString>& fallbackAmount,
                                          const std::optional<QString>& fallbackCurrency);
};
