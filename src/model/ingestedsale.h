#pragma once

#include "model/providerkind.h"
#include "model/recordenums.h"
#include "shared/widget/money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One newly stored sale as the live reactions see it, in the order of storing.
struct IngestedSale {
    QString id;
    QUuid appID;
    QString appName;
    QString appColorHex;
    std::optional<QByteArray> appIconData;
    ProviderKind provider = ProviderKind::stripe;
    SaleKind kind = SaleKind::other;
    Money amount;     // as received
    Money appAmount;  // in the app's currency
    Money baseAmount; // in the base currency
    std::optional<QString> country;
    std::optional<QString> productName;
    SaleEnvironment environment = SaleEnvironment::production;
    QDateTime occurredAt;
    bool notificationsEnabled = true;
    bool soundEnabled = true;

    bool operator==(const IngestedSale&) const = default;
};
