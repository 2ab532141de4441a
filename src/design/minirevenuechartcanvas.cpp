/*
 * Paints one translucent area with a line on top for each app, over a shared time and value scale.
 * Setting the bars parses QML's list and derives the chart points once; the setters all end in the
 * same signal, which schedules a repaint. Painting maps dates and values to coordinates, draws a
 * dashed baseline if there are no points, else the areas and curves, and then the optional weekday
 * letters. It relies on bars in time order and on each app having exactly one point per bar, in
 * bar order.
 */
#include "design/minirevenuechartcanvas.h"

#include "design/colorhex.h"
#include "design/monotonecurve.h"

#include <QLinearGradient>
#include <QPainter>

#include <unicode/dtfmtsym.h>

#include <algorithm>

namespace {

// Taken off the plot's height and used as the height of the label boxes, so the two meet without
// overlapping.
constexpr double axisHeight = 14;

// Replaces the colour's own alpha; a caller that wants to keep it must multiply it in.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// The one-letter weekday of the current locale ("M" for Monday).
QString narrowWeekday(const QDate& date) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale::getDefault(), status);
    int32_t count = 0;
    // The array belongs to `symbols`, so the name is copied into a QString before that object
    // goes. ICU leaves entry 0 unused, and Qt counts Monday as 1 and Sunday as 7: Monday gives 1 %
    // 7 + 1 = 2, Sunday 7 % 7 + 1 = 1.
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    const int index = date.dayOfWeek() % 7 + 1; // ICU counts from Sunday = 1
    if (U_FAILURE(status) || index >= count)
        return {};
    return QString(reinterpret_cast<const QChar*>(names[index].getBuffer()), names[index].length());
}

} // namespace

MiniRevenueChartCanvas::MiniRevenueChartCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Ties every property change to a repaint, so a setter only has to emit the signal.
    connect(this, &MiniRevenueChartCanvas::changed, this, [this] { update(); });
}

// The counterpart of the parsing in setBars: the keys written here are the ones read there, so
// they must change together.
QVariantList MiniRevenueChartCanvas::barList(const QList<WidgetDisplayModel::Bar>& bars) {
    QVariantList list;
    list.reserve(bars.size());
    for (const WidgetDisplayModel::Bar& bar : bars) {
        QVariantList segments;
        for (const WidgetDisplayModel::Segment& segment : bar.segments)
            segments.append(QVariantMap{
                {"id", segment.id}, {"colorHex", segment.colorHex}, {"amountMinor", segment.amountMinor}});
        list.append(QVariantMap{{"start", bar.start}, {"segments", segments}});
    }
    return list;
}

void MiniRevenueChartCanvas::setBars(const QVariantList& bars) {
    // Compares the list as it was given, so a binding that delivers equal data costs neither a
    // parse nor a repaint.
    if (bars == m_barList)
        return;
    m_barList = bars;
    m_bars.clear();
    for (const QVariant& barValue : bars) {
        // A missing key gives an invalid QVariant, which converts to an empty string, zero or an
        // invalid date instead of failing.
        const QVariantMap bar = barValue.toMap();
        Bar parsed{bar.value("start").toDateTime(), {}};
        for (const QVariant& segmentValue : bar.value("segments").toList()) {
            const QVariantMap segment = segmentValue.toMap();
            parsed.segments.append({segment.value("id").toString(), segment.value("colorHex").toString(),
                                    segment.value("amountMinor").toLongLong()});
        }
        m_bars.append(parsed);
    }
    // Derived before the signal, because `pointCount` is read again on it and paint() needs points
    // that match the new bars.
    m_points = MiniRevenueChart::points(m_bars);
    emit changed();
}

void MiniRevenueChartCanvas::setUnit(Unit unit) {
    if (unit == m_unit)
        return;
    m_unit = unit;
    emit changed();
}

void MiniRevenueChartCanvas::setShowAxis(bool showAxis) {
    if (showAxis == m_showAxis)
        return;
    m_showAxis = showAxis;
    emit changed();
}

void MiniRevenueChartCanvas::setSecondaryColor(const QColor& color) {
    if (color == m_secondaryColor)
        return;
    m_secondaryColor = color;
    emit changed();
}

void MiniRevenueChartCanvas::setAxisFont(const QFont& font) {
    if (font == m_axisFont)
        return;
    m_axisFont = font;
    emit changed();
}

QString MiniRevenueChartCanvas::accessibilityLabel() const {
    return MiniRevenueChart::accessibilityLabel(m_unit == Unit::Hour ? MiniRevenueChart::Unit::hour
                                                                     : MiniRevenueChart::Unit::day);
}

void MiniRevenueChartCanvas::paint(QPainter* painter) {
    if (m_bars.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The one unit left free at the top and bottom leaves room for half the 1.5-wide line. At
    // height 60 the baseline is at 45 with the axis and at 59 without it.
    const double plotBottom = height() - (m_showAxis ? axisHeight : 0) - 1;
    const double plotTop = 1;
    const qint64 first = m_bars.first().start.toMSecsSinceEpoch();
    const qint64 last = m_bars.last().start.toMSecsSinceEpoch();
    // At width 120 with seven daily bars, the third stands at 120 × 2 / 6 = 40.
    const auto x = [&](const QDateTime& date) {
        // A single bucket has no time range: it sits in the middle.
        return last == first ? width() / 2
                             : width() * double(date.toMSecsSinceEpoch() - first) / double(last - first);
    };

    // The peak is taken over all apps, so their curves can be compared on one scale.
    double top = 0;
    for (const MiniRevenueChart::Point& point : m_points)
        top = std::max(top, point.value);
    // For a peak of 200 and a plot from 1 to 45, the value 50 lands at 45 - 0.25 × 44 = 34. If
    // every value is zero, the curves lie on the baseline instead of dividing by zero.
    const auto y = [&](double value) {
        return plotBottom - (top > 0 ? value / top : 0) * (plotBottom - plotTop);
    };

    if (m_points.isEmpty()) {
        QPen rule(withAlpha(m_secondaryColor, 0.4 * m_secondaryColor.alphaF()), 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths: two units drawn, three left out.
        rule.setDashPattern({2, 3});
        painter->setPen(rule);
        painter->drawLine(QPointF(x(m_bars.first().start), plotBottom),
                          QPointF(x(m_bars.last().start), plotBottom));
    }

    // Points come grouped by app, largest app first, so its area is drawn at the back.
    for (qsizetype begin = 0; begin < m_points.size(); begin += m_bars.size()) {
        // Each pass takes one app's run of points: with 7 bars and 14 points the runs start at 0
        // and 7. The number of points must be a multiple of the number of bars, or the inner loop
        // would read past the end.
        const QColor color = colorFromHex(m_points[begin].colorHex);
        QList<QPointF> line;
        for (qsizetype i = begin; i < begin + m_bars.size(); ++i)
            line.append({x(m_points[i].date), y(m_points[i].value)});
        const QPainterPath curve = monotonePath(line);
        // The area follows the curve, then drops to the baseline at the right end and returns
        // along it to the left.
        QPainterPath area = curve;
        area.lineTo(line.last().x(), plotBottom);
        area.lineTo(line.first().x(), plotBottom);
        area.closeSubpath();
        // The gradient spans the whole plot, not the single area, so equal heights have equal
        // strength: halfway up, the alpha is 0.15 for every app.
        QLinearGradient fill(0, plotTop, 0, plotBottom);
        fill.setColorAt(0, withAlpha(color, 0.28));
        fill.setColorAt(1, withAlpha(color, 0.02));
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawPath(area);
        painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(curve);
    }

    if (m_showAxis) {
        painter->setFont(m_axisFont);
        painter->setPen(m_secondaryColor);
        // At width 120 the label centres are held between 8 and 112, so the outer boxes touch the
        // edges without being cut.
        const double labelWidth = 16;
        for (const Bar& bar : m_bars) {
            // Each label stands under its own point, the last one too: a label in the middle of the last
            // day would fall past the chart's edge and be pushed against the one before.
            const double center = std::clamp(x(bar.start), labelWidth / 2, width() - labelWidth / 2);
            const QRectF box(center - labelWidth / 2, height() - axisHeight, labelWidth, axisHeight);
            // The letter follows the local day: a bar at 23:00 UTC on a Sunday reads as Monday two
            // hours further east.
            painter->drawText(box, Qt::AlignCenter, narrowWeekday(bar.start.toLocalTime().date()));
        }
    }
}
