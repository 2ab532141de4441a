#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <functional>

// Whop: webhook-only, Standard Webhooks deliveries keyed by the secret's own text, with money in major
// units. The network operations are the contract's defaults.
class WhopAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;

    explicit WhopAdapter(std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::whop; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) without a text "type" or "data" → "id".
    QList<SaleEventDraft> parseEvent(const JSONValue& event, SaleEnvironment environment) const;
    // A decimal amount in major units (a text, an object with a text "amount", or a number) in minor units
    // of the currency.
    static std::optional<qint64> amountMinor(const JSONValue& value, const QString& currency);

private:
    std::function<QDateTime()> m_now;
};
