#include "design/appiconpainter.h"

#include "design/colorhex.h"
#include "design/typography.h"
#include "model/recordenums.h"
#include "shared/widget/graphemes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AppIconPainter::AppIconPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &AppIconPainter::changed, this, [this] { update(); });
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
    m_image = iconData.isEmpty() ? QImage() : QImage::fromData(iconData);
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

namespace {

QString firstLetter(const QString& name) {
    const QStringList characters = graphemeClusters(name);
    return characters.isEmpty() ? QString() : characters.first().toUpper();
}

double cornerRadiusFor(const QString& platformText, double size) {
    const AppPlatform platform = fromStoredText<AppPlatform>(platformText).value_or(AppPlatform::other);
    return size * (isApplePlatform(platform) ? 0.2237 : 0.18);
}

} // namespace

QString AppIconPainter::letter() const {
    return firstLetter(m_name);
}

double AppIconPainter::cornerRadius() const {
    return cornerRadiusFor(m_platform, width());
}

void AppIconPainter::paint(QPainter* painter) {
    paintIcon(painter, QRectF(0, 0, width(), width()), m_name, m_colorHex, m_image, m_platform,
              m_outlineColor);
}

void AppIconPainter::paintIcon(QPainter* painter, const QRectF& square, const QString& name,
                               const QString& colorHex, const QImage& image, const QString& platform,
                               const QColor& outlineColor) {
    const double radius = cornerRadiusFor(platform, square.width());
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);

    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->save();
    painter->setClipPath(shape);
    if (!image.isNull()) {
        // Fill the square keeping the aspect ratio; the clip cuts what lies outside.
        const QSizeF scaled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(square.center().x() - scaled.width() / 2,
                            square.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
        painter->drawImage(target, image);
    } else {
        const QColor color = colorFromHex(colorHex);
        QColor faded = color;
        faded.setAlphaF(color.alphaF() * 0.7f);
        QLinearGradient gradient(square.topLeft(), square.bottomRight());
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, faded);
        painter->fillRect(square, gradient);
        painter->setPen(Qt::white);
        painter->setFont(Typography::font(square.width() * 0.46, QFont::Bold));
        painter->drawText(square, Qt::AlignCenter, firstLetter(name));
    }
    painter->restore();

    // A hairline drawn inside the edge.
    const double inset = 0.25;
    painter->setPen(QPen(outlineColor, 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}
