#pragma once

#include "model/providerkind.h"
#include "model/recordenums.h"
#include "model/sourcestatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>

// "Webhook only", "API only" or "Webhook + API".
QString sourceModeText(SourceMode mode);

// One payment-provider connection of an app. Deleting it keeps its sales, which then have no source.
struct Source {
    QUuid id;
    std::optional<QUuid> appID;
    QString providerRaw;
    QString modeRaw;
    std::optional<QString> relayEndpointID;
    QString keychainRef;
    std::optional<QByteArray> keyAuditData; // JSON form of the last key audit
    std::optional<QDateTime> lastEventAt;   // when a sale from this source was last stored
    std::optional<QString> pollCursor;
    QString statusRaw;
    std::optional<QString> statusMessage;
    bool isPrimary = false;
    QDateTime createdAt;
    std::optional<QByteArray> extrasData;
    std::optional<QString> forwardURL;
    std::optional<QString> forwardSandboxURL;

    // Unknown stored text reads as stripe.
    ProviderKind provider() const;
    // Unknown stored text (letter case counts) reads as webhookOnly.
    SourceMode mode() const;

    SourceStatus status() const;
    void setStatus(const SourceStatus& status);

    // The extra credential fields; missing or undecodable data reads as none. An empty map stores nothing.
    std::map<QString, QString> extras() const;
    void setExtras(const std::map<QString, QString>& extras);

    bool operator==(const Source&) const = default;
};
