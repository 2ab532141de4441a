/*
 * Paints the window colour and lays two radial glows over it from opposite corners. paint()
 * gathers the theme's layers and the layout direction afresh each time and hands them to the
 * static paintBackdrop(), which depends only on its arguments.
 */
#include "onboarding/onboardingbackdrop.h"

#include "design/colorhex.h"
#include "design/theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Both radii are fixed lengths and do not grow with the window.
constexpr double tealRadius = 980;
constexpr double goldRadius = 760;

void fillGlow(QPainter* painter, const QSizeF& size, QPointF centre, double radius, QColor color) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, color);
    // The outer stop is the same colour at zero alpha. Beyond the radius the gradient goes on with
    // that stop, so filling the whole area leaves the rest unchanged.
    color.setAlphaF(0);
    glow.setColorAt(1, color);
    painter->fillRect(QRectF(QPointF(), size), glow);
}

} // namespace

OnboardingBackdrop::OnboardingBackdrop(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    connect(Theme::instance(), &Theme::changed, this, [this] { update(); });
}

OnboardingBackdrop::Layers OnboardingBackdrop::layers(const Theme& theme) {
    const bool dark = theme.dark();
    return {theme.background(), dark ? 0.30 : 0.22, dark ? 0.10 : 0.12};
}

void OnboardingBackdrop::paintBackdrop(QPainter* painter, const QSizeF& size, const Layers& glow,
                                       Qt::LayoutDirection direction) {
    const bool leftToRight = direction == Qt::LeftToRight;
    // Mirrored for right-to-left: in a window 800 wide teal then starts at x = 800 and gold at x =
    // 0.
    const QPointF topLeading(leftToRight ? 0 : size.width(), 0);
    const QPointF bottomTrailing(leftToRight ? size.width() : 0, size.height());
    QColor teal = colorFromHex(u"#14B4CC");
    teal.setAlphaF(glow.tealOpacity);
    QColor gold = colorFromHex(u"#F4B524");
    gold.setAlphaF(glow.goldOpacity);
    // The window colour goes first because the glows are blended over it.
    painter->fillRect(QRectF(QPointF(), size), glow.window);
    fillGlow(painter, size, topLeading, tealRadius, teal);
    fillGlow(painter, size, bottomTrailing, goldRadius, gold);
}

void OnboardingBackdrop::paint(QPainter* painter) {
    paintBackdrop(painter, size(), layers(*Theme::instance()), QGuiApplication::layoutDirection());
}
