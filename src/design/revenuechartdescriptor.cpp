/*
 * Turns lines of dated amounts into the axes, series and one-sentence summary of a chart
 * descriptor. makeChartDescriptor scans the points once for the time range and the top value, then
 * walks the lines again to copy the points into series. Dates enter the descriptor as seconds
 * since 1970, and dateText turns such seconds back into words for the time axis. revenueSummary
 * works from the lines alone and applies the privacy choice by itself.
 */
#include "design/revenuechartdescriptor.h"

#include "design/localetext.h"

#include <QLocale>

#include <unicode/datefmt.h>

#include <algorithm>
#include <memory>

namespace {

// ICU counts dates in milliseconds, so the seconds are scaled by 1000. If no format can be
// created, the bare number of seconds is the text.
QString dateText(double secondsSince1970) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    if (!format)
        return QString::number(secondsSince1970);
    icu::UnicodeString text;
    format->format(secondsSince1970 * 1000.0, text);
    // The length is passed because the ICU buffer need not end in a null. The QString copies the
    // characters, so it may outlive `text`.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

ChartDescriptor RevenueChartDescriptor::makeChartDescriptor(const QDateTime& now) const {
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    double top = 0;
    for (const Line& line : lines) {
        for (const Point& point : line.points) {
            earliest = earliest ? std::min(*earliest, point.date) : point.date;
            latest = latest ? std::max(*latest, point.date) : point.date;
            top = std::max(top, point.value);
        }
    }
    const QDateTime start = earliest.value_or(now);
    // Keeps the time axis from having zero width: a single point at 12:00:00 gives an axis from
    // 12:00:00 to 12:00:01.
    const QDateTime end = std::max(latest.value_or(now), start.addSecs(1));

    ChartDescriptor::NumericAxis time{QStringLiteral("Time"), double(start.toMSecsSinceEpoch()) / 1000.0,
                                      double(end.toMSecsSinceEpoch()) / 1000.0, &dateText};
    // The label function captures copies, so it stays valid after this object is gone.
    const QString code = currency;
    const bool hidden = privacy;
    // The axis starts at 0 and reaches at least 1, so a chart of zeros still has a range.
    ChartDescriptor::NumericAxis revenue{
        QStringLiteral("Revenue"), 0, std::max(top, 1.0), [code, hidden](double v) {
            return hidden ? QStringLiteral("hidden") : currencyAmountText(v, code, 0, 2);
        }};

    ChartDescriptor descriptor{title, revenueSummary(currency, lines, privacy), time, revenue, {}};
    for (const Line& line : lines) {
        ChartDescriptor::Series series{line.name, true, {}};
        for (const Point& point : line.points)
            series.points.append({double(point.date.toMSecsSinceEpoch()) / 1000.0, point.value});
        descriptor.series.append(series);
    }
    return descriptor;
}

QString revenueSummary(const QString& currency, const QList<RevenueChartDescriptor::Line>& lines,
                       bool privacy) {
    if (privacy)
        return QString::number(lines.size()) + QStringLiteral(" apps. Amounts are hidden in privacy mode.");
    QList<std::pair<QString, double>> sums;
    for (const RevenueChartDescriptor::Line& line : lines) {
        double sum = 0;
        for (const RevenueChartDescriptor::Point& point : line.points)
            sum += point.value;
        sums.append({line.name, sum});
    }
    // Equal sums keep the order of the lines, so the first of two tied apps is the one named.
    std::stable_sort(sums.begin(), sums.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The largest sum is in front after the sort; if it is not above 0, no line earned anything.
    if (sums.isEmpty() || sums.first().second <= 0)
        return QStringLiteral("No revenue in this range.");
    const QString amount = currencyAmountText(sums.first().second, currency, 0, 0);
    if (sums.size() == 1)
        return amount + QStringLiteral(" in this range.");
    return sums.first().first + QStringLiteral(" earned the most, ") + amount + QStringLiteral(", of ") +
           QString::number(sums.size()) + QStringLiteral(" apps.");
}
