/*
 * Builds the identifying text of a chart point and the accessibility label for the chart's time
 * span.
 */
#include "shared/widget/minirevenuechart.h"

#include <charconv>

QString MiniRevenueChart::Point::id() const {
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    // The shortest fixed form has no point for whole seconds, so "1734480000" gains its ".0" here.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return app + u'|' + text;
}

QString MiniRevenueChart::accessibilityLabel(Unit unit) {
    return unit == Unit::hour ? QStringLiteral("Revenue over the last 24 hours")
                              : QStringLiteral("Revenue over the last 7 days");
}
