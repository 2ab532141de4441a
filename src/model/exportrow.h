#pragma once

#include "shared/widget/money.h"

#include <QDateTime>

#include <optional>

// One exported sale, with the texts as they go into the file.
struct ExportRow {
    QString id;
    QDateTime occurredAt;
    QDateTime receivedAt;
    QString app;
    QString provider;
    QString kind;
    QString environment;
    Money amount;
    Money baseAmount;
    std::optional<QString> country;
    std::optional<QString> product;

    bool operator==(const ExportRow&) const = default;
};
