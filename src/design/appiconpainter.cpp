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

QString AppIconPainter::letter() const {
    const QStringList characters = graphemeClusters(m_name);
    return characters.isEmpty() ? QString() : characters.first().toUpper();
}

double AppIconPainter::cornerRadius() const {
    const AppPlatform platform = fromStoredText<AppPlatform>(m_platform).value_or(AppPlatform::other);
    return width() * (isApplePlatform(platform) ? 0.2237 : 0.18);
}

void AppIconPainter::paint(QPainter* painter) {
    const QRectF square(0, 0, width(), width());
    const double radius = cornerRadius();
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);

    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->save();
    painter->setClipPath(shape);
    if (!m_image.isNull()) {
        // Fill the square keeping the aspect ratio; the clip cuts what lies outside.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(square.center().x() - scaled.width() / 2,
                            square.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
        painter->drawImage(target, m_image);
    } else {
        const QColor color = colorFromHex(m_colorHex);
        QColor faded = color;
        faded.setAlphaF(color.alphaF() * 0.7f);
        QLinearGradient gradient(square.topLeft(), square.bottomRight());
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, faded);
        painter->fillRect(square, gradient);
        painter->setPen(Qt::white);
        painter->setFont(Typography::font(width() * 0.46, QFont::Bold));
        painter->drawText(square, Qt::AlignCenter, letter());
    }
    painter->restore();

    // A hairline drawn inside the edge.
    const double inset = 0.25;
    painter->setPen(QPen(m_outlineColor, 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}
