#include "sharing/cardeffects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Widths of three box filters whose sequence approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass over `count` pixels spaced `step` apart, of half width `r`, edges clamped.
void boxLine(const quint32* source, quint32* target, int count, int step, int r) {
    if (r <= 0) {
        for (int i = 0; i < count; ++i)
            target[i * step] = source[i * step];
        return;
    }
    const int width = 2 * r + 1;
    std::array<int, 4> sum{};
    const auto channel = [](quint32 pixel, int c) { return int((pixel >> (8 * c)) & 0xFF); };
    const auto at = [&](int i) { return source[std::clamp(i, 0, count - 1) * step]; };
    for (int i = -r; i <= r; ++i)
        for (int c = 0; c < 4; ++c)
            sum[size_t(c)] += channel(at(i), c);
    for (int i = 0; i < count; ++i) {
        quint32 pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= quint32((sum[size_t(c)] + width / 2) / width) << (8 * c);
        target[i * step] = pixel;
        const quint32 out = at(i - r), in = at(i + r + 1);
        for (int c = 0; c < 4; ++c)
            sum[size_t(c)] += channel(in, c) - channel(out, c);
    }
}

void boxBlur(QImage& image, QImage& scratch, int r) {
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    auto* temp = reinterpret_cast<quint32*>(scratch.bits());
    for (int y = 0; y < h; ++y)
        boxLine(pixels + y * stride, temp + y * stride, w, 1, r);
    for (int x = 0; x < w; ++x)
        boxLine(temp + x, pixels + x, h, stride, r);
}

double deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// A transparent layer over the device pixels of `bounds`, with `draw` painted into it in card coordinates.
struct Layer {
    QImage image;
    QPoint origin; // device pixel of the layer's top-left corner
};

Layer drawLayer(QPainter& painter, const QRectF& bounds, const CardDrawing& draw) {
    const QRect device = painter.deviceTransform().mapRect(bounds).toAlignedRect();
    Layer layer{QImage(device.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied),
                device.topLeft()};
    layer.image.fill(Qt::transparent);
    QPainter layerPainter(&layer.image);
    layerPainter.setRenderHints(painter.renderHints());
    layerPainter.setTransform(painter.deviceTransform() *
                              QTransform::fromTranslate(-device.left(), -device.top()));
    draw(layerPainter);
    return layer;
}

void putLayer(QPainter& painter, const Layer& layer, QPointF offset = {}) {
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(layer.origin) + offset, layer.image);
    painter.restore();
}

QColor blend(const QColor& a, const QColor& b, double t) {
    // Premultiplied, so that a clear corner fades without darkening.
    const double aa = a.alphaF(), ba = b.alphaF();
    const double alpha = aa + (ba - aa) * t;
    const auto channel = [&](double ca, double cb) {
        const double premultiplied = ca * aa + (cb * ba - ca * aa) * t;
        return alpha > 0 ? float(std::clamp(premultiplied / alpha, 0.0, 1.0)) : 0.0f;
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), float(alpha));
}

// The cell parameters (s, t) of `p` in the quad p00, p10, p01, p11, by Newton's method.
QPointF inverseBilinear(const QPointF& p, const QPointF& p00, const QPointF& p10, const QPointF& p01,
                        const QPointF& p11) {
    double s = 0.5, t = 0.5;
    for (int i = 0; i < 8; ++i) {
        const QPointF value =
            (1 - s) * (1 - t) * p00 + s * (1 - t) * p10 + (1 - s) * t * p01 + s * t * p11 - p;
        const QPointF ds = (1 - t) * (p10 - p00) + t * (p11 - p01);
        const QPointF dt = (1 - s) * (p01 - p00) + s * (p11 - p10);
        const double det = ds.x() * dt.y() - ds.y() * dt.x();
        if (std::abs(det) < 1e-12)
            break;
        s -= (value.x() * dt.y() - value.y() * dt.x()) / det;
        t -= (ds.x() * value.y() - ds.y() * value.x()) / det;
    }
    return {s, t};
}

double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

} // namespace

QImage blurred(QImage image, double sigma) {
    if (sigma < 0.3 || image.isNull())
        return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage scratch(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (const int width : boxWidths(sigma))
        boxBlur(image, scratch, (width - 1) / 2);
    return image;
}

void paintBlurred(QPainter& painter, const QRectF& bounds, double radius, const CardDrawing& draw) {
    const double margin = 1.5 * radius;
    Layer layer = drawLayer(painter, bounds.adjusted(-margin, -margin, margin, margin), draw);
    layer.image = blurred(std::move(layer.image), radius / 2 * deviceScale(painter));
    putLayer(painter, layer);
}

void paintShadow(QPainter& painter, const QRectF& bounds, const CardShadow& shadow, const CardDrawing& draw) {
    if (shadow.color.alphaF() <= 0)
        return;
    const double margin = 1.5 * shadow.radius;
    Layer layer = drawLayer(painter, bounds.adjusted(-margin, -margin, margin, margin), draw);
    {
        QPainter tint(&layer.image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(layer.image.rect(), shadow.color);
    }
    const double scale = deviceScale(painter);
    layer.image = blurred(std::move(layer.image), shadow.radius / 2 * scale);
    putLayer(painter, layer, shadow.offset * scale);
}

void paintGrey(QPainter& painter, const QRectF& bounds, const CardDrawing& draw) {
    Layer layer = drawLayer(painter, bounds, draw);
    for (int y = 0; y < layer.image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.image.scanLine(y));
        for (int x = 0; x < layer.image.width(); ++x) {
            const QRgb p = line[x];
            // Rec. 709 luma of the encoded (premultiplied) channels keeps the premultiplication valid.
            const int grey = int(0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p) + 0.5);
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    putLayer(painter, layer);
}

void paintMeshGradient(QPainter& painter, const QRectF& rect, const MeshGradient& mesh) {
    // The colours change slowly, so an eighth of the size drawn with smooth scaling loses nothing visible.
    const int w = std::max(2, int(std::ceil(rect.width() / 8))),
              h = std::max(2, int(std::ceil(rect.height() / 8)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const auto point = [&](int row, int column) { return mesh.points[size_t(row * 3 + column)]; };
    const auto color = [&](int row, int column) { return mesh.colors[size_t(row * 3 + column)]; };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF p((x + 0.5) / w, (y + 0.5) / h);
            // The cell holding p: the one whose inverse parameters fall inside it, else the nearest.
            QColor value;
            double bestError = 1e9;
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 2; ++column) {
                    const QPointF st = inverseBilinear(p, point(row, column), point(row, column + 1),
                                                       point(row + 1, column), point(row + 1, column + 1));
                    const double error = std::max({-st.x(), st.x() - 1, -st.y(), st.y() - 1, 0.0});
                    if (error >= bestError)
                        continue;
                    bestError = error;
                    const double s = smooth(st.x()), t = smooth(st.y());
                    value = blend(blend(color(row, column), color(row, column + 1), s),
                                  blend(color(row + 1, column), color(row + 1, column + 1), s), t);
                }
            }
            line[x] = qPremultiply(value.rgba());
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}
