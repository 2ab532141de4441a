/*
 * Computes receipt shapes as pure functions of their arguments, with a small generator instead of
 * a random source, so equal input gives equal output. The seed functions feed receiptBarcode,
 * which draws its widths and gaps from that generator.
 */
#include "sharing/receiptshape.h"

#include <algorithm>

namespace {

// Relies on unsigned multiplication wrapping modulo 2^64.
quint64 lcgStep(quint64 state) {
    return state * 6364136223846793005ULL + 1442695040888963407ULL;
}

// Takes 16 of the upper bits, as the low bits of such a generator repeat quickly. Both 0 and 1 can
// occur.
double lcgUnit(quint64 state) {
    return double((state >> 33) % 65536) / 65535.0;
}

} // namespace

int receiptTeeth(double width, double tooth) {
    const int k = int(width / tooth);
    return k >= 5 ? k : 4;
}

QPainterPath receiptShape(const QRectF& rect, double tooth) {
    const int teeth = receiptTeeth(rect.width(), tooth);
    // Dividing the full width by the whole count stretches the teeth so that no partial one
    // remains.
    const double tw = rect.width() / teeth;
    const double depth = tooth / 2;
    QPainterPath path;
    path.moveTo(rect.left(), rect.top() + depth);
    for (int j = 0; j < teeth; ++j) {
        path.lineTo(rect.left() + (j + 0.5) * tw, rect.top());
        path.lineTo(rect.left() + (j + 1) * tw, rect.top() + depth);
    }
    path.lineTo(rect.right(), rect.bottom() - depth);
    // Runs right to left so the outline continues around the paper without crossing itself.
    for (int j = teeth - 1; j >= 0; --j) {
        path.lineTo(rect.left() + (j + 0.5) * tw, rect.bottom());
        path.lineTo(rect.left() + j * tw, rect.bottom() - depth);
    }
    path.closeSubpath();
    return path;
}

QPainterPath dashLine(const QRectF& rect) {
    QPainterPath path;
    path.moveTo(rect.left(), rect.center().y());
    path.lineTo(rect.right(), rect.center().y());
    return path;
}

quint64 saleReceiptSeed(qint64 minor) {
    // Negating after the cast is defined even for the most negative value. -1999 and 1999 both
    // give 2006.
    const quint64 magnitude = minor < 0 ? 0ULL - quint64(minor) : quint64(minor);
    return magnitude + 7;
}

quint64 recapReceiptSeed(qint64 salesCount) {
    return quint64(std::max<qint64>(salesCount, 1)) * 31ULL;
}

QList<QRectF> receiptBarcode(quint64 seed, double width, double height, double s) {
    QList<QRectF> bars;
    // Setting the low bit makes an even seed and the next odd one share a barcode. `s` must be
    // positive, or x would not advance.
    quint64 state = seed | 1;
    // A bar that would start on the far edge (up to rounding) shows nothing, so it is not drawn.
    for (double x = 0; x < width - 1e-6;) {
        state = lcgStep(state);
        const double w = (int(lcgUnit(state) * 3) + 1) * 2 * s;
        state = lcgStep(state);
        // The second draw leaves some bars out; their width still counts, which widens the gap.
        if (lcgUnit(state) > 0.4)
            bars.append(QRectF(x, 0, w, height));
        x += w + 2 * s;
    }
    return bars;
}

QList<ReceiptHourBar> receiptHourBars(const QList<WidgetDisplayModel::Bar>& hourly, double width,
                                      double height, double s) {
    QList<ReceiptHourBar> bars;
    const qsizetype n = hourly.size();
    if (n == 0)
        return bars;
    QList<double> values;
    for (const WidgetDisplayModel::Bar& bar : hourly) {
        double sum = 0;
        for (const WidgetDisplayModel::Segment& segment : bar.segments)
            sum += double(segment.amountMinor);
        values.append(std::max(sum, 0.0));
    }
    const double top = std::max(*std::max_element(values.begin(), values.end()), 1.0);
    const double gap = 3 * s;
    // 24 hours across 480 with `s` at 1 leave 411 after 23 gaps, so 17.125 per bar.
    const double bw = (width - double(n - 1) * gap) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double h = std::max(values[i] / top * height, 3 * s);
        bars.append({QRectF(double(i) * (bw + gap), height - h, bw, h), values[i] > 0 ? 0.85 : 0.15});
    }
    return bars;
}
