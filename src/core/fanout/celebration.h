#pragma once

#include "model/milestone.h"
#include "shared/widget/money.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

// What the full-screen celebration shows for a reached milestone.
struct Celebration {
    QUuid id;
    Milestone milestone;
    QString appName;
    QString appColorHex;
    std::optional<QByteArray> appIconData;
    std::optional<Money> sale; // the sale's amount in its app's currency, when positive

    bool operator==(const Celebration&) const = default;
};
