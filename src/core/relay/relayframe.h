/*
 * Holds one delivery as plain data, with an absent query kept distinct from an empty one.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// One webhook delivery that the relay forwarded.
struct RelayFrame {
    QString id;
    QString endpointID;
    QDateTime receivedAt;
    std::optional<QString> query;
    QMap<QString, QString> headers;
    QByteArray body;

    bool operator==(const RelayFrame&) const = default;
};
