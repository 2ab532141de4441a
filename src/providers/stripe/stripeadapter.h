#pragma once

#include "providers/http/queryitems.h"
#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <QStringList>
#include <QUrl>

#include <functional>

// Stripe: signed webhook events, and polling, backfill and the key check over the read API with a
// restricted key.
class StripeAdapter : public ProviderAdapter {
public:
    static constexpr double signatureTolerance = 300;
    static constexpr int listPageSize = 100;
    static constexpr int backfillPageLimit = 50;
    // Enough for an outage of a busy day; older events past the cap are left behind with a warning.
    static constexpr int pollPageLimit = 50;

    StripeAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::stripe; }

    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    QCoro::Task<PollResult> pollSales(std::optional<QString> cursor,
                                      ProviderCredentials credentials) const override;
    QCoro::Task<QList<SaleEventDraft>> backfillSales(QDateTime since,
                                                     ProviderCredentials credentials) const override;
    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;

    // The drafts of one event, whether it came by webhook or from the API; throws ProviderError
    // (malformedPayload) when the event has no text id or type. Deliveries keep only the members named in
    // the selection of stripeadapter.cpp: a member read here must be named there too.
    QList<SaleEventDraft> parseEvent(const JSONValue& event) const;
    // A payment intent that an invoice will also report.
    static bool belongsToInvoice(const JSONValue& paymentIntent);
    // A backfilled charge: its purchase (unless an invoice covers it) and its refund, when it has one.
    static QList<SaleEventDraft> chargeDrafts(const JSONValue& charge);
    // A rejection text, or none when the trimmed key has the form of a restricted key.
    static std::optional<QString> keyFormatProblem(const QString& trimmedKey);

    static const QUrl& apiBase();
    static const QStringList& pollEventTypes();

    // The body of a 2xx answer; any other status throws ProviderHTTPError.
    QCoro::Task<QByteArray> authorizedGet(QUrl url, QString apiKey) const;
    // The objects of a list, newest first, following "starting_after" for up to pageLimit pages.
    QCoro::Task<QList<JSONValue>> fetchList(QString path, QList<QueryItem> filters, int pageLimit,
                                            QString apiKey) const;

private:
    struct Pages {
        QList<JSONValue> objects;
        bool capped = false; // the page limit ended the walk while the API had more
    };
    // Pages of one list: the query items as given, then "starting_after" from the second page on.
    QCoro::Task<Pages> fetchPages(QString path, QList<QueryItem> query, int pageLimit, QString apiKey) const;

    ReadOnlyHTTPClient m_http;
    std::function<QDateTime()> m_now;
};
