#pragma once

#include "providers/appstore/applejwsverifier.h"
#include "providers/provideradapter.h"

#include <QStringView>

#include <optional>

// App Store Server Notifications (version 2): the signed notification and the signed transaction inside it
// become at most one sale draft. No API key, no polling.
class AppStoreAdapter : public ProviderAdapter {
public:
    // No verifier when the bundled root is missing or fails its pin; every delivery is then refused.
    explicit AppStoreAdapter(std::optional<AppleJWSVerifier> verifier)
        : m_verifier(std::move(verifier)) {}

    ProviderKind kind() const override { return ProviderKind::appStore; }

    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;
    // Headers and secret play no part: the payload carries its own signature.
    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;

    QList<SaleEventDraft> parseNotification(const QByteArray& body) const;

private:
    std::optional<AppleJWSVerifier> m_verifier;
};

// The kind of sale a notification type and subtype report; none for notifications that carry no sale.
std::optional<SaleKind> appStoreSaleKind(QStringView notificationType, const std::optional<QString>& subtype);
