#pragma once

#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <QUrl>

// Lemon Squeezy: signed order, invoice, refund, dispute and subscription webhooks, and a key check that
// reads the key owner's user record.
class LemonSqueezyAdapter : public ProviderAdapter {
public:
    explicit LemonSqueezyAdapter(ReadOnlyHTTPClient http);

    ProviderKind kind() const override { return ProviderKind::lemonSqueezy; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) without an event name or data type and id.
    static QList<SaleEventDraft> parseEvent(const JSONValue& event,
                                            const std::optional<QString>& eventNameHeader);

    static const QUrl& apiBase();

private:
    ReadOnlyHTTPClient m_http;
};
