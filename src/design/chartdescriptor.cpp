/*
 * Flattens a chart's title, summary, axes and points into one paragraph. Axes and x values are
 * variants, so the helpers choose the wording by the type held at run time. The parts are gathered
 * as separate pieces first and get their full stops at the end.
 */
#include "design/chartdescriptor.h"

namespace {

QString describeAxis(const ChartDescriptor::Axis& axis) {
    // A numeric axis must have its describe function set: calling an empty std::function throws.
    if (const auto* numeric = std::get_if<ChartDescriptor::NumericAxis>(&axis))
        return numeric->title + QStringLiteral(" from ") + numeric->describe(numeric->lowerBound) +
               QStringLiteral(" to ") + numeric->describe(numeric->upperBound);
    const auto& category = std::get<ChartDescriptor::CategoryAxis>(axis);
    return category.title + QStringLiteral(": ") + category.categories.join(QStringLiteral(", "));
}

QString describeValue(const ChartDescriptor::Axis& axis, const std::variant<double, QString>& value) {
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    const double number = std::get<double>(value);
    if (const auto* numeric = std::get_if<ChartDescriptor::NumericAxis>(&axis))
        return numeric->describe(number);
    // A category axis has no formatter, so a number on it is written plainly: 3.0 becomes "3".
    return QString::number(number);
}

} // namespace

QString ChartDescriptor::accessibleText() const {
    QStringList sentences{title};
    if (summary)
        sentences.append(*summary);
    sentences.append(describeAxis(xAxis) + QStringLiteral("; ") + describeAxis(yAxis));
    for (const Series& line : series) {
        QStringList points;
        for (const DataPoint& point : line.points)
            points.append(describeValue(xAxis, point.x) + u' ' + describeValue(yAxis, point.y));
        sentences.append(line.name + QStringLiteral(": ") + points.join(QStringLiteral(", ")));
    }
    // A piece that already ends in a full stop, such as a written summary, does not get a second.
    for (QString& sentence : sentences) {
        if (!sentence.endsWith(u'.'))
            sentence += u'.';
    }
    return sentences.join(u' ');
}
