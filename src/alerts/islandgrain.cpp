/*
 * Scatters faint specks with a generator seeded afresh on each call, then paints them in points
 * onto an image scaled by the ratio.
 */
#include "alerts/islandgrain.h"

#include <QPainter>

namespace {

// Knuth's MMIX generator; the seed is 2^64 divided by the golden ratio.
class GrainRandom {
public:
    double next() {
        m_state = m_state * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
        // Takes bits 33 to 48, since the low bits of such a generator repeat quickly; the result
        // runs from 0 to 1, both included.
        return double((m_state >> 33) & 0xFFFF) / 65535.0;
    }

private:
    quint64 m_state = 0x9e3779b97f4a7c15ULL;
};

} // namespace

QList<GrainDot> islandGrainDots(const QSizeF& size) {
    // Rounded down: 380 × 88 gives 33440 / 26, so 1286 dots.
    const auto count = qsizetype(size.width() * size.height() / 26);
    QList<GrainDot> dots;
    if (count <= 0)
        return dots;
    dots.reserve(count);
    GrainRandom random;
    for (qsizetype i = 0; i < count; ++i) {
        const double x = random.next() * size.width();
        const double y = random.next() * size.height();
        // The third draw of each dot, after x and y; reordering the draws changes the whole
        // pattern. Opacity lies between 0.02 and 0.07.
        dots.append({{x, y}, 0.02 + 0.05 * random.next()});
    }
    return dots;
}

QImage islandGrainImage(const QSizeF& size, qreal ratio) {
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // A size that rounds to no pixels leaves a null image, which a painter cannot draw on.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const GrainDot& dot : islandGrainDots(size)) {
        painter.setOpacity(dot.opacity);
        painter.fillRect(QRectF(dot.position, QSizeF(0.7, 0.7)), Qt::white);
    }
    return image;
}
