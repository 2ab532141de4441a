#pragma once

#include "model/providerkind.h"
#include "model/saleeventdraft.h"
#include "providers/keyaudit.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <qcorotask.h>

#include <optional>

// A delivery's HTTP headers as the relay forwarded them, plus "x-kestrel-query" when the endpoint URL had a
// query.
using HttpHeaders = QMap<QString, QString>;

// What the network operations are given: the source's API key (or Google service-account JSON) and its
// extras.
struct ProviderCredentials {
    std::optional<QString> apiKey;
    QMap<QString, QString> extras;
};

struct PollResult {
    QList<SaleEventDraft> drafts;
    std::optional<QString> cursor;
};

// One adapter per provider, made anew for every use and holding no mutable state. The network operations
// run on the caller's thread and suspend only on network answers.
class ProviderAdapter {
public:
    virtual ~ProviderAdapter() = default;

    virtual ProviderKind kind() const = 0;

    virtual QCoro::Task<KeyAudit> audit(ProviderCredentials credentials) const;
    virtual QCoro::Task<QList<SaleEventDraft>> backfillSales(QDateTime since,
                                                             ProviderCredentials credentials) const;
    virtual QCoro::Task<PollResult> pollSales(std::optional<QString> cursor,
                                              ProviderCredentials credentials) const;
    // Verifies one webhook delivery and parses it; throws ProviderError (or a helper's error). Never touches
    // the network.
    virtual QList<SaleEventDraft> verifyAndParse(const HttpHeaders& headers, const QByteArray& body,
                                                 const std::optional<QByteArray>& secret) const = 0;
    // Completes drafts where the adapter can; never fails.
    virtual QCoro::Task<QList<SaleEventDraft>> enrich(QList<SaleEventDraft> drafts,
                                                      ProviderCredentials credentials) const;
};
