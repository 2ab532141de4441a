#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

// Creem: webhook-only, signed with a hexadecimal HMAC-SHA256 of the body. The network operations are the
// contract's defaults.
class CreemAdapter : public ProviderAdapter {
public:
    ProviderKind kind() const override { return ProviderKind::creem; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) when the event has no text "eventType".
    QList<SaleEventDraft> parseEvent(const JSONValue& event) const;
    // What an order or transaction charged in minor units; none when no amount field reads as an integer
    // or the sum leaves the 64-bit range.
    static std::optional<qint64> transactionAmount(const JSONValue& object);
};
