#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One stored sale as the per-app figures read it: its stored texts as they are, and its amount already
// expressed in its app's currency.
struct SaleFigure {
    std::optional<QUuid> appID;
    QString kindRaw;
    QString environmentRaw;
    QDateTime occurredAt;
    qint64 appAmountMinor = 0;
};
