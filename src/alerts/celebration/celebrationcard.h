#pragma once

#include "core/fanout/celebration.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

// What the celebration's views show of one celebration; empty when none is on screen.
class CelebrationCard {
    Q_GADGET
    Q_PROPERTY(QString seed READ seed CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appColorHex READ appColorHex CONSTANT)
    Q_PROPERTY(QByteArray appIconData READ appIconData CONSTANT)
    Q_PROPERTY(QString amountText READ amountText CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QVariantList confettiColors READ confettiColorList CONSTANT)
    // The accent blended toward white or black, as the card, ring and glow use it.
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QColor titleBottomColor READ titleBottomColor CONSTANT)
    Q_PROPERTY(QColor badgeLight READ badgeLight CONSTANT)
    Q_PROPERTY(QColor badgeDark READ badgeDark CONSTANT)
    Q_PROPERTY(QColor ringColor READ ringColor CONSTANT)
    Q_PROPERTY(QColor glowLight READ glowLight CONSTANT)
public:
    CelebrationCard() = default;
    explicit CelebrationCard(std::optional<Celebration> celebration);

    // The celebration's id: a new one makes a new card and new confetti.
    QString seed() const;
    QString title() const;
    QString symbol() const;
    QString appName() const;
    QString appColorHex() const;
    QByteArray appIconData() const;
    // "· +" and the sale's amount; empty without a sale.
    QString amountText() const;
    // Names the title even in privacy mode.
    QString accessibleName() const;
    QColor accent() const;
    // The accent's six confetti colours, then pink, mint, cyan and orange.
    QList<QColor> confettiPalette() const;
    QVariantList confettiColorList() const;
    QColor labelColor() const { return towardWhite(0.45); }
    QColor titleBottomColor() const { return towardWhite(0.6); }
    QColor badgeLight() const { return towardWhite(0.2); }
    QColor badgeDark() const;
    QColor ringColor() const { return towardWhite(0.35); }
    QColor glowLight() const { return towardWhite(0.4); }

    bool operator==(const CelebrationCard&) const = default;

private:
    QColor towardWhite(double fraction) const;

    std::optional<Celebration> m_celebration;
};
Q_DECLARE_METATYPE(CelebrationCard)
