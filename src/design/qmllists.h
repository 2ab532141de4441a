#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct KPIValue;
struct SeriesPoint;

// Whole numbers handed over from QML as a list of numbers.
QList<qint64> integerList(const QVariantList& list);

// A KPI card's model: {title, value: {current, previous, sparkline, comparison, slots}, estimated}.
QVariantMap kpiCardEntry(const QString& title, const KPIValue& value, bool estimated);
// The revenue chart's points: [{date, seriesID, value}].
QVariantList seriesPointEntries(const QList<SeriesPoint>& points);
