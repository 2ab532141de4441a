#pragma once

#include "core/fanout/sharerequest.h"
#include "sharing/sharecardcontext.h"

#include <QByteArray>

// Share requests and a pinned context for the card tests: US English, Berlin, a Wednesday afternoon.
namespace fixtures {

ShareCardContext context();
QDateTime at(int hour, int minute = 0);
// 24 hourly bars of today with revenue in the morning and afternoon, two apps.
QList<WidgetDisplayModel::Bar> hourlyBars();
QByteArray iconPNG();

SaleShare sale(qint64 minor = 4999, const QString& currency = QStringLiteral("USD"));
SaleShare refund();
MilestoneShare milestone();
RecapShare recap(qint64 salesCount = 12);
// A request with a sale, a milestone and a recap.
ShareRequest fullRequest();

} // namespace fixtures
