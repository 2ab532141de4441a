/*
 * Converts the loosely typed maps that QML passes into descriptor structs and returns the text
 * these produce. The methods only parse; the wording is left to the descriptors. A key missing
 * from a map raises no error: it reads as an empty text, a zero or an invalid date.
 */
#include "design/chartdescriptions.h"

#include "design/providersharedescriptor.h"
#include "design/revenuechartdescriptor.h"
#include "model/providerkind.h"

#include <QVariantMap>

QString ChartDescriptions::providerShare(const QVariantList& rows) const {
    ProviderShareDescriptor descriptor;
    for (const QVariant& value : rows) {
        const QVariantMap row = value.toMap();
        // A text that names no provider falls back to stripe, so the row keeps its place and its
        // total.
        const ProviderKind kind =
            fromStoredText<ProviderKind>(row.value("provider").toString()).value_or(ProviderKind::stripe);
        descriptor.rows.append({displayName(kind), row.value("total").toLongLong()});
    }
    return descriptor.makeChartDescriptor().accessibleText();
}

QString ChartDescriptions::revenue(const QString& title, const QString& currency, const QVariantList& lines,
                                   bool privacy) const {
    // The privacy flag changes nothing in the values parsed below; the descriptor receives it
    // along with them.
    RevenueChartDescriptor descriptor{title, currency, {}, privacy};
    for (const QVariant& value : lines) {
        const QVariantMap line = value.toMap();
        RevenueChartDescriptor::Line parsed{line.value("name").toString(), {}};
        for (const QVariant& pointValue : line.value("points").toList()) {
            const QVariantMap point = pointValue.toMap();
            parsed.points.append({point.value("date").toDateTime(), point.value("value").toDouble()});
        }
        descriptor.lines.append(parsed);
    }
    return descriptor.makeChartDescriptor().accessibleText();
}
