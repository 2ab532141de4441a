/*
 * Turns an optional celebration into the texts, icon and colours that views read as gadget
 * properties. The card holds its own celebration and computes each value on request, so nothing
 * cached can go stale. Without a celebration the texts, icon and lists are empty. The blended
 * colours all start from accent(), which is then an invalid colour.
 */
#include "alerts/celebration/celebrationcard.h"

#include "core/fanout/sharerequest.h"
#include "design/colorhex.h"
#include "design/colormix.h"
#include "design/confetti.h"
#include "platform/uuidtext.h"

CelebrationCard::CelebrationCard(std::optional<Celebration> celebration)
    : m_celebration(std::move(celebration)) {}

QString CelebrationCard::seed() const {
    return m_celebration ? uuidText(m_celebration->id) : QString();
}

QString CelebrationCard::title() const {
    return m_celebration ? milestoneTitle(m_celebration->milestone) : QString();
}

QString CelebrationCard::symbol() const {
    return m_celebration ? milestoneSymbol(m_celebration->milestone) : QString();
}

QString CelebrationCard::appName() const {
    return m_celebration ? m_celebration->appName : QString();
}

QString CelebrationCard::appColorHex() const {
    return m_celebration ? m_celebration->appColorHex : QString();
}

QByteArray CelebrationCard::appIconData() const {
    // A celebration without an icon gives the same empty bytes as no celebration.
    return m_celebration ? m_celebration->appIconData.value_or(QByteArray()) : QByteArray();
}

QString CelebrationCard::amountText() const {
    if (!m_celebration || !m_celebration->sale)
        return {};
    return QStringLiteral("· +") + m_celebration->sale->formatted();
}

QString CelebrationCard::accessibleName() const {
    if (!m_celebration)
        return {};
    return QStringLiteral("Milestone: %1, %2").arg(title(), m_celebration->appName);
}

QColor CelebrationCard::accent() const {
    return m_celebration ? colorFromHex(m_celebration->appColorHex) : QColor();
}

// The fixed colours follow the accent's own, so their positions depend on how many
// confettiColors() returns.
QList<QColor> CelebrationCard::confettiPalette() const {
    if (!m_celebration)
        return {};
    return confettiColors(accent()) << QColor::fromRgbF(1.0f, 0.18f, 0.33f)
                                    << QColor::fromRgbF(0.0f, 0.78f, 0.75f)
                                    << QColor::fromRgbF(0.2f, 0.68f, 0.9f)
                                    << QColor::fromRgbF(1.0f, 0.58f, 0.0f);
}

// Wraps the palette in variants, the form in which the confettiColors property hands it to QML.
QVariantList CelebrationCard::confettiColorList() const {
    QVariantList list;
    for (const QColor& color : confettiPalette())
        list.append(color);
    return list;
}

QColor CelebrationCard::towardWhite(double fraction) const {
    return mixedColor(accent(), Qt::white, fraction);
}

QColor CelebrationCard::badgeDark() const {
    return mixedColor(accent(), Qt::black, 0.25);
}
