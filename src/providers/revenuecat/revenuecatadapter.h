#pragma once

#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <functional>

// RevenueCat: purchases of the App Store, Google Play and other stores, authenticated by the
// Authorization header or by an HMAC signature header. No API operations of its own.
class RevenueCatAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;

    explicit RevenueCatAdapter(std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::revenueCat; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) when the event has no text id or type.
    QList<SaleEventDraft> parseEvent(const JSONValue& event) const;
    // The dedupe key's base in the form the store's own adapter gives the same transaction.
    static std::optional<QString> transactionKey(const std::optional<QString>& store,
                                                 const std::optional<QString>& transactionID,
                                                 const std::optional<QString>& originalTransactionID);

private:
    std::function<QDateTime()> m_now;
};
