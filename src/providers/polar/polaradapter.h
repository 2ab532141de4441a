#pragma once

#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <QUrl>

#include <functional>

// Polar: Standard Webhooks deliveries, and polling, backfill and the key check over the orders list with
// an organization access token.
class PolarAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;
    static constexpr int pageSize = 100;
    static constexpr int backfillPageLimit = 50;
    // Polls read back to the cursor; the cap only bounds a long outage of a busy shop.
    static constexpr int pollPageLimit = 50;

    PolarAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::polar; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    QCoro::Task<PollResult> pollSales(std::optional<QString> cursor,
                                      ProviderCredentials credentials) const override;
    QCoro::Task<QList<SaleEventDraft>> backfillSales(QDateTime since,
                                                     ProviderCredentials credentials) const override;
    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;

    // Zero or one draft; throws ProviderError (malformedPayload) without a text "type" or "data" → "id".
    QList<SaleEventDraft> parseEvent(const JSONValue& event, bool sandbox) const;
    // The draft of a paid order with a positive total, however it was read.
    static QList<SaleEventDraft> orderDraft(const JSONValue& order, bool sandbox, const QDateTime& fallback);

    struct FetchedOrders {
        QList<SaleEventDraft> drafts;           // newest first
        std::optional<QDateTime> newestCreated; // of the drafted orders whose own date was readable
    };
    // Orders created after `start`, newest first, page by page until a page reaches older orders, the last
    // page or `pageLimit`. A live 401 on the first page moves the run to the sandbox address once.
    QCoro::Task<FetchedOrders> fetchOrders(QString token, QDateTime start, int pageLimit) const;
    static QMap<QString, QString> requestHeaders(const QString& token);

    static const QUrl& liveAPIBase();
    static const QUrl& sandboxAPIBase();

private:
    QCoro::Task<HttpResponse> ordersPage(QUrl base, int page, int limit, QString token) const;

    ReadOnlyHTTPClient m_http;
    std::function<QDateTime()> m_now;
};
