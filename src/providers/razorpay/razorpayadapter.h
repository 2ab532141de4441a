#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

// Razorpay: deliveries signed with a hexadecimal HMAC-SHA256 of the body. Its keys always have full
// access, so the key check answers that without a request.
class RazorpayAdapter : public ProviderAdapter {
public:
    ProviderKind kind() const override { return ProviderKind::razorpay; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) when the event has no text "event".
    QList<SaleEventDraft> parseEvent(const JSONValue& event, SaleEnvironment environment) const;
};
