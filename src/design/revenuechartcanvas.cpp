#include "design/revenuechartcanvas.h"

#include "design/monotonecurve.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha * color.alphaF()));
    return color;
}

constexpr double topInset = 4;

} // namespace

RevenueChartCanvas::RevenueChartCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    rebuild();
}

void RevenueChartCanvas::setPoints(const QVariantList& points) {
    if (points == m_pointList)
        return;
    m_pointList = points;
    m_points.clear();
    m_points.reserve(points.size());
    for (const QVariant& value : points) {
        const QVariantMap point = value.toMap();
        m_points.append({point.value("date").toDateTime(), point.value("seriesID").toString(),
                         point.value("value").toLongLong()});
    }
    rebuild();
}

void RevenueChartCanvas::setSeries(const QVariantList& series) {
    if (series == m_seriesList)
        return;
    m_seriesList = series;
    m_series.clear();
    for (const QVariant& value : series) {
        const QVariantMap entry = value.toMap();
        m_series.append({entry.value("id").toString(), entry.value("name").toString(),
                         entry.value("color").value<QColor>()});
    }
    rebuild();
}

void RevenueChartCanvas::setCurrency(const QString& currency) {
    if (currency == m_currency)
        return;
    m_currency = currency;
    rebuild();
}

void RevenueChartCanvas::setRange(const QString& range) {
    if (range == m_rangeText)
        return;
    m_rangeText = range;
    rebuild();
}

void RevenueChartCanvas::setHidden(const QStringList& hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    rebuild();
}

void RevenueChartCanvas::setPrivacy(bool privacy) {
    if (privacy == m_privacy)
        return;
    m_privacy = privacy;
    rebuild();
}

void RevenueChartCanvas::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit inputChanged();
}

void RevenueChartCanvas::setAccentColor(const QColor& color) {
    if (color == m_accentColor)
        return;
    m_accentColor = color;
    rebuild();
}

void RevenueChartCanvas::setSecondaryColor(const QColor& color) {
    if (color == m_secondaryColor)
        return;
    m_secondaryColor = color;
    rebuild();
}

void RevenueChartCanvas::setAxisFont(const QFont& font) {
    if (font == m_axisFont)
        return;
    m_axisFont = font;
    rebuild();
}

void RevenueChartCanvas::setTooltipSize(const QSizeF& size) {
    if (size == m_tooltipSize)
        return;
    m_tooltipSize = size;
    emit hoverChanged();
}

void RevenueChartCanvas::rebuild() {
    const ChartRange range = fromStoredText<ChartRange>(m_rangeText).value_or(ChartRange::d30);
    m_model = std::make_unique<RevenueChartModel>(m_points, m_series, m_currency, range,
                                                  QSet<QString>(m_hidden.begin(), m_hidden.end()));
    m_yTicks = m_model->yTicks(m_privacy);
    m_yTop = m_yTicks.isEmpty() ? 1 : std::max(m_yTicks.last().position, 1e-9);
    m_xTicks = m_model->xTicks();
    m_domain = m_model->xDomain(QDateTime::currentDateTimeUtc());
    measurePlot();
    // A hovered date that is no longer charted is let go.
    if (m_hoverDate && !m_model->chartDates().contains(*m_hoverDate))
        m_hoverDate.reset();
    m_base = QImage();
    emit inputChanged();
    emit hoverChanged();
    update();
}

void RevenueChartCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        measurePlot();
        m_base = QImage();
        emit hoverChanged();
    }
}

QRectF RevenueChartCanvas::plotArea() const {
    return m_plot;
}

// Measured once per change, not per mark: the labels' widths decide how much room the plot has.
void RevenueChartCanvas::measurePlot() {
    const QFontMetricsF metrics(m_axisFont);
    double labelWidth = 0;
    for (const RevenueChartModel::Tick& tick : m_yTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tick.label));
    const double axisHeight = metrics.height() + 6;
    m_plot = QRectF(0, topInset, std::max(0.0, width() - labelWidth - 8),
                    std::max(0.0, height() - axisHeight - topInset));
}

double RevenueChartCanvas::xOf(const QDateTime& date) const {
    const QRectF plot = plotArea();
    const qint64 span = m_domain.first.msecsTo(m_domain.second);
    if (span <= 0)
        return plot.center().x();
    return plot.left() + plot.width() * double(m_domain.first.msecsTo(date)) / double(span);
}

double RevenueChartCanvas::yOf(double value) const {
    const QRectF plot = plotArea();
    return plot.bottom() - std::clamp(value / m_yTop, 0.0, 1.0) * plot.height();
}

void RevenueChartCanvas::hoverAt(double x) {
    const QRectF plot = plotArea();
    if (plot.width() <= 0)
        return;
    const qint64 span = m_domain.first.msecsTo(m_domain.second);
    const double fraction = std::clamp((x - plot.left()) / plot.width(), 0.0, 1.0);
    const QDateTime pointer = m_domain.first.addMSecs(qint64(double(span) * fraction));
    const std::optional<QDateTime> nearest = m_model->nearestChartDate(pointer);
    if (nearest == m_hoverDate)
        return;
    m_hoverDate = nearest;
    emit hoverChanged();
    update();
}

void RevenueChartCanvas::clearHover() {
    if (!m_hoverDate)
        return;
    m_hoverDate.reset();
    emit hoverChanged();
    update();
}

QString RevenueChartCanvas::tooltipHeader() const {
    return m_hoverDate ? m_model->tooltipHeader(*m_hoverDate) : QString();
}

QVariantList RevenueChartCanvas::tooltipRows() const {
    QVariantList rows;
    if (!m_hoverDate)
        return rows;
    for (const RevenueChartModel::TooltipRow& row : m_model->tooltipRows(*m_hoverDate))
        rows.append(
            QVariantMap{{"name", row.series.name}, {"color", row.series.color}, {"value", row.value}});
    return rows;
}

qint64 RevenueChartCanvas::tooltipTotal() const {
    qint64 total = 0;
    if (m_hoverDate) {
        for (const RevenueChartModel::TooltipRow& row : m_model->tooltipRows(*m_hoverDate))
            total += row.value;
    }
    return total;
}

QPointF RevenueChartCanvas::tooltipCenter() const {
    if (!m_hoverDate)
        return {};
    const QRectF plot = plotArea();
    return RevenueChartModel::tooltipCenter(plot, xOf(m_model->markDate(*m_hoverDate)) - plot.left(),
                                            m_tooltipSize);
}

QString RevenueChartCanvas::accessibilityLabel() const {
    return m_model->accessibilityLabel(m_title);
}

QString RevenueChartCanvas::accessibilityDescription() const {
    return m_model->descriptor(m_title, m_privacy).makeChartDescriptor().accessibleText();
}

void RevenueChartCanvas::paintBase(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    painter.setFont(m_axisFont);
    const QFontMetricsF metrics(m_axisFont);

    // Grid lines and their money labels.
    QPen grid(withAlpha(m_secondaryColor, 0.35), 0.5, Qt::CustomDashLine);
    grid.setDashPattern({2 / 0.5, 3 / 0.5});
    for (const RevenueChartModel::Tick& tick : m_yTicks) {
        const double y = yOf(tick.position);
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(m_secondaryColor);
        painter.drawText(QPointF(plot.right() + 8, y + metrics.ascent() / 2 - 1), tick.label);
    }

    // Date labels, centred under their marks and kept inside the item.
    painter.setPen(m_secondaryColor);
    for (const RevenueChartModel::Tick& tick : m_xTicks) {
        const double x = xOf(QDateTime::fromMSecsSinceEpoch(qint64(tick.position * 1000), Qt::UTC));
        const double w = metrics.horizontalAdvance(tick.label);
        const double left = std::clamp(x - w / 2, 0.0, std::max(0.0, plot.right() - w));
        painter.drawText(QPointF(left, plot.bottom() + 4 + metrics.ascent()), tick.label);
    }

    // One area and line per series, the largest first so that it lies underneath.
    const QList<RevenueChartModel::Segment>& segments = m_model->segments();
    const qsizetype perSeries = m_model->chartDates().size();
    const double topOpacity = m_model->areaTopOpacity();
    for (qsizetype begin = 0; perSeries > 0 && begin < segments.size(); begin += perSeries) {
        const QColor color = m_model->color(segments[begin].seriesID, m_accentColor);
        QList<QPointF> line;
        line.reserve(perSeries);
        for (qsizetype i = begin; i < begin + perSeries; ++i)
            line.append({xOf(m_model->markDate(segments[i].date)), yOf(segments[i].y1)});
        const QPainterPath curve = monotonePath(line);
        QPainterPath area = curve;
        area.lineTo(line.last().x(), yOf(0));
        area.lineTo(line.first().x(), yOf(0));
        area.closeSubpath();
        QLinearGradient fill(0, plot.top(), 0, plot.bottom());
        fill.setColorAt(0, withAlpha(color, topOpacity));
        fill.setColorAt(1, withAlpha(color, 0.02));
        // The fill's edge lies under the antialiased line, so the fill itself needs none.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(area);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen stroke(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
    }
}

void RevenueChartCanvas::paint(QPainter* painter) {
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    if (m_base.size() != pixels) {
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_base.setDevicePixelRatio(scale);
        m_base.fill(Qt::transparent);
        QPainter base(&m_base);
        paintBase(base);
    }
    painter->drawImage(QPointF(0, 0), m_base);
    if (!m_hoverDate)
        return;

    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    const double x = xOf(m_model->markDate(*m_hoverDate));
    QPen rule(withAlpha(m_secondaryColor, 0.5), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    rule.setDashPattern({3, 3});
    painter->setPen(rule);
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // A dot for each drawn series with a value at the date; symbol size 40 is an area, about 6.3 across.
    painter->setPen(Qt::NoPen);
    for (const RevenueChartModel::Segment& segment : m_model->segments()) {
        if (segment.date != *m_hoverDate || segment.y1 <= segment.y0)
            continue;
        painter->setBrush(m_model->color(segment.seriesID, m_accentColor));
        painter->drawEllipse(QPointF(x, yOf(segment.y1)), 3.2, 3.2);
    }
}
