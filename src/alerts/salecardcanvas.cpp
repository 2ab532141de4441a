/*
 * Connects the card painter to Qt Quick. Setters store into the painter or its state, signal the
 * change and ask for a repaint; paint() then draws from both.
 */
#include "alerts/salecardcanvas.h"

#include <QQuickWindow>

SaleCardCanvas::SaleCardCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

template <typename T>
void SaleCardCanvas::assign(T& field, const T& value, void (SaleCardCanvas::*changed)()) {
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
    // The headline depends on the reveal, privacy and roll, so it is announced with each state
    // change, even where its text stays the same.
    emit headlineChanged();
    update();
}

void SaleCardCanvas::setCard(const IslandCard& card) {
    if (card == m_painter.card())
        return;
    // A new painter decodes the icons again, which the check above spares for an equal card.
    // m_state carries over.
    m_painter = SaleCardPainter(card);
    emit cardChanged();
    emit headlineChanged();
    update();
}

void SaleCardCanvas::setRevealed(bool revealed) {
    assign(m_state.revealed, revealed, &SaleCardCanvas::revealedChanged);
}

void SaleCardCanvas::setPrivacy(bool privacy) {
    assign(m_state.privacy, privacy, &SaleCardCanvas::privacyChanged);
}

void SaleCardCanvas::setForeground(const QColor& color) {
    assign(m_state.foreground, color, &SaleCardCanvas::foregroundChanged);
}

void SaleCardCanvas::setRollProgress(double progress) {
    assign(m_state.rollProgress, progress, &SaleCardCanvas::rollProgressChanged);
}

void SaleCardCanvas::paint(QPainter* painter) {
    m_painter.paint(painter, boundingRect(), m_state, window() ? window()->effectiveDevicePixelRatio() : 1.0);
}
