#pragma once

#include "model/ingestedsale.h"
#include "model/saleevent.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Small records for store fixtures: every field a test does not name has a plain value.
TrackedApp fixtureApp(const QString& name, qint64 sortIndex, std::optional<QString> currency = std::nullopt);

SaleEvent fixtureSale(const QString& id, const std::optional<QUuid>& appID, const QDateTime& occurredAt,
                      qint64 baseMinor, SaleKind kind = SaleKind::purchase,
                      SaleEnvironment environment = SaleEnvironment::production);

// The stored sale as the pipeline announces it; the app's name, colour and switches when given.
IngestedSale ingested(const SaleEvent& sale, const TrackedApp* app = nullptr);
