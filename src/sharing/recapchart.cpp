/*
 * Turns a day's bars into plain geometry first and paints from that geometry afterwards, so the
 * layout needs no painter. recapChartGeometry places everything relative to a frame at the origin,
 * and recapCurve smooths the cumulative points into one path. paint then shifts the painter to the
 * frame and layers the pieces from back to front: grid, bars, filled area, glow, line, end dot and
 * labels. Lengths outside the plot's own proportions scale with `u`.
 */
#include "sharing/recapchart.h"

#include "design/colorhex.h"
#include "design/colormix.h"
#include "sharing/cardeffects.h"
#include "sharing/cardtext.h"
#include "sharing/sharecardcontext.h"
#include "sharing/sharecardview.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// Negative segments are skipped rather than subtracted: 500, -200 and 300 give 800. Bar heights
// and the cumulative line both use this sum, so the line cannot fall.
double positiveTotal(const WidgetDisplayModel::Bar& bar) {
    double total = 0;
    for (const WidgetDisplayModel::Segment& segment : bar.segments) {
        if (segment.amountMinor > 0)
            total += double(segment.amountMinor);
    }
    return total;
}

QLinearGradient threeStops(const QPointF& from, const QPointF& to, const QColor& a, const QColor& b,
                           const QColor& c) {
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, a);
    gradient.setColorAt(0.5, b);
    gradient.setColorAt(1, c);
    return gradient;
}

} // namespace

// Works from the slope of each stretch to a tangent at each point, then to Bézier control points.
// No points give an empty path, one point a bare move and two a straight line; the tangent code
// below needs at least three.
QPainterPath recapCurve(const QList<QPointF>& points) {
    QPainterPath path;
    const qsizetype m = points.size();
    if (m == 0)
        return path;
    path.moveTo(points[0]);
    if (m == 2)
        path.lineTo(points[1]);
    if (m < 3)
        return path;
    QList<double> d(m - 1), t(m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const double dx = points[i + 1].x() - points[i].x();
        // Two points at the same x count as flat instead of dividing by zero.
        d[i] = dx == 0 ? 0 : (points[i + 1].y() - points[i].y()) / dx;
    }
    t[0] = d[0];
    t[m - 1] = d[m - 2];
    // An inner tangent is the mean of its neighbouring slopes, 2 and 4 giving 3, unless they
    // differ in sign or one is zero, as with 2 and -1, which gives 0.
    for (qsizetype i = 1; i + 1 < m; ++i)
        t[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
    // This pass must follow the averaging because it overrides it, also for the end points. With
    // both tangents zero, a flat stretch has its control points at its own height and stays level.
    for (qsizetype i = 0; i + 1 < m; ++i) {
        if (d[i] == 0)
            t[i] = t[i + 1] = 0;
    }
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[i + 1];
        // A Hermite tangent becomes a Bézier control point one third of the way along the stretch,
        // hence the division by 3.
        const double delta = (b.x() - a.x()) / 3;
        path.cubicTo({a.x() + delta, a.y() + t[i] * delta}, {b.x() - delta, b.y() - t[i + 1] * delta}, b);
    }
    return path;
}

RecapChartGeometry recapChartGeometry(const QList<WidgetDisplayModel::Bar>& bars, int endIndex, double u,
                                      const QSizeF& size) {
    RecapChartGeometry g;
    // 24u stay free above the plot and 44u below it, where the time labels go.
    g.plot = QRectF(0, 24 * u, size.width(), size.height() - 24 * u - 44 * u);
    // Counting at least one slot keeps the slot width finite and the clamp below valid when there
    // are no bars.
    const int n = std::max(int(bars.size()), 1);
    g.slotWidth = g.plot.width() / n;
    g.last = std::min(std::max(endIndex, 0), n - 1);
    for (int j = 1; j <= 3; ++j) {
        const double y = g.plot.top() + j * g.plot.height() * 0.25;
        g.grid.append(QLineF(g.plot.left(), y, g.plot.right(), y));
    }
    g.baseline = QLineF(g.plot.left(), g.plot.bottom(), g.plot.right(), g.plot.bottom());

    QList<double> totals;
    for (const WidgetDisplayModel::Bar& bar : bars)
        totals.append(positiveTotal(bar));
    // The floor of 1 prevents a division by zero when no bar has revenue.
    const double maxTotal =
        std::max(totals.isEmpty() ? 0.0 : *std::max_element(totals.begin(), totals.end()), 1.0);

    const double barWidth = g.slotWidth * 0.46;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        if (totals[i] <= 0)
            continue;
        const double centre = g.plot.left() + (double(i) + 0.5) * g.slotWidth;
        // The busiest slot fills 40% of the plot height and the others scale with it, which keeps
        // the bars low behind the line.
        const double height = g.plot.height() * 0.4 * totals[i] / maxTotal;
        RecapChartGeometry::Bar drawn{
            QRectF(centre - barWidth / 2, g.plot.bottom() - height, barWidth, height), {}};
        QList<WidgetDisplayModel::Segment> segments = bars[i].segments;
        // The sort works on a copy, and equal amounts keep the order they have in the model.
        std::stable_sort(segments.begin(), segments.end(),
                         [](const auto& a, const auto& b) { return a.amountMinor > b.amountMinor; });
        double y = g.plot.bottom();
        for (const WidgetDisplayModel::Segment& segment : segments) {
            if (segment.amountMinor <= 0)
                continue;
            // Shares are taken of the positive total, so the stacked pieces add up to the bar: 300
            // and 100 in a bar 80 high become 60 and 20.
            const double h = double(segment.amountMinor) / totals[i] * height;
            y -= h;
            drawn.segments.append({QRectF(drawn.rect.left(), y, barWidth, h), segment.colorHex});
        }
        g.bars.append(drawn);
    }

    QList<double> cumulative;
    double running = 0;
    for (int k = 0; k <= g.last; ++k) {
        // `last` is below the slot count, so the bounds check matters just for an empty list,
        // where the single slot adds 0.
        running += k < totals.size() ? totals[k] : 0;
        cumulative.append(running);
    }
    const double top = std::max(1.0, cumulative.last());
    // The line starts at zero on the left edge and reaches each slot's sum at that slot's right
    // edge. Totals of 100, 0 and 300 give 100, 100 and 400, drawn at 22.5%, 22.5% and 90% of the
    // plot height.
    g.points.append(QPointF(g.plot.left(), g.plot.bottom()));
    for (int k = 0; k <= g.last; ++k)
        g.points.append(QPointF(g.plot.left() + (k + 1) * g.slotWidth,
                                g.plot.bottom() - cumulative[k] / top * 0.9 * g.plot.height()));
    g.curve = recapCurve(g.points);

    for (const int slot : {0, 6, 12, 18}) {
        if (slot < n)
            g.labels.append({slot, QPointF(g.plot.left() + slot * g.slotWidth, g.plot.bottom() + 27.28 * u)});
    }
    return g;
}

void RecapChart::paint(QPainter& painter, const QRectF& frame, const ShareCardContext& context) const {
    const RecapChartGeometry g = recapChartGeometry(bars, endIndex, u, frame.size());
    painter.save();
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    // Qt counts dashes in pen widths: 2u dots every 10u.
    QPen grid(withOpacity(ink, 0.07), 2 * u, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    grid.setDashPattern({1, 4});
    painter.setPen(grid);
    for (const QLineF& line : g.grid)
        painter.drawLine(line);
    painter.setPen(QPen(withOpacity(ink, 0.14), 2 * u, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(g.baseline);

    painter.setPen(Qt::NoPen);
    for (const RecapChartGeometry::Bar& bar : g.bars) {
        painter.save();
        QPainterPath capsule;
        capsule.addRoundedRect(bar.rect, bar.rect.width() / 2, bar.rect.width() / 2);
        // The segments are plain rectangles; the capsule clip rounds the ends of the whole stack.
        // The save and restore around each bar keep one clip from limiting the next.
        painter.setClipPath(capsule, Qt::IntersectClip);
        for (const RecapChartGeometry::Segment& segment : bar.segments)
            painter.fillRect(segment.rect, withOpacity(colorFromHex(segment.colorHex), 0.5));
        painter.restore();
    }

    const QPointF end = g.points.last();
    // The area is a copy of the curve closed along the baseline, leaving the curve itself open for
    // the strokes below.
    QPainterPath area = g.curve;
    area.lineTo(end.x(), g.plot.bottom());
    area.lineTo(g.plot.left(), g.plot.bottom());
    area.closeSubpath();
    painter.fillPath(area, threeStops({0, g.plot.top()}, {0, g.plot.bottom()}, withOpacity(accent, 0.55),
                                      withOpacity(accent, 0.2), withOpacity(accent, 0)));

    // The curve's bounds ignore the pen, so they grow by 7u, half of the 14u glow stroke.
    const QRectF reach = g.curve.boundingRect().adjusted(-7 * u, -7 * u, 7 * u, 7 * u);
    paintBlurred(painter, reach, 16 * u, [&](QPainter& layer) {
        layer.strokePath(g.curve,
                         QPen(withOpacity(accent, 0.7), 14 * u, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    });
    QPen line(QBrush(threeStops({g.plot.left(), 0}, {end.x(), 0}, mixedColor(accent, Qt::white, 0.35), accent,
                                mixedColor(accent, Qt::white, 0.2))),
              7 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(g.curve, line);

    const QRectF halo(end - QPointF(30 * u, 30 * u), QSizeF(60 * u, 60 * u));
    paintBlurred(painter, halo, 10 * u, [&](QPainter& layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(withOpacity(accent, 0.6));
        layer.drawEllipse(halo);
    });
    painter.setBrush(accent);
    painter.drawEllipse(end, 17.6 * u, 17.6 * u);
    painter.setBrush(Qt::white);
    painter.drawEllipse(end, 11 * u, 11 * u);

    const QFont font = cardFont(22 * u, QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(withOpacity(ink, 0.45));
    for (const RecapChartGeometry::Label& label : g.labels) {
        // Slot 0 is labelled even without bars, and then takes the context's moment.
        const QDateTime time = label.slot < bars.size() ? bars[label.slot].start : context.now;
        // Converts the centre into a text baseline: with ascent 20 and descent 6 it lies 7 below,
        // leaving 13 on either side.
        const double baseline = label.leadingCentre.y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(label.leadingCentre.x(), baseline), context.shortTimeText(time));
    }
    painter.restore();
}
