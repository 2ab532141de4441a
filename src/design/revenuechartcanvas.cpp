/*
 * Turns the inputs into a RevenueChartModel, derives ticks, date domain and plot area from it in
 * rebuild(), and draws them into the image m_base, which paint() copies to the item before adding
 * the hover marks. Clearing m_base is how the other methods ask for a fresh picture. setHidden()
 * also keeps the old model and scale in m_change; the animation then drives setHiddenProgress()
 * until endHiddenChange() drops them. Because rebuild() discards m_change, a new change is
 * installed only after it has run.
 */
#include "design/revenuechartcanvas.h"

#include "design/monotonecurve.h"
#include "design/motion.h"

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

double between(double from, double to, double progress) {
    return from + (to - from) * progress;
}

QRectF between(const QRectF& from, const QRectF& to, double progress) {
    return {between(from.x(), to.x(), progress), between(from.y(), to.y(), progress),
            between(from.width(), to.width(), progress), between(from.height(), to.height(), progress)};
}

// The series that have segments in a model; comparing the sets of two models tells which series
// leave, stay or come.
QSet<QString> drawnSeries(const RevenueChartModel& model) {
    QSet<QString> drawn;
    for (const RevenueChartModel::Segment& segment : model.segments())
        drawn.insert(segment.seriesID);
    return drawn;
}

// The label counts too, so a tick at the same position with a new text is faded over like a
// different one.
bool sameTick(const RevenueChartModel::Tick& a, const RevenueChartModel::Tick& b) {
    return a.position == b.position && a.label == b.label;
}

bool containsTick(const QList<RevenueChartModel::Tick>& ticks, const RevenueChartModel::Tick& tick) {
    return std::any_of(ticks.begin(), ticks.end(), [&](const auto& other) { return sameTick(other, tick); });
}

} // namespace

RevenueChartCanvas::RevenueChartCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The animation only supplies a progress from 0 to 1; setHidden() sets its duration and easing
    // before each start.
    m_hiddenAnimation.setStartValue(0.0);
    m_hiddenAnimation.setEndValue(1.0);
    connect(&m_hiddenAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHiddenProgress(value.toDouble()); });
    connect(&m_hiddenAnimation, &QVariantAnimation::finished, this, &RevenueChartCanvas::endHiddenChange);
    // Creates the first model, which the getters dereference without a null check.
    rebuild();
}

void RevenueChartCanvas::setPoints(const QVariantList& points) {
    if (points == m_pointList)
        return;
    // The raw list is kept beside the parsed points, for the getter and for the comparison that
    // spares a rebuild when the same list is set again.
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
    // Only a chart on screen moves; one not yet drawn shows the new state at once.
    const bool moves = m_painted && isVisible();
    const bool fades = Motion::reduced();
    HiddenChange change;
    if (moves) {
        // The old picture has to be taken before the model is moved away and m_hidden changes,
        // since picture() may still have to paint it from them.
        if (fades)
            change.pictureBefore = picture();
        change.before = std::move(m_model);
        change.ticksBefore = m_yTicks;
        // During a running change m_yTop and m_plot hold values on the way, so a second change
        // starts from where the scale stands now and doesn't jump.
        change.topBefore = m_yTop;
        change.plotBefore = m_plot;
    }
    const QStringList before = m_hidden;
    m_hidden = hidden;
    rebuild();
    if (!moves)
        return;
    // Only series hidden both before and after stay out of the combined model: going from {A, B}
    // to {B, C} leaves out B alone, so A can fade in while C fades out.
    QSet<QString> hiddenInBoth(before.begin(), before.end());
    hiddenInBoth.intersect(QSet<QString>(hidden.begin(), hidden.end()));
    change.either =
        std::make_unique<RevenueChartModel>(m_points, m_series, m_currency, m_model->range(), hiddenInBoth);
    change.topAfter = m_yTop;
    change.plotAfter = m_plot;
    m_change = std::move(change);
    // rebuild() has already set the scale to its new state; progress 0 puts it back to the old one
    // before the first frame is painted.
    setHiddenProgress(0);
    const MotionCurve curve = Motion::instance()->standard();
    m_hiddenAnimation.setDuration(curve.duration);
    m_hiddenAnimation.setEasingCurve(curve.easing());
    m_hiddenAnimation.start();
}

void RevenueChartCanvas::setHiddenProgress(double progress) {
    if (!m_change)
        return;
    m_change->progress = progress;
    // When the scale moves, each step needs a newly drawn picture. In a cross-fade both pictures
    // are fixed and only their mix changes, so m_base is kept.
    if (m_change->pictureBefore.isNull()) {
        m_yTop = between(m_change->topBefore, m_change->topAfter, progress);
        m_plot = between(m_change->plotBefore, m_change->plotAfter, progress);
        m_base = QImage();
    }
    emit hiddenProgressChanged();
    // The tooltip's centre is computed from the plot and moves along with it.
    emit hoverChanged();
    update();
}

// Runs when the animation finishes and also when a resize cuts it short, so it sets the exact end
// values itself rather than relying on the last animated step.
void RevenueChartCanvas::endHiddenChange() {
    m_hiddenAnimation.stop();
    if (!m_change)
        return;
    m_yTop = m_change->topAfter;
    m_plot = m_change->plotAfter;
    m_change.reset();
    m_base = QImage();
    emit hiddenProgressChanged();
    emit hoverChanged();
    update();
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
    // The title is used only in the accessibility texts, so neither the model nor the picture has
    // to be made again.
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
    // The size only affects where tooltipCenter() puts the tooltip; nothing painted here depends
    // on it.
    m_tooltipSize = size;
    emit hoverChanged();
}

// The order matters: the ticks come from the new model, and measurePlot() needs the labels of the
// new ticks. The signals go out last, when the getters already see the finished state.
void RevenueChartCanvas::rebuild() {
    // Any other change of the inputs shows the new state at once.
    m_hiddenAnimation.stop();
    if (m_change) {
        m_change.reset();
        emit hiddenProgressChanged();
    }
    const ChartRange range = fromStoredText<ChartRange>(m_rangeText).value_or(ChartRange::d30);
    m_model = std::make_unique<RevenueChartModel>(m_points, m_series, m_currency, range,
                                                  QSet<QString>(m_hidden.begin(), m_hidden.end()));
    m_yTicks = m_model->yTicks(m_privacy);
    // The last tick is the top of the scale. The fallback of 1 and the floor of 1e-9 keep yOf()
    // from dividing by zero.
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
    // A mere move of the item leaves the picture valid. On a resize the running change ends first,
    // because its plot areas were measured for the old size and would overwrite the new one.
    if (newGeometry.size() != oldGeometry.size()) {
        endHiddenChange();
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
    // With an item of 400 by 200, a widest label of 40 and a font height of 14, the plot is 352
    // wide (400 - 40 - 8) and 176 high (200 - 20 - 4). An item too small for its labels gets an
    // empty plot rather than a negative one.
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
    // A domain without length has no scale, so its date goes to the middle of the plot. Dates
    // outside the domain are not clamped and land outside the plot.
    const qint64 span = m_domain.first.msecsTo(m_domain.second);
    if (span <= 0)
        return plot.center().x();
    return plot.left() + plot.width() * double(m_domain.first.msecsTo(date)) / double(span);
}

double RevenueChartCanvas::yOf(double value) const {
    // With a top of 200 and a plot from 4 to 180, a value of 50 lies at 180 - 0.25 * 176 = 136.
    // Negative values are drawn on the bottom line.
    const QRectF plot = plotArea();
    // Above the top only on the way to a lower scale: a leaving series rises out of the picture.
    return plot.bottom() - std::max(value / m_yTop, 0.0) * plot.height();
}

void RevenueChartCanvas::hoverAt(double x) {
    const QRectF plot = plotArea();
    if (plot.width() <= 0)
        return;
    const qint64 span = m_domain.first.msecsTo(m_domain.second);
    // The inverse of xOf(): the position becomes a fraction of the plot, then a time in the
    // domain, and finally the nearest charted date.
    const double fraction = std::clamp((x - plot.left()) / plot.width(), 0.0, 1.0);
    const QDateTime pointer = m_domain.first.addMSecs(qint64(double(span) * fraction));
    const std::optional<QDateTime> nearest = m_model->nearestChartDate(pointer);
    // While the pointer stays nearest to the same date, nothing is signalled or repainted.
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

// Sums the same rows that tooltipRows() lists, so the total agrees with what the tooltip shows.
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
    // xOf() counts from the item's edge, while the model is given the distance from the plot's
    // left edge.
    return RevenueChartModel::tooltipCenter(plot, xOf(m_model->markDate(*m_hoverDate)) - plot.left(),
                                            m_tooltipSize);
}

QString RevenueChartCanvas::accessibilityLabel() const {
    return m_model->accessibilityLabel(m_title);
}

QString RevenueChartCanvas::accessibilityDescription() const {
    return m_model->descriptor(m_title, m_privacy).makeChartDescriptor().accessibleText();
}

void RevenueChartCanvas::paintGrid(QPainter& painter, const QFontMetricsF& metrics,
                                   const RevenueChartModel::Tick& tick, double opacity) const {
    const QRectF plot = plotArea();
    const double y = yOf(tick.position);
    // While the scale shrinks, an old tick can rise above the plot and is left out. The half unit
    // of tolerance keeps the top tick, which lies right on the edge, despite rounding.
    if (y < plot.top() - 0.5)
        return;
    QPen grid(withAlpha(m_secondaryColor, 0.35 * opacity), 0.5, Qt::CustomDashLine);
    // Dash lengths are counted in pen widths, so dividing by the width of 0.5 gives dashes of 2
    // and gaps of 3 units.
    grid.setDashPattern({2 / 0.5, 3 / 0.5});
    painter.setPen(grid);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(withAlpha(m_secondaryColor, opacity));
    // The text is placed by its baseline; lowering that by about half the ascent centres the label
    // on its line.
    painter.drawText(QPointF(plot.right() + 8, y + metrics.ascent() / 2 - 1), tick.label);
}

// One area and line per series, the largest first so that it lies underneath.
void RevenueChartCanvas::paintSeries(QPainter& painter, const RevenueChartModel& model, double areaTopOpacity,
                                     const std::function<double(const QString&)>& opacity) const {
    const QRectF plot = plotArea();
    const QList<RevenueChartModel::Segment>& segments = model.segments();
    const qsizetype perSeries = model.chartDates().size();
    // Segments lie in one run per series, with one entry per chart date: 3 series over 30 dates
    // start at 0, 30 and 60. Without the check for zero dates the step would be 0 and the loop
    // could not advance.
    for (qsizetype begin = 0; perSeries > 0 && begin < segments.size(); begin += perSeries) {
        const double alpha = opacity(segments[begin].seriesID);
        const QColor color = model.color(segments[begin].seriesID, m_accentColor);
        QList<QPointF> line;
        line.reserve(perSeries);
        for (qsizetype i = begin; i < begin + perSeries; ++i)
            line.append({xOf(model.markDate(segments[i].date)), yOf(segments[i].y1)});
        const QPainterPath curve = monotonePath(line);
        QPainterPath area = curve;
        // The curve is closed along the zero line, from below its last point back to below its
        // first.
        area.lineTo(line.last().x(), yOf(0));
        area.lineTo(line.first().x(), yOf(0));
        area.closeSubpath();
        // The gradient spans the whole plot and not the single area, so equal heights are equally
        // strong in every series.
        QLinearGradient fill(0, plot.top(), 0, plot.bottom());
        fill.setColorAt(0, withAlpha(color, areaTopOpacity * alpha));
        fill.setColorAt(1, withAlpha(color, 0.02 * alpha));
        // The fill's edge lies under the antialiased line, so the fill itself needs none.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(area);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen stroke(withAlpha(color, alpha), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
    }
}

void RevenueChartCanvas::paintBase(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    painter.setFont(m_axisFont);
    const QFontMetricsF metrics(m_axisFont);

    // Grid lines and their money labels; on the way to new ones, the old fade out as the new fade in.
    const bool moving = m_change && m_change->pictureBefore.isNull();
    const double progress = moving ? m_change->progress : 1;
    if (moving) {
        for (const RevenueChartModel::Tick& tick : m_change->ticksBefore) {
            if (!containsTick(m_yTicks, tick))
                paintGrid(painter, metrics, tick, 1 - progress);
        }
    }
    // Ticks present at both ends stay fully opaque and only slide with the scale.
    for (const RevenueChartModel::Tick& tick : m_yTicks)
        paintGrid(painter, metrics, tick,
                  moving && !containsTick(m_change->ticksBefore, tick) ? progress : 1.0);

    // Date labels, centred under their marks and kept inside the item.
    painter.setPen(m_secondaryColor);
    for (const RevenueChartModel::Tick& tick : m_xTicks) {
        // Tick positions on the date axis are in seconds, hence the factor of 1000.
        const double x = xOf(QDateTime::fromMSecsSinceEpoch(qint64(tick.position * 1000), Qt::UTC));
        const double w = metrics.horizontalAdvance(tick.label);
        // A label 40 wide centred at 5 would start at -15 and is moved to 0. The inner max keeps
        // the upper bound from falling below the lower one when the label is wider than the plot,
        // as clamp requires.
        const double left = std::clamp(x - w / 2, 0.0, std::max(0.0, plot.right() - w));
        painter.drawText(QPointF(left, plot.bottom() + 4 + metrics.ascent()), tick.label);
    }

    if (!moving) {
        paintSeries(painter, *m_model, m_model->areaTopOpacity(), [](const QString&) { return 1.0; });
        return;
    }
    // Every series drawn at either end, the leaving ones fading out and the coming ones in.
    const QSet<QString> before = drawnSeries(*m_change->before);
    const QSet<QString> after = drawnSeries(*m_model);
    // One model holds the leaving and the coming series together, so their drawing order stays the
    // same throughout the move.
    paintSeries(painter, *m_change->either,
                between(m_change->before->areaTopOpacity(), m_model->areaTopOpacity(), progress),
                [&](const QString& id) {
                    const bool was = before.contains(id);
                    const bool is = after.contains(id);
                    return was && is ? 1.0 : is ? progress : 1 - progress;
                });
}

const QImage& RevenueChartCanvas::picture() {
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    // Only the size is compared, so a cleared image, a resized item and a new pixel ratio all lead
    // to a repaint, while any other change must clear m_base itself.
    if (m_base.size() != pixels) {
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, painting goes on in item coordinates: an item 400 wide at ratio 2
        // fills 800 pixels.
        m_base.setDevicePixelRatio(scale);
        m_base.fill(Qt::transparent);
        QPainter base(&m_base);
        paintBase(base);
    }
    return m_base;
}

void RevenueChartCanvas::paint(QPainter* painter) {
    if (size().toSize().isEmpty())
        return;
    // From now on setHidden() may animate, as there is a picture to start from.
    m_painted = true;
    // The call to picture() also brings m_base up to date, which the mix below draws directly. If
    // the sizes differ, the two can't be matched pixel by pixel and the new picture is shown
    // alone.
    if (m_change && !m_change->pictureBefore.isNull() && m_change->pictureBefore.size() == picture().size()) {
        // Each pixel between the two pictures, so that what both show stays as it is: with an opacity, the
        // source mode mixes the new picture into the old one.
        QImage blend = m_change->pictureBefore.copy();
        QPainter mix(&blend);
        mix.setCompositionMode(QPainter::CompositionMode_Source);
        mix.setOpacity(m_change->progress);
        mix.drawImage(QPointF(0, 0), m_base);
        mix.end();
        painter->drawImage(QPointF(0, 0), blend);
    } else {
        painter->drawImage(QPointF(0, 0), picture());
    }
    if (!m_hoverDate)
        return;

    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    // The rule uses the same markDate() as the curve's points, so it runs through them.
    const double x = xOf(m_model->markDate(*m_hoverDate));
    QPen rule(withAlpha(m_secondaryColor, 0.5), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    rule.setDashPattern({3, 3});
    painter->setPen(rule);
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // A dot for each drawn series with a value at the date; symbol size 40 is an area, about 6.3 across.
    painter->setPen(Qt::NoPen);
    for (const RevenueChartModel::Segment& segment : m_model->segments()) {
        // A segment without height gets no dot, so a series with nothing at this date isn't marked
        // on the zero line.
        if (segment.date != *m_hoverDate || segment.y1 <= segment.y0)
            continue;
        painter->setBrush(m_model->color(segment.seriesID, m_accentColor));
        painter->drawEllipse(QPointF(x, yOf(segment.y1)), 3.2, 3.2);
    }
}
