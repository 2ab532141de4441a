#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <functional>

// Dodo Payments: webhook-only, Standard Webhooks deliveries. The network operations are the contract's
// defaults.
class DodoPaymentsAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;

    explicit DodoPaymentsAdapter(std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::dodoPayments; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) when the event has no text "type".
    QList<SaleEventDraft> parseEvent(const JSONValue& event, SaleEnvironment environment) const;

private:
    std::function<QDateTime()> m_now;
};
