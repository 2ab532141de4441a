#pragma once

#include "core/fanout/islanditem.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>

#include <optional>

struct IslandGeometry;

// One app icon of the card, where it sits in the icon area.
struct IslandCardIcon {
    QString name;
    QString colorHex;
    QByteArray iconData;
    QPointF offset;
    double size = 0;
};

// How the island presents its current item: the sizes, colours and texts both presentations and the card
// painter derive from it. Without an item it is a plain card in green.
class IslandCard {
    Q_GADGET
    Q_PROPERTY(bool hasItem READ hasItem CONSTANT)
    Q_PROPERTY(bool milestoneCard READ milestoneCard CONSTANT)
    Q_PROPERTY(bool reversal READ reversal CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double extraHeight READ extraHeight CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(int confettiCount READ confettiCount CONSTANT)
    Q_PROPERTY(QVariantList confettiPalette READ confettiPaletteList CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
public:
    IslandCard() = default;
    explicit IslandCard(std::optional<IslandItem> item);

    bool hasItem() const { return m_item.has_value(); }
    const std::optional<IslandItem>& item() const { return m_item; }

    // A milestone other than the first sale of the day.
    bool milestoneCard() const;
    // One refund or chargeback.
    bool reversal() const;
    double width() const { return milestoneCard() ? 420 : 380; }
    double extraHeight() const { return milestoneCard() ? 128 : 88; }
    QColor accent() const;
    int confettiCount() const { return milestoneCard() ? 120 : 56; }
    // The accent's confetti colours, then pink, mint and cyan on a milestone card.
    QList<QColor> confettiPalette() const;
    QVariantList confettiPaletteList() const;

    // The real headline once revealed, before that a signed zero in the total's currency; masked in
    // privacy mode, where "Trial" and "Canceled" stay as they are.
    QString headline(bool revealed, bool privacy) const;
    QString subtitle() const;
    // Only for a single sale from a country with a flag.
    std::optional<QString> flag() const;
    // One icon of 44 for a single sale, else the first three apps at 34, each offset (9i, −3i).
    QList<IslandCardIcon> icons() const;
    // The milestone's title and symbol name, on a milestone card only.
    std::optional<std::pair<QString, QString>> badge() const;
    // The first sale's colour brightened by 0.15, for the badge.
    QColor badgeColor() const;
    QString accessibleName() const;

    bool operator==(const IslandCard&) const = default;

private:
    std::optional<IslandItem> m_item;
};

// Where the burst starts in the 720 × 360 layer, as a unit point: 18 above the bottom of the open island.
QPointF islandConfettiOrigin(const std::optional<IslandGeometry>& geometry, const IslandCard& card);

// The notch island's outline in the panel for a phase: shoulders included, centred at the top.
struct NotchIslandFrame {
    QRectF rect;
    double radius = 0;
};
inline constexpr double collapsedNotchIslandRadius = 10;
inline constexpr double expandedNotchIslandRadius = 28;
NotchIslandFrame notchIslandFrame(bool expanded, const QSize& notchSize, const IslandCard& card);

// The floating card's place in the panel: below the top panel when expanded (or under reduced motion,
// where it only fades), else just above the screen.
QRectF floatingCardFrame(bool expanded, bool reducedMotion, double menuBarHeight, const IslandCard& card);

inline constexpr double floatingCardRadius = 30;

// What takes clicks while the island is open.
QRectF islandHitFrame(const IslandGeometry& geometry, const IslandCard& card);
