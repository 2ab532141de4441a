/*
 * Paints gradients on the CPU, or fetches ready-made bark bytes, and hands them to Qt Quick 3D as
 * RGBA8 texel data. Each constructor does the whole setup once, and size, format and bytes must
 * describe the same image.
 */
#include "tree/gradienttexture.h"

#include "tree/treelook.h"

#include <QLinearGradient>
#include <QPainter>

GradientTexture::GradientTexture(const std::vector<GradientStop>& stops, Axis axis, QSize size,
                                 QObject* parent)
    : QQuick3DTextureData() {
    // The base constructor wants a QQuick3DObject, so a plain QObject parent is set afterwards.
    setParent(parent);
    const QImage image = painted(stops, axis, size);
    setSize(image.size());
    setFormat(Format::RGBA8);
    setHasTransparency(false);
    // The bytes are copied because the image dies here; four bytes a pixel leave no row padding to
    // skip.
    setTextureData(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

QImage GradientTexture::painted(const std::vector<GradientStop>& stops, Axis axis, QSize size) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    const QPointF end = axis == Axis::horizontal ? QPointF(size.width(), 0) : QPointF(0, size.height());
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setSpread(QGradient::PadSpread);
    for (const GradientStop& stop : stops)
        gradient.setColorAt(stop.position,
                            QColor::fromRgbF(stop.color.red, stop.color.green, stop.color.blue));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

BarkTexture::BarkTexture(QQuick3DObject* parent)
    : QQuick3DTextureData(parent) {
    setSize({TreeLook::barkTextureWidth, TreeLook::barkTextureHeight});
    setFormat(Format::RGBA8);
    setHasTransparency(false);
    setTextureData(TreeLook::barkTexture());
}
