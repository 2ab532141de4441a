/*
 * Draws the caller's content into a transparent image in device pixels, changes that image and
 * paints it back. drawLayer makes the layer, blurred or a pixel loop alters it, and putLayer sets
 * it down with the painter's transform reset. Blur lengths arrive in card units, so deviceScale
 * turns them into pixels before blurFactor picks how small the layer may be. paintMeshGradient
 * works differently: it computes a small image itself and lets the painter's own transform stretch
 * it over the rectangle.
 */
#include "sharing/cardeffects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Widths of three box filters whose sequence approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    // The width a single box size would need if three equal passes were to match the variance; it
    // is rarely an odd whole number, so two neighbouring odd widths are mixed.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Odd widths have a centre pixel, so each pass stays centred and the half width (width - 1) /
    // 2 is exact.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many of the passes use the lower width. For sigma 2, ideal is 4.12, lower becomes 3 and
    // upper 5, and m is round(-24 / -16) = 2, giving widths 3, 3 and 5.
    const double m =
        std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass over `count` pixels spaced `step` apart, of half width `r`, edges clamped.
void boxLine(const quint32* source, quint32* target, int count, int step, int r) {
    // A width of 1 changes nothing, but the pixels must still be copied, because the next pass
    // reads from the target.
    if (r <= 0) {
        for (int i = 0; i < count; ++i)
            target[i * step] = source[i * step];
        return;
    }
    const int width = 2 * r + 1;
    // Running totals per channel of the window around the current pixel. Moving on adds one pixel
    // and drops one, so the cost does not grow with r. The source must differ from the target,
    // since pixels already passed are read again when they leave the window.
    std::array<int, 4> sum{};
    const auto channel = [](quint32 pixel, int c) { return int((pixel >> (8 * c)) & 0xFF); };
    // Clamping repeats the end pixels beyond the line. It needs a count of at least 1, which holds
    // because blurred returns null images early.
    const auto at = [&](int i) { return source[std::clamp(i, 0, count - 1) * step]; };
    for (int i = -r; i <= r; ++i)
        for (int c = 0; c < 4; ++c)
            sum[size_t(c)] += channel(at(i), c);
    for (int i = 0; i < count; ++i) {
        quint32 pixel = 0;
        // Adding half the width rounds to nearest. All channels are averaged alike, so no colour
        // channel can exceed alpha and the pixel stays validly premultiplied.
        for (int c = 0; c < 4; ++c)
            pixel |= quint32((sum[size_t(c)] + width / 2) / width) << (8 * c);
        target[i * step] = pixel;
        const quint32 out = at(i - r), in = at(i + r + 1);
        for (int c = 0; c < 4; ++c)
            sum[size_t(c)] += channel(in, c) - channel(out, c);
    }
}

// Blurs rows from the image into the scratch, then columns back, so the result ends in the image.
// Both must have the same size and a 32-bit format, as one stride serves both.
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

// The square root of the area scale, so rotation has no influence: a uniform scale of 2 has
// determinant 4 and yields 2.
double deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// A transparent layer over the device pixels of `bounds`, with `draw` painted into it in card coordinates;
// a blurred layer is drawn `factor` times smaller, since the blur keeps no finer detail.
struct Layer {
    QImage image;
    QRect device; // the device pixels the layer covers
};

Layer drawLayer(QPainter& painter, const QRectF& bounds, const CardDrawing& draw, int factor = 1) {
    const QRect device = painter.deviceTransform().mapRect(bounds).toAlignedRect();
    // Divides rounding up, so that a partial last pixel is kept: 101 device pixels at factor 4
    // give 26.
    const QSize size((device.width() + factor - 1) / factor, (device.height() + factor - 1) / factor);
    // The minimum of 1 × 1 keeps the image valid for empty bounds. A new QImage has undefined
    // pixels, hence the fill that follows.
    Layer layer{QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied), device};
    layer.image.fill(Qt::transparent);
    QPainter layerPainter(&layer.image);
    layerPainter.setRenderHints(painter.renderHints());
    // Applied left to right: card to device coordinates, then the layer's corner to the origin,
    // then the reduction. Scaling before the translation would shift the layer by the wrong
    // distance.
    layerPainter.setTransform(painter.deviceTransform() *
                              QTransform::fromTranslate(-device.left(), -device.top()) *
                              QTransform::fromScale(1.0 / factor, 1.0 / factor));
    draw(layerPainter);
    return layer;
}

void putLayer(QPainter& painter, const Layer& layer, QPointF offset = {}) {
    painter.save();
    // The layer already holds device pixels; keeping the transform would apply it a second time.
    painter.resetTransform();
    if (layer.image.size() == layer.device.size()) {
        painter.drawImage(QPointF(layer.device.topLeft()) + offset, layer.image);
    } else {
        // A reduced layer is stretched back over its device rectangle, and without smoothing its
        // enlarged pixels would show as blocks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(layer.device).translated(offset), layer.image);
    }
    painter.restore();
}

// How much smaller a layer blurred by `sigma` device pixels can be drawn.
int blurFactor(double sigma) {
    // Below sigma 6 the layer keeps full size, and from 12 on it is a quarter as wide and high. A
    // reduced layer therefore still gets a sigma of at least 3 of its own pixels.
    return std::clamp(int(sigma / 3), 1, 4);
}

// Premultiplied channels, so that a clear corner fades without darkening.
struct Premultiplied {
    double r = 0, g = 0, b = 0, a = 0;

    explicit Premultiplied(const QColor& color)
        : r(color.redF() * color.alphaF())
        , g(color.greenF() * color.alphaF())
        , b(color.blueF() * color.alphaF())
        , a(color.alphaF()) {}
    Premultiplied(double red, double green, double blue, double alpha)
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha) {}

    // Halfway from opaque white to clear gives 0.5 in all four channels, which is half-transparent
    // white rather than grey.
    Premultiplied towards(const Premultiplied& other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }
    QRgb rgba() const {
        const auto channel = [](double c) { return int(std::clamp(c, 0.0, 1.0) * 255 + 0.5); };
        return qRgba(channel(r), channel(g), channel(b), channel(a));
    }
};

// Positive or negative by the turn from a to b, and zero when they are parallel.
double cross(const QPointF& a, const QPointF& b) {
    return a.x() * b.y() - a.y() * b.x();
}

// The cell parameters (s, t) of `p` in the quad p00, p10, p01, p11: the root of the bilinear map's
// quadratic that lies in the cell, else the nearer one.
QPointF inverseBilinear(const QPointF& p, const QPointF& p00, const QPointF& p10, const QPointF& p01,
                        const QPointF& p11) {
    // The map is p = p00 + s·e + t·f + s·t·g. Crossing h - t·f with e + t·g removes s and leaves
    // k2·t² + k1·t + k0 = 0.
    const QPointF e = p10 - p00, f = p01 - p00, g = p00 - p10 + p11 - p01, h = p - p00;
    const double k2 = cross(g, f), k1 = cross(e, f) + cross(h, g), k0 = cross(h, e);
    const auto sFor = [&](double t) {
        const QPointF denominator = e + g * t;
        const QPointF numerator = h - f * t;
        // Divides by the larger component, as the other may be near zero when the edge runs along
        // an axis.
        return std::abs(denominator.x()) > std::abs(denominator.y()) ? numerator.x() / denominator.x()
                                                                     : numerator.y() / denominator.y();
    };
    const auto outside = [](const QPointF& st) {
        return std::max({-st.x(), st.x() - 1, -st.y(), st.y() - 1, 0.0});
    };
    // In a parallelogram g is zero and the equation is linear. For the unit square and p = (0.25,
    // 0.75), k1 is 1 and k0 is -0.75, so t is 0.75 and s is 0.25.
    if (std::abs(k2) < 1e-12) {
        const double t = std::abs(k1) < 1e-12 ? 0 : -k0 / k1;
        return {sFor(t), t};
    }
    // Points the quad's map does not reach give a negative discriminant; taking it as zero still
    // yields a usable parameter.
    const double w = std::sqrt(std::max(k1 * k1 - 4 * k0 * k2, 0.0));
    const double t1 = (-k1 - w) / (2 * k2), t2 = (-k1 + w) / (2 * k2);
    const QPointF first(sFor(t1), t1), second(sFor(t2), t2);
    return outside(first) <= outside(second) ? first : second;
}

double smooth(double x) {
    // Clamping gives points outside the cell its border colour. The curve is flat at 0 and 1, so
    // colours meet across cell edges without a visible crease.
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

} // namespace

QImage blurred(QImage image, double sigma) {
    if (sigma < 0.3 || image.isNull())
        return image;
    // The box passes read each pixel as four 8-bit channels, and averaging them is only right when
    // they are premultiplied.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage scratch(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (const int width : boxWidths(sigma))
        boxBlur(image, scratch, (width - 1) / 2);
    return image;
}

void paintBlurred(QPainter& painter, const QRectF& bounds, double radius, const CardDrawing& draw) {
    // Three sigmas in card units, room for the blur to fade out before the layer's edge. With
    // radius 12 at scale 2, the margin is 18, sigma is 12 pixels, factor is 4 and the layer is
    // blurred by 3.
    const double margin = 1.5 * radius;
    const double sigma = radius / 2 * deviceScale(painter);
    const int factor = blurFactor(sigma);
    Layer layer = drawLayer(painter, bounds.adjusted(-margin, -margin, margin, margin), draw, factor);
    layer.image = blurred(std::move(layer.image), sigma / factor);
    putLayer(painter, layer);
}

void paintShadow(QPainter& painter, const QRectF& bounds, const CardShadow& shadow, const CardDrawing& draw) {
    if (shadow.color.alphaF() <= 0)
        return;
    const double margin = 1.5 * shadow.radius;
    const double scale = deviceScale(painter);
    const double sigma = shadow.radius / 2 * scale;
    const int factor = blurFactor(sigma);
    Layer layer = drawLayer(painter, bounds.adjusted(-margin, -margin, margin, margin), draw, factor);
    {
        QPainter tint(&layer.image);
        // SourceIn replaces the colour and multiplies the shadow's alpha by the drawing's: 0.5
        // over a half-covered edge pixel gives 0.25. The inner scope ends this painter before the
        // image is moved.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(layer.image.rect(), shadow.color);
    }
    layer.image = blurred(std::move(layer.image), sigma / factor);
    // putLayer works in device pixels, so the offset is scaled too: (0, 4) at scale 2 moves the
    // shadow 8 pixels down.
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
            // The weights sum to 1, so grey cannot exceed alpha. Channels (100, 50, 0) give 57.
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    putLayer(painter, layer);
}

void paintMeshGradient(QPainter& painter, const QRectF& rect, const MeshGradient& mesh) {
    // The colours change slowly: a twelfth of the device pixels, drawn with smooth scaling, loses nothing
    // visible.
    const QRectF device = painter.deviceTransform().mapRect(rect);
    const int w = std::max(2, int(std::ceil(device.width() / 12)));
    const int h = std::max(2, int(std::ceil(device.height() / 12)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    std::array<Premultiplied, 9> colors{
        Premultiplied(mesh.colors[0]), Premultiplied(mesh.colors[1]), Premultiplied(mesh.colors[2]),
        Premultiplied(mesh.colors[3]), Premultiplied(mesh.colors[4]), Premultiplied(mesh.colors[5]),
        Premultiplied(mesh.colors[6]), Premultiplied(mesh.colors[7]), Premultiplied(mesh.colors[8])};
    const auto point = [&](int row, int column) { return mesh.points[size_t(row * 3 + column)]; };
    const auto color = [&](int row, int column) { return colors[size_t(row * 3 + column)]; };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres in the mesh's unit coordinates; a width of 2 samples 0.25
            // and 0.75.
            const QPointF p((x + 0.5) / w, (y + 0.5) / h);
            // The cell holding p: the one whose inverse parameters fall inside it, else the nearest.
            double bestError = 1e9;
            int cellRow = 0, cellColumn = 0;
            QPointF cell;
            // Both loops stop at the first cell with no error, so a point on a shared edge goes to
            // the earlier cell.
            for (int row = 0; row < 2 && bestError > 0; ++row) {
                for (int column = 0; column < 2 && bestError > 0; ++column) {
                    const QPointF st = inverseBilinear(p, point(row, column), point(row, column + 1),
                                                       point(row + 1, column), point(row + 1, column + 1));
                    const double error = std::max({-st.x(), st.x() - 1, -st.y(), st.y() - 1, 0.0});
                    if (error < bestError) {
                        bestError = error;
                        cellRow = row;
                        cellColumn = column;
                        cell = st;
                    }
                }
            }
            const double s = smooth(cell.x()), t = smooth(cell.y());
            const Premultiplied top = color(cellRow, cellColumn).towards(color(cellRow, cellColumn + 1), s);
            const Premultiplied bottom =
                color(cellRow + 1, cellColumn).towards(color(cellRow + 1, cellColumn + 1), s);
            line[x] = top.towards(bottom, t).rgba();
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}
