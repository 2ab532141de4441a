/*
 * Derives what the island shows from one optional item: texts, colours, icons and badge, then the
 * frames it occupies in the panel. The card holds no animation state; callers pass in whether it
 * is revealed, expanded or private. Without an item the texts are empty and the accent falls back
 * to a default. The free functions at the end combine the card's size with the screen's geometry,
 * in panel coordinates.
 */
#include "alerts/islandcard.h"

#include "alerts/islandgeometry.h"
#include "core/fanout/islanditemtexts.h"
#include "core/fanout/islanditemtotal.h"
#include "core/fanout/sharerequest.h"
#include "design/colorhex.h"
#include "design/confetti.h"
#include "model/countryflag.h"

#include <QSet>

#include <algorithm>

IslandCard::IslandCard(std::optional<IslandItem> item)
    : m_item(std::move(item)) {}

// The first sale of the day does not count here, so it gets neither a badge nor the extra confetti
// colours.
bool IslandCard::milestoneCard() const {
    return m_item && m_item->milestone &&
           !std::holds_alternative<Milestone::FirstSaleOfDay>(m_item->milestone->value);
}

// An item that groups several sales is never a reversal, even if one of them is.
bool IslandCard::reversal() const {
    return m_item && m_item->sales.size() == 1 && isReversal(m_item->sales.first().kind);
}

// Needs at least one sale in a present item, since first() must not be called on an empty list.
QColor IslandCard::accent() const {
    return m_item ? colorFromHex(m_item->sales.first().appColorHex) : colorFromHex(u"#30D158");
}

QList<QColor> IslandCard::confettiPalette() const {
    QList<QColor> colors = confettiColors(accent());
    if (milestoneCard())
        colors << QColor::fromRgbF(1.0f, 0.18f, 0.33f) << QColor::fromRgbF(0.0f, 0.78f, 0.75f)
               << QColor::fromRgbF(0.2f, 0.68f, 0.9f);
    return colors;
}

QVariantList IslandCard::confettiPaletteList() const {
    QVariantList list;
    for (const QColor& color : confettiPalette())
        list.append(color);
    return list;
}

QString IslandCard::headline(bool revealed, bool privacy) const {
    if (!m_item)
        return {};
    // Before the reveal the text is a zero amount in the item's own currency. Masking comes last,
    // so it covers both forms.
    const QString text = revealed ? islandItemHeadline(*m_item)
                                  : Money{0, islandItemTotal(*m_item).currency}.formatted({.showSign = true});
    return privacy ? maskedAmount(text) : text;
}

QString IslandCard::subtitle() const {
    return m_item ? islandItemSubtitle(*m_item) : QString();
}

std::optional<QString> IslandCard::flag() const {
    if (!m_item || m_item->sales.size() != 1 || !m_item->sales.first().country)
        return std::nullopt;
    return countryFlag(*m_item->sales.first().country);
}

QList<IslandCardIcon> IslandCard::icons() const {
    QList<IslandCardIcon> icons;
    if (!m_item)
        return icons;
    const auto iconOf = [](const IngestedSale& sale, QPointF offset, double size) {
        return IslandCardIcon{sale.appName, sale.appColorHex, sale.appIconData.value_or(QByteArray()), offset,
                              size};
    };
    // A lone sale gets one large icon; groups get smaller, overlapping ones.
    if (m_item->sales.size() == 1)
        return {iconOf(m_item->sales.first(), {}, 44)};
    QSet<QUuid> apps;
    for (const IngestedSale& sale : m_item->sales) {
        if (icons.size() == 3)
            break;
        // Several sales of one app share an icon, so the limit of three counts apps, not sales.
        if (apps.contains(sale.appID))
            continue;
        apps.insert(sale.appID);
        const double i = double(icons.size());
        // Each further icon sits 9 to the right and 3 higher: the third is at (18, -6).
        icons.append(iconOf(sale, {9 * i, -3 * i}, 34));
    }
    return icons;
}

std::optional<std::pair<QString, QString>> IslandCard::badge() const {
    if (!milestoneCard())
        return std::nullopt;
    // milestoneCard() has already established that both the item and its milestone exist.
    return std::pair{milestoneTitle(*m_item->milestone), milestoneSymbol(*m_item->milestone)};
}

QColor IslandCard::badgeColor() const {
    const QColor base = accent();
    // Capped at 1, so a channel of 0.95 becomes 1 rather than 1.1.
    const auto brighter = [](float channel) { return std::min(1.0f, channel + 0.15f); };
    return QColor::fromRgbF(brighter(base.redF()), brighter(base.greenF()), brighter(base.blueF()),
                            base.alphaF());
}

QString IslandCard::accessibleName() const {
    // Uses the revealed headline, so the name holds the final amount from the start.
    return m_item ? headline(true, false) + QStringLiteral(", ") + subtitle() : QString();
}

QPointF islandConfettiOrigin(const std::optional<IslandGeometry>& geometry, const IslandCard& card) {
    if (!geometry)
        return {0.5, 0.4};
    const double top = geometry->hasNotch ? geometry->notchSize.height() : geometry->menuBarHeight + 8;
    // A fraction of the panel's size, 18 above the card's lower edge. With a menu bar of 24 and an
    // extra height of 80, y is (32 + 80 - 18) = 94 over the panel's height.
    return {0.5, (top + card.extraHeight() - 18) / islandPanelSize.height()};
}

NotchIslandFrame notchIslandFrame(bool expanded, const QSize& notchSize, const IslandCard& card) {
    const double radius = expanded ? expandedNotchIslandRadius : collapsedNotchIslandRadius;
    const double body = expanded ? card.width() : notchSize.width();
    const double height = expanded ? notchSize.height() + card.extraHeight() : notchSize.height();
    // The frame is one radius wider than the body on each side: a body of 200 with a radius of 10
    // gives 220, centred in the panel.
    const double width = body + 2 * radius;
    return {QRectF((islandPanelSize.width() - width) / 2, 0, width, height), radius};
}

QRectF floatingCardFrame(bool expanded, bool reducedMotion, double menuBarHeight, const IslandCard& card) {
    // Collapsed, the card's lower edge lies 20 above the panel's top: a height of 80 puts it from
    // -100 to -20. With reduced motion it stays at its resting place instead.
    const double top = expanded || reducedMotion ? menuBarHeight + 8 : -20 - card.extraHeight();
    return QRectF((islandPanelSize.width() - card.width()) / 2, top, card.width(), card.extraHeight());
}

// Takes the expanded frame whatever the animation is doing, so the hit area does not move with it.
QRectF islandHitFrame(const IslandGeometry& geometry, const IslandCard& card) {
    return geometry.hasNotch ? notchIslandFrame(true, geometry.notchSize, card).rect
                             : floatingCardFrame(true, false, geometry.menuBarHeight, card);
}
