#pragma once

#include "shared/widget/widgetsnapshot.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// A made-up day of four apps for placeholders and for the gallery before the application ever wrote its
// file. Pure: the same moment, currency and zone give the same snapshot.
namespace WidgetSnapshotSample {
WidgetSnapshot sample(const QDateTime& now, const QString& currency,
                      const QTimeZone& zone = QTimeZone::systemTimeZone());
}
