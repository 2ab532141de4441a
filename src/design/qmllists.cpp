/*
 * Converts between C++ values and the variant lists and maps exchanged with QML, keeping the order
 * of the elements. The map keys are the names QML looks up, so renaming one here means renaming it
 * there too.
 */
#include "design/qmllists.h"

#include "model/kpis.h"
#include "model/seriespoint.h"

QList<qint64> integerList(const QVariantList& list) {
    QList<qint64> numbers;
    numbers.reserve(list.size());
    // toLongLong() turns a value it can't convert into 0, so the result keeps the length and the
    // positions of the input.
    for (const QVariant& value : list)
        numbers.append(value.toLongLong());
    return numbers;
}

namespace {

QVariantList integers(const std::vector<qint64>& values) {
    QVariantList list;
    list.reserve(qsizetype(values.size()));
    for (qint64 value : values)
        list.append(value);
    return list;
}

} // namespace

QVariantMap kpiCardEntry(const QString& title, const KPIValue& value, bool estimated) {
    return {{"title", title},
            {"value", QVariantMap{{"current", value.current},
                                  {"previous", value.previous},
                                  {"sparkline", integers(value.sparkline)},
                                  {"comparison", integers(value.comparison)},
                                  {"slots", value.slotCount}}},
            {"estimated", estimated}};
}

QVariantList seriesPointEntries(const QList<SeriesPoint>& points) {
    QVariantList list;
    list.reserve(points.size());
    for (const SeriesPoint& point : points)
        list.append(QVariantMap{{"date", point.date}, {"seriesID", point.seriesID}, {"value", point.value}});
    return list;
}
