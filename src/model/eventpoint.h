#pragma once

#include "model/providerkind.h"
#include "model/recordenums.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

// One stored production sale flattened for analytics. Every point of one list carries its amount in the
// same currency, the one the caller shows.
struct EventPoint {
    QDateTime date;
    std::optional<QUuid> appID; // none once the app is deleted
    ProviderKind provider = ProviderKind::stripe;
    SaleKind kind = SaleKind::purchase;
    qint64 amount = 0; // signed minor units: reversals are negative
    std::optional<QString> country;
    std::optional<QString> product;

    bool operator==(const EventPoint&) const = default;
};
