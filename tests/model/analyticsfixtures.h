/*
 * Builds UTC times, a Berlin calendar and event points for the analytics tests, which give the
 * leading PointFields and leave the rest at their defaults.
 */
#pragma once

#include "model/calendar.h"
#include "model/eventpoint.h"

#include <QTimeZone>

// Shared helpers of the analytics tests.
namespace AnalyticsFixtures {

inline QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

inline Calendar berlin() {
    return Calendar(QTimeZone("Europe/Berlin"), Qt::Monday);
}

struct PointFields {
    QDateTime date;
    qint64 amount = 0;
    SaleKind kind = SaleKind::purchase;
    std::optional<QString> product = std::nullopt;
    std::optional<QString> country = std::nullopt;
    ProviderKind provider = ProviderKind::stripe;
    std::optional<QUuid> appID = std::nullopt;
};

inline EventPoint point(const PointFields& fields) {
    // EventPoint is filled by position in an order unlike that of PointFields, so a change to
    // either type must be carried over here.
    return {fields.date,   fields.appID,   fields.provider, fields.kind,
            fields.amount, fields.country, fields.product};
}

inline EventPoint sale(const QDateTime& date, qint64 amount) {
    return point({date, amount});
}

} // namespace AnalyticsFixtures
