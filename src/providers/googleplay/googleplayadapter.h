#pragma once

#include "providers/googleplay/googleserviceaccount.h"
#include "providers/http/readonlyhttpclient.h"
#include "providers/provideradapter.h"
#include "providers/webhook/jsonvalue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Google Play: real-time developer notifications by Pub/Sub push, authenticated by the token in the push
// URL, completed through the Android Publisher API as the source's service account.
class GooglePlayAdapter : public ProviderAdapter {
public:
    GooglePlayAdapter(ReadOnlyHTTPClient http, std::function<QDateTime()> now);

    ProviderKind kind() const override { return ProviderKind::googlePlay; }

    QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const override;
    // Zero or one draft; a draft that needs price and order carries a lookup for enrich().
    QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                         const std::optional<QByteArray>& secret) const override;
    // Never fails: a draft that cannot be completed comes back exactly as given.
    QCoro::Task<QList<SaleEventDraft>> enrich(QList<SaleEventDraft> drafts,
                                              ProviderCredentials credentials) const override;

    // A cached token while it has more than a minute left, else one from Google's token endpoint.
    QCoro::Task<QString> accessToken(GoogleServiceAccount account) const;

    // Throws ProviderError::malformedPayload("missing packageName").
    static QList<SaleEventDraft> parsePush(const JSONValue& notification, const QString& messageID);

    // Completes one draft from its lookup. A package other than the source's own (when it names one) is
    // not read.
    QCoro::Task<SaleEventDraft> completeDraft(SaleEventDraft draft, QString accessToken,
                                              std::optional<QString> sourcePackageName = std::nullopt) const;
    // GET below the Android Publisher base, each path segment percent-encoded on its own. Throws the
    // request's error, ProviderHTTPError for any status but 200, ProviderError for a body that is not JSON
    // or a segment of "." or "..".
    QCoro::Task<JSONValue> fetchJSON(QStringList pathSegments, QString accessToken) const;
    static SaleEventDraft applyOrder(const JSONValue& order, const QString& orderID, SaleEventDraft draft);

    static QUrl publisherURL(const QStringList& pathSegments);

private:
    ReadOnlyHTTPClient m_http;
    std::function<QDateTime()> m_now;
};

struct GoogleMoney {
    qint64 minorUnits = 0;
    QString currency; // upper-cased
};

// Google's money object ("currencyCode", "units", "nanos") in minor units of its currency; none without a
// currency code or when the amount does not fit 64 bits.
std::optional<GoogleMoney> googleMoneyMinor(const JSONValue& money);
