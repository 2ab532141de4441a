/*
 * Works out the size, unit and colours a card derives from its request and options, with the
 * colour helpers its painting uses. accent checks for a negative sale first and otherwise parses
 * what accentHex picks for the template. Nothing is cached; the values are computed on each call.
 */
#include "sharing/sharecardview.h"

#include "design/colorhex.h"

#include <cmath>

namespace CardColors {

QColor lightBase() {
    return QColor::fromRgbF(0.975f, 0.975f, 0.985f);
}

QColor darkBase() {
    return QColor::fromRgbF(0.03f, 0.03f, 0.045f);
}

QColor gold() {
    return QColor::fromRgbF(1.0f, 0.82f, 0.32f);
}

QColor lightGold() {
    return QColor::fromRgbF(1.0f, 0.9f, 0.55f);
}

QColor darkGold() {
    return QColor::fromRgbF(0.86f, 0.6f, 0.12f);
}

} // namespace CardColors

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor shiftedHue(const QColor& color, double turn) {
    const QColor hsv = color.toHsv();
    // Qt reports a hue of -1 for a grey, which is no point on the colour circle to turn from.
    if (hsv.hsvHueF() < 0)
        return color;
    const double hue = hsv.hsvHueF() + turn;
    // Subtracting the floor wraps in both directions: 0.9 + 0.25 = 1.15 becomes 0.15, and 0.1 -
    // 0.25 = -0.15 becomes 0.85.
    return QColor::fromHsvF(float(hue - std::floor(hue)), hsv.hsvSaturationF(), hsv.valueF(), hsv.alphaF())
        .toRgb();
}

QSizeF ShareCardView::size() const {
    return QSizeF(cardSize(m_options.format));
}

double ShareCardView::u() const {
    // At this unit the 1200 × 675 card measures 1536 × 864 units, against 1080 × 1080 for a square
    // one.
    return m_options.format == ShareFormat::landscape ? 0.78125 : 1.0;
}

bool ShareCardView::showsNegativeSale() const {
    return m_options.shareTemplate == ShareTemplate::sale && m_request.sale && m_request.sale->isNegative;
}

QString ShareCardView::accentHex() const {
    // Used when the request lacks the part its template needs, or a recap has no top app colour.
    const QString fallback = QStringLiteral("#30D158");
    switch (m_options.shareTemplate) {
    case ShareTemplate::sale:
        return m_request.sale ? m_request.sale->colorHex : fallback;
    case ShareTemplate::milestone:
        return m_request.milestone ? m_request.milestone->colorHex : fallback;
    case ShareTemplate::recap:
        return m_request.recap.topAppColorHex.value_or(fallback);
    }
    return fallback;
}

QColor ShareCardView::accent() const {
    // Grey replaces the app's colour here only; accentHex still returns that colour.
    if (showsNegativeSale())
        return QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    return colorFromHex(accentHex());
}

// Bold and receipt ignore `dark`, so their ink is the same in both appearances.
QColor ShareCardView::ink() const {
    const bool dark = m_options.dark;
    switch (m_options.style) {
    case ShareStyle::celebrate:
    case ShareStyle::minimal:
        return dark ? QColor(Qt::white) : QColor::fromRgbF(0.07f, 0.07f, 0.09f);
    case ShareStyle::bold:
        return Qt::white;
    case ShareStyle::receipt:
        return QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    case ShareStyle::orchard:
        return dark ? QColor(Qt::white) : QColor::fromRgbF(0.02f, 0.17f, 0.21f);
    }
    return Qt::white;
}
