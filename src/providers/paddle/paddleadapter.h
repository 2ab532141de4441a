#pragma once

#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <QUrl>

#include <functional>

// Paddle Billing: signed notifications, and polling, backfill and the key check over the read API.
class PaddleAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;
    static constexpr int pageSize = 100;
    static constexpr int pollPageLimit = 5;
    static constexpr int backfillPageLimit = 50;

    // The vendor's published key prefixes.
    static const QString liveAPIKeyPrefix;
    static const QString sandboxAPIKeyPrefix;
    static const QString sandboxPrefix; // what the sandbox's keys share
    static const QString apiKeyIDPrefix;

    PaddleAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::paddle; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    QCoro::Task<PollResult> pollSales(std::optional<QString> cursor,
                                      ProviderCredentials credentials) const override;
    QCoro::Task<QList<SaleEventDraft>> backfillSales(QDateTime since,
                                                     ProviderCredentials credentials) const override;
    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;

    // The drafts of one notification; throws ProviderError (malformedPayload) without a text event type or
    // data id.
    QList<SaleEventDraft> parseEvent(const JSONValue& notification, SaleEnvironment environment) const;
    // A completed transaction with a positive amount as a draft; the same rule for webhooks and the API, so a
    // sale seen both ways is one sale.
    static QList<SaleEventDraft> transactionDraft(const JSONValue& transaction, SaleEnvironment environment,
                                                  const QDateTime& fallbackTime);
    static std::optional<QString> subscriptionProductName(const JSONValue& subscription);

    static QUrl apiBaseURL(const QString& apiKey);

    struct Transactions {
        QList<SaleEventDraft> drafts;
        // The latest "billed_at" among the transactions read; none when no page carried one.
        std::optional<QDateTime> latestBilledAt;
    };
    // Completed transactions billed after the start, ascending, for up to pageLimit pages.
    QCoro::Task<Transactions> fetchTransactions(QDateTime start, QString apiKey, int pageLimit) const;
    // The candidate when it stays on the answered request's scheme, host and port, so the key goes nowhere
    // else.
    static std::optional<QUrl> sameHostNextPage(const QUrl& candidate, const QUrl& answered);
    static KeyAudit permissionsAudit(const JSONValue& permissions);

private:
    ReadOnlyHTTPClient m_http;
    std::function<QDateTime()> m_now;
};
