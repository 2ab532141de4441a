#pragma once

#include "model/recordenums.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One app or product whose sales are tracked. Deleting it deletes its sources and sales.
struct TrackedApp {
    QUuid id;
    QString name;
    std::optional<QByteArray> iconData;
    std::optional<QUrl> iconSourceURL;
    QString colorHex;
    QString platformRaw;
    std::optional<QUrl> url;
    QDateTime createdAt;
    qint64 sortIndex = 0;
    bool notificationsEnabled = true;
    bool soundEnabled = true;
    std::optional<QString> currencyCode;
    bool currencyIsManual = false;

    // Unknown stored text reads as other.
    AppPlatform platform() const;

    bool operator==(const TrackedApp&) const = default;
};
