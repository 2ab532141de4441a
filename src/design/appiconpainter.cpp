/*
 * Draws an app icon as a rounded square, from a decoded image or, when there is none, from a
 * gradient tile with one letter. The setters store their value and emit changed(), which both
 * notifies QML and schedules the repaint, so no setter calls update() itself. Image bytes are
 * decoded once, in setIconData(), and paint() reuses the result. paintIcon() takes all it needs as
 * arguments and reads no item state.
 */
#include "design/appiconpainter.h"

#include "design/colorhex.h"
#include "design/typography.h"
#include "model/recordenums.h"
#include "shared/widget/graphemes.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AppIconPainter::AppIconPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &AppIconPainter::changed, this, [this] { update(); });
    // The corner radius follows from the width, so a resize must refresh its bindings too.
    connect(this, &QQuickItem::widthChanged, this, &AppIconPainter::changed);
}

void AppIconPainter::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void AppIconPainter::setColorHex(const QString& colorHex) {
    if (colorHex == m_colorHex)
        return;
    m_colorHex = colorHex;
    emit changed();
}

void AppIconPainter::setIconData(const QByteArray& iconData) {
    if (iconData == m_iconData)
        return;
    m_iconData = iconData;
    // Decoded before changed() goes out, because showsImage reads m_image.
    m_image = decodeIcon(iconData);
    emit changed();
}

void AppIconPainter::setPlatform(const QString& platform) {
    if (platform == m_platform)
        return;
    m_platform = platform;
    emit changed();
}

void AppIconPainter::setOutlineColor(const QColor& color) {
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    emit changed();
}

QImage AppIconPainter::decodeIcon(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader is given no format name, so it detects one from the bytes themselves.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    // An icon needs no more than this; a larger header would make the reader allocate for it.
    constexpr int largestSide = 2048;
    // The size comes from the header, before any pixels are decoded. 2048 x 2048 passes, 2049 x 10
    // does not, and a header that yields no size is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestSide || size.height() > largestSide)
        return {};
    return reader.read();
}

QString AppIconPainter::letter() const {
    return letter(m_name);
}

QString AppIconPainter::letter(const QString& name) {
    const QStringList characters = graphemeClusters(name);
    return characters.isEmpty() ? QString() : characters.first().toUpper();
}

double AppIconPainter::cornerRadius() const {
    // At a width of 100 the radius is 22.37 for an Apple platform and 18 for the others.
    const AppPlatform platform = fromStoredText<AppPlatform>(m_platform).value_or(AppPlatform::other);
    return width() * (isApplePlatform(platform) ? 0.2237 : 0.18);
}

void AppIconPainter::paint(QPainter* painter) {
    // The item's height plays no part: the icon is a square as wide as the item, at its top.
    paintIcon(painter, QRectF(0, 0, width(), width()), m_name, m_colorHex, m_image, cornerRadius(),
              m_outlineColor);
}

void AppIconPainter::paintIcon(QPainter* painter, const QRectF& square, const QString& name,
                               const QString& colorHex, const QImage& image, double radius,
                               const QColor& outlineColor) {
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // This inner save lets the clip end before the hairline is drawn; the outer one gives the
    // caller its painter state back.
    painter->save();
    painter->setClipPath(shape, Qt::IntersectClip);
    if (!image.isNull()) {
        // Fill the square keeping the aspect ratio; the clip cuts what lies outside.
        const QSizeF scaled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 x 100 image in a square of 50 scales to 100 x 50; centred, it overhangs by 25 on
        // the left and on the right.
        const QRectF target(square.center().x() - scaled.width() / 2,
                            square.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
        painter->drawImage(target, image);
    } else {
        const QColor color = colorFromHex(colorHex);
        QColor faded = color;
        // Multiplies the colour's own alpha, so a half transparent colour fades to 0.35.
        faded.setAlphaF(color.alphaF() * 0.7f);
        QLinearGradient gradient(square.topLeft(), square.bottomRight());
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, faded);
        painter->fillRect(square, gradient);
        painter->setPen(Qt::white);
        painter->setFont(Typography::font(square.width() * 0.46, QFont::Bold));
        // An empty name has no letter, which leaves the plain gradient.
        painter->drawText(square, Qt::AlignCenter, letter(name));
    }
    painter->restore();

    // A hairline drawn inside the edge.
    const double inset = 0.25;
    painter->setPen(QPen(outlineColor, 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter->restore();
}
