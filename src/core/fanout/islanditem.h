#pragma once

#include "model/ingestedsale.h"
#include "model/milestone.h"

#include <QList>
#include <QUuid>

#include <optional>

// One unit of the island and of a notification: the fan-out makes each with exactly one sale.
struct IslandItem {
    QUuid id;
    QList<IngestedSale> sales;
    std::optional<Milestone> milestone;

    bool operator==(const IslandItem&) const = default;
};
